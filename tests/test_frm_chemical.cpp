// The Chemicals view on the test host, driven through the toolbar and its own
// controls over a real database file.  What the main window adds (switching
// views, shutting down, the picture) is tested in
// test_main_window_chemicals.cpp.
#include "cls_chemical.h"
#include "database.h"
#include "frm_chemical.h"
#include "record_fixture.h"
#include "told_once.h"
#include "view_controls.h"
#include "view_test_host.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// A chemical of unit "GMS" and form "PWD" at 2.50, AWP 4.00, from Acme.
qint64 seedChemical(AppContext& c, const QString& name, const QString& ndc = QStringLiteral(""),
                    const QString& lot = QStringLiteral(""))
{
    // Inserts one row with a fixed unit, form, prices and supplier, and returns its new key; raw
    // prices are ten-thousandths, so 25000 shows as 2.50.
    return insertedKey(execSql(c.openDB(),
                               QStringLiteral("INSERT INTO Chemical (chm_Name, chm_NDC, chm_Lot, chm_Units, chm_Form, "
                                              "chm_Cost, chm_AWP, chm_Supplier, chm_Notes, chm_GUID) "
                                              "VALUES (?, ?, ?, 'GMS', 'PWD', 25000, 40000, 'Acme', '', ?)"),
                               {name, ndc, lot, QStringLiteral("G-") + name}));
}

QVariant storedChemical(AppContext& c, const char* column, const QString& name)
{
    QSqlQuery q =
        execSql(c.openDB(), QStringLiteral("SELECT %1 FROM Chemical WHERE chm_Name = ?").arg(QLatin1String(column)),
                {name});
    // A missing row gives an invalid QVariant, which reads as an empty string or 0 in the checks.
    return q.next() ? q.value(0) : QVariant();
}

// The view on the test host, without a main window.
struct ChemicalsView : RecordFixture {
    // Shows the view; `names` are seeded in table order.
    void start(const QStringList& names = {}, const QString& currency = QStringLiteral("$"))
    {
        // The currency symbol is set before the view loads, so the first record is already shown
        // with it.
        ctx.gOptions->setDefCurrency(currency);
        for (const QString& n : names)
            seedChemical(ctx, n);
        // Form_Load fills the lists and shows the first record of the key set before the host
        // makes the view the selected one.
        view = std::make_unique<frmChemical>(ctx, host);
        view->Form_Load();
        host.select(*view, QStringLiteral("cmdChemicals"));
    }
    void cmd(const char* name) { host.press(QLatin1String(name)); }
    qint64 count() { return RecordFixture::count(QStringLiteral("Chemical")); }
    QVariant stored(const char* column, const QString& name) { return storedChemical(ctx, column, name); }
    // Whether the host has the tool enabled, which is how the commands the view offers are
    // checked.
    bool offered(const char* name) { return host.enabled(QLatin1String(name)); }

    ViewTestHost host;
    std::unique_ptr<frmChemical> view;
};

}  // namespace

TEST_F(ChemicalsView, NavigatesTheKeySetAndClampsAtBothEnds)
{
    start({QStringLiteral("Zinc oxide"), QStringLiteral("Menthol"), QStringLiteral("Camphor")});
    EXPECT_EQ(view->txtchm_Name->text(), QStringLiteral("Zinc oxide"));
    EXPECT_EQ(host.caption, QStringLiteral("Velmoran Control Panel: Chemicals  :  Zinc oxide"));
    // Previous on the first record and Next on the last leave the record as it is. The key set
    // follows the keys, so the seeding order decides the order, not the names.
    const std::pair<const char*, const char*> steps[] = {{"cmdPrevious", "Zinc oxide"}, {"cmdNext", "Menthol"},
                                                         {"cmdNext", "Camphor"},        {"cmdNext", "Camphor"},
                                                         {"cmdFirst", "Zinc oxide"},    {"cmdLast", "Camphor"},
                                                         {"cmdPrevious", "Menthol"}};
    for (const auto& [tool, name] : steps) {
        cmd(tool);
        EXPECT_EQ(view->txtchm_Name->text(), QLatin1String(name)) << tool;
    }
    EXPECT_EQ(view->cbochm_Units->currentText(), QStringLiteral("GMS"));
    // Raw 25000, shown as the symbol, a space and two decimals.
    EXPECT_EQ(view->txtchm_Cost->text(), QStringLiteral("$ 2.50"));
    // While locked, the fields take no typing, and only browsing, Edit and the report are offered;
    // Copy is not offered for a chemical.
    EXPECT_TRUE(view->txtchm_Name->isReadOnly());
    EXPECT_TRUE(view->cbochm_Units->isLocked());
    EXPECT_TRUE(offered("cmdEdit"));
    EXPECT_FALSE(offered("cmdSave"));
    EXPECT_TRUE(offered("mnuReport"));
    EXPECT_FALSE(offered("cmdCopy"));
}

TEST_F(ChemicalsView, AnEmptyTableShowsTheEmptyChemicalAndOffersOnlyNew)
{
    start();
    // With no rows the view shows an empty chemical whose lists stand at their prompts and whose
    // cost is 0.
    EXPECT_EQ(view->cbochm_Units->currentText(), QStringLiteral("Select Units"));
    EXPECT_EQ(view->cbochm_Form->currentText(), QStringLiteral("Select Form"));
    EXPECT_EQ(view->txtchm_Cost->text(), QStringLiteral("$ 0.00"));
    EXPECT_EQ(view->cbochm_Units->count(), 17);
    EXPECT_EQ(view->cbochm_Form->itemText(15), QStringLiteral("UNG"));
    // The navigation commands, which no tool offers here, change nothing.
    host.bus().raise(QStringLiteral("cmdFirst"), QString());
    host.bus().raise(QStringLiteral("cmdLast"), QString());
    // Every governed tool except New is disabled.
    for (const GovernedTool& t : governedTools())
        EXPECT_EQ(host.enabled(QLatin1String(t.tool)), QLatin1String(t.tool) == QLatin1String("cmdNew")) << t.tool;
}

TEST_F(ChemicalsView, NewCancelSaveAndDeleteAgainstTheDatabase)
{
    start({QStringLiteral("Menthol"), QStringLiteral("Camphor")});
    // New inserts a blank row at once, which is why the count is 3 before any save.
    cmd("cmdNew");
    EXPECT_EQ(count(), 3);
    EXPECT_FALSE(view->formLocked());
    EXPECT_EQ(view->cbochm_Units->currentText(), QString());
    EXPECT_EQ(view->txtchm_AWP->text(), QStringLiteral("$ 0.00"));
    EXPECT_TRUE(host.caption.endsWith(QStringLiteral("  (Edit)")));
    EXPECT_TRUE(offered("cmdSave"));
    EXPECT_FALSE(offered("cmdNew"));
    cmd("cmdCancel");  // the new row goes again, without a question
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(view->txtchm_Name->text(), QStringLiteral("Menthol"));
    EXPECT_TRUE(prompter.shown.empty());

    cmd("cmdNew");
    view->txtchm_Name->setText(QStringLiteral("Salicylic acid"));
    // The units box accepts text that is not in its list, and that text is stored as typed.
    view->cbochm_Units->setEditText(QStringLiteral("KG"));  // typed, not in the list
    // Typed with a thousands separator: 1,234.5 is stored as 1234.5 x 10000 = 12345000 and shown
    // again with two decimals.
    view->txtchm_Cost->setText(QStringLiteral("1,234.5"));
    cmd("cmdSave");
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(stored("chm_Units", QStringLiteral("Salicylic acid")).toString(), QStringLiteral("KG"));
    EXPECT_EQ(stored("chm_Cost", QStringLiteral("Salicylic acid")).toLongLong(), 12345000);
    EXPECT_EQ(view->txtchm_Cost->text(), QStringLiteral("$ 1,234.50"));

    // Delete, answered No, then Yes: the first of the list is shown.
    prompter.answers = {MsgResult::No};
    // No keeps both the row and the record shown.
    cmd("cmdDelete");
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(view->txtchm_Name->text(), QStringLiteral("Salicylic acid"));
    cmd("cmdFirst");
    prompter.answers = {MsgResult::Yes};
    // Yes deletes Menthol, the first by key, and the view then shows the new first, Camphor.
    cmd("cmdDelete");
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(view->txtchm_Name->text(), QStringLiteral("Camphor"));
    EXPECT_EQ(prompter.shown.back().text, QStringLiteral("Delete Menthol?"));
}

TEST_F(ChemicalsView, DeletingTheOnlyChemicalShowsTheEmptyOne)
{
    // Deleting the last row leaves the empty chemical, as an empty table does at start.
    start({QStringLiteral("Menthol")});
    prompter.answers = {MsgResult::Yes};
    cmd("cmdDelete");
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(view->txtchm_Name->text(), QString());
    EXPECT_TRUE(view->isEmpty());
    EXPECT_TRUE(offered("cmdNew"));
    EXPECT_FALSE(offered("cmdEdit"));
}

TEST_F(ChemicalsView, SaveKeepsPlaceholdersOutAndRefusesWhatCannotBeStored)
{
    start({QStringLiteral("Menthol")});
    cmd("cmdEdit");
    // The placeholder counts as no choice, so the stored form stays, while an emptied units box is
    // a real value and is stored as empty.
    view->cbochm_Form->setEditText(QStringLiteral("Select Form"));  // the placeholder keeps PWD
    view->cbochm_Units->setEditText(QString());                     // emptied: stored empty
    cmd("cmdSave");
    EXPECT_EQ(stored("chm_Form", QStringLiteral("Menthol")).toString(), QStringLiteral("PWD"));
    EXPECT_EQ(stored("chm_Units", QStringLiteral("Menthol")).toString(), QString());

    // A name of blanks is no name; a cost that is not an amount, or has more
    // decimals than money keeps, is refused.
    const struct {
        const char* name;
        const char* cost;
        const char* told;
    } refused[] = {
        {"   ", "$ 2.50", "Chemical Name is required"},
        {"Menthol", "two fifty",
         "Cost per Unit: \"two fifty\"\nThis is not a number as numbers are written here, for example: 1,234.50"},
        {"Menthol", "12.34567", "Cost per Unit: \"12.34567\"\nAmounts are kept to four decimals at most."},
        {"Menthol", "$ 0.00005", "Cost per Unit: \"0.00005\"\nAmounts are kept to four decimals at most."},
    };
    // Each refused save shows one message and leaves the view unlocked. Cancel then puts back the
    // stored record, so the next case starts again from Menthol at 2.50. The message quotes the
    // amount without its symbol.
    for (const auto& [name, cost, told] : refused) {
        cmd("cmdEdit");
        view->txtchm_Name->setText(QLatin1String(name));
        view->txtchm_Cost->setText(QLatin1String(cost));
        prompter.shown.clear();
        cmd("cmdSave");
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, QLatin1String(told));
        EXPECT_FALSE(view->formLocked());
        cmd("cmdCancel");
    }
    // None of the refused saves reached the database.
    EXPECT_EQ(stored("chm_Cost", QStringLiteral("Menthol")).toLongLong(), 25000);
}

// A save that writes nothing tells the user why, and keeps the edits.
TEST_F(ChemicalsView, ASaveThatWritesNothingTellsTheUserWhyAndKeepsTheEdits)
{
    start({QStringLiteral("Menthol"), QStringLiteral("Camphor")});
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* why;
    } cases[] = {
        {"the database refusing the write",
         [&] {
             // The trigger aborts every UPDATE of Chemical with its own text, and the view passes
             // that text on as the reason.
             execSql(ctx.openDB(), QStringLiteral("CREATE TRIGGER NoWrites BEFORE UPDATE ON Chemical "
                                                  "BEGIN SELECT RAISE(ABORT, 'closed for stock-taking'); END"));
         },
         "closed for stock-taking"},
        // Someone else deleted the row meanwhile.
        {"the chemical deleted meanwhile",
         [&] {
             // The trigger is dropped first, so that this save fails only because the row is
             // missing.
             execSql(ctx.openDB(), QStringLiteral("DROP TRIGGER NoWrites"));
             execSql(ctx.openDB(), QStringLiteral("DELETE FROM Chemical WHERE chm_Name = 'Menthol'"));
         },
         "The record is no longer in the database."},
    };
    cmd("cmdEdit");
    // Edited once before the cases; each failed save must leave this text in place and the view
    // still in edit mode for the next case.
    view->txtchm_Notes->setPlainText(QStringLiteral("keep cool"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        prompter.shown.clear();
        cmd("cmdSave");
        // Exactly one message, carrying the general text and the case's reason.
        expectToldOnce(prompter, "The chemical could not be saved.", c.why);
        EXPECT_FALSE(view->formLocked());
        EXPECT_EQ(view->txtchm_Notes->toPlainText(), QStringLiteral("keep cool"));
    }
}

TEST_F(ChemicalsView, CloseFormAnswers)
{
    struct Case {
        const char* name;  // typed before closing
        MsgResult answer;
        qint16 result;
        bool lockedAfter;
        const char* storedSupplier;
    };
    const Case cases[] = {
        {"Menthol", MsgResult::Yes, 6, false, "Edited"},  // saved; the program then ends
        {"", MsgResult::Yes, 2, false, "Acme"},           // the save is refused: the program keeps running
        {"Menthol", MsgResult::No, 7, true, "Acme"},
        {"Menthol", MsgResult::Cancel, 2, false, "Acme"},  // still unlocked, with the edits
    };
    start({QStringLiteral("Menthol")});
    // A locked view closes without asking and returns 0.
    EXPECT_EQ(view->closeForm(), 0);  // locked: nothing is asked
    EXPECT_TRUE(prompter.shown.empty());
    cmd("cmdEdit");  // each case starts from Cancel
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // The stored supplier is reset at the start of every case, so the stored value afterwards
        // shows whether this case's save happened.
        execSql(ctx.openDB(), QStringLiteral("UPDATE Chemical SET chm_Supplier = 'Acme'"));
        if (!view->formLocked())  // No has locked the view, and Cancel is not offered then
            cmd("cmdCancel");
        cmd("cmdEdit");
        // An empty name makes the save after Yes fail its name check.
        view->txtchm_Name->setText(QLatin1String(c.name));
        view->txtchm_Supplier->setText(QStringLiteral("Edited"));
        prompter.shown.clear();
        prompter.answers = {c.answer};
        // The number returned depends on the answer and on whether the save succeeded: 6 after a
        // saved Yes, 7 after No, 2 when the view stays open.
        EXPECT_EQ(view->closeForm(), c.result);
        EXPECT_EQ(prompter.shown.front().text, QStringLiteral("Chemical data not saved! Save Changes?"));
        EXPECT_EQ(prompter.shown.front().title, QStringLiteral("Save Data?"));
        EXPECT_EQ(view->formLocked(), c.lockedAfter);
        EXPECT_EQ(offered("cmdEdit"), c.lockedAfter);  // the tools follow the lock
        EXPECT_EQ(stored("chm_Supplier", QStringLiteral("Menthol")).toString(), QLatin1String(c.storedSupplier));
        if (!c.lockedAfter) {
            EXPECT_EQ(view->txtchm_Supplier->text(), QStringLiteral("Edited"));
        }
    }
}

TEST_F(ChemicalsView, MoneyIsTheNumberWithTheSymbolSetBeforeIt)
{
    // Raw amounts are ten-thousandths. Shown, they are rounded to two decimals; while editing, up
    // to four decimals are kept, so 12345678912 shows 1,234,567.89 but edits as 1,234,567.8912,
    // and 450 shows 0.05 but edits as 0.045.
    const struct {
        const char* symbol;
        qint64 raw;
        const char* shown;
        const char* editing;  // what the box shows while it can be typed in
    } cases[] = {
        {"$", 12345000, "$ 1,234.50", "$ 1,234.50"},
        {"Fr.", 12345000, "Fr. 1,234.50", "Fr. 1,234.50"},
        {"0", 12345000, "0 1,234.50", "0 1,234.50"},
        {"\xe2\x82\xac", -12345000, "\xe2\x82\xac -1,234.50", "\xe2\x82\xac -1,234.50"},
        {"$", 12345678912, "$ 1,234,567.89", "$ 1,234,567.8912"},
        {"$", -12575, "$ -1.26", "$ -1.2575"},
        {"$", 450, "$ 0.05", "$ 0.045"},
        {"0", 0, "0 0.00", "0 0.00"},
    };
    start({QStringLiteral("Menthol")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The symbol is read again at every refresh.
        ctx.gOptions->setDefCurrency(QString::fromUtf8(c.symbol));
        // Every row's AWP is set in SQL, and cmdFirst then reloads the record so the view shows
        // the new raw value.
        execSql(ctx.openDB(), QStringLiteral("UPDATE Chemical SET chm_AWP = ?"), {c.raw});
        cmd("cmdFirst");
        EXPECT_EQ(view->txtchm_AWP->text(), QString::fromUtf8(c.shown));
        cmd("cmdEdit");
        EXPECT_EQ(view->txtchm_AWP->text(), QString::fromUtf8(c.editing));
        // A save that did not touch the amount keeps it as stored, neither
        // rounded to what the box shows nor refused for being below 0.
        prompter.shown.clear();
        cmd("cmdSave");
        EXPECT_TRUE(prompter.shown.empty());
        // The raw value, including -12575, comes back unchanged because the text in the box was
        // not edited.
        EXPECT_EQ(stored("chm_AWP", QStringLiteral("Menthol")).toLongLong(), c.raw);
        EXPECT_EQ(view->txtchm_AWP->text(), QString::fromUtf8(c.shown));
    }
    // An amount below 0 that is typed is refused.
    cmd("cmdEdit");
    // Typed in, the same kind of negative amount is refused, with the field's label and the text
    // as it was typed.
    view->txtchm_AWP->setText(QStringLiteral("-1,234.50"));
    cmd("cmdSave");
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("AWP per Unit: \"-1,234.50\"\nThis cannot be less than 0.")});
    cmd("cmdCancel");
    // Cancel keeps the last stored value, which is 0 from the final case.
    EXPECT_EQ(stored("chm_AWP", QStringLiteral("Menthol")).toLongLong(), 0);
}

TEST_F(ChemicalsView, SearchesThroughTheRecordClass)
{
    start({QStringLiteral("Menthol"), QStringLiteral("Camphor")});
    execSql(ctx.openDB(),
            QStringLiteral("UPDATE Chemical SET chm_NDC = '0042-11', chm_Lot = 'L7' WHERE chm_Name = 'Camphor'"));
    // Plain text searches the names, # searches the NDC and $ searches the lot, and the record
    // found is shown.
    auto search = [&](const char* text) {
        host.press(QStringLiteral("cmdSearch"), QLatin1String(text));
        return view->txtchm_Name->text();
    };
    EXPECT_EQ(search("Cam"), QStringLiteral("Camphor"));
    EXPECT_EQ(search("#0042"), QStringLiteral("Camphor"));
    EXPECT_EQ(search("Men"), QStringLiteral("Menthol"));
    EXPECT_EQ(search("$L7"), QStringLiteral("Camphor"));
    // No match shows an empty chemical and tells the user so.
    EXPECT_EQ(search("Nothing like it"), QString());  // an empty chemical
    EXPECT_EQ(prompter.texts(), QStringList({"No Records"}));
    // Next goes on from the last navigation, not from the search.
    cmd("cmdNext");
    // No navigation since start has moved from Menthol, so Next shows Camphor even after a search
    // that found nothing.
    EXPECT_EQ(view->txtchm_Name->text(), QStringLiteral("Camphor"));
}

TEST_F(ChemicalsView, BlanksTypedAroundASearchAreNotSearched)
{
    start({QStringLiteral("Menthol"), QStringLiteral("Camphor")});
    execSql(ctx.openDB(),
            QStringLiteral("UPDATE Chemical SET chm_NDC = '0042-11', chm_Lot = 'L7' WHERE chm_Name = 'Camphor'"));
    // Blanks before, after or inside the marker, a marker written after the text, and lower case
    // all still find Camphor.
    const char* const cases[] = {" Cam", "Cam ", "  camph  ", "# 0042", " #0042 ", "0042 # ", "$ L7", " L7$ "};
    for (const char* typed : cases) {
        SCOPED_TRACE(typed);
        // Each case starts from Menthol, so a Camphor shown afterwards proves the search found it.
        cmd("cmdFirst");
        ASSERT_EQ(view->txtchm_Name->text(), QStringLiteral("Menthol"));
        host.press(QStringLiteral("txtSearch"), QLatin1String(typed));
        EXPECT_EQ(view->txtchm_Name->text(), QStringLiteral("Camphor"));
    }
    EXPECT_TRUE(prompter.shown.empty());
    // No message and no error report, so the blanks were dropped rather than searched for.
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(ChemicalsView, KeysBeyondSixteenBits)
{
    start();
    // SQLite's AUTOINCREMENT continues from the sequence row, so the next key is 70001, above
    // 65535.
    execSql(ctx.openDB(), QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Chemical', 70000)"));
    cmd("cmdNew");
    view->txtchm_Name->setText(QStringLiteral("Far away"));
    cmd("cmdSave");
    // The key stays 70001 both in the record and in the key set.
    EXPECT_EQ(view->chemical().ChemicalID, 70001);
    EXPECT_EQ(view->keySet(), std::vector<qint64>({70001}));
    cmd("cmdFirst");
    EXPECT_EQ(view->txtchm_Name->text(), QStringLiteral("Far away"));
}
