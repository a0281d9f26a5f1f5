/*
 * Tests clsChemical against the fixture database. Each test seeds rows with the RecordFixture
 * helpers and calls the one entry bound to ctx. It then checks the returned object, the rows left,
 * and what prompter, dialogs and err recorded. Search texts are passed by reference, so the tests
 * also check how each call rewrote them. The prompter.answers and dialogs.picks queues are
 * consumed in call order, so they are filled just before the calls that use them.
 */
#include "cls_chemical.h"
#include "record_fixture.h"

#include <QSqlDatabase>

using namespace vlm;
using namespace vlm::app;

namespace {

// Compared exactly with what deleteChemical shows after the name and a CR-LF pair, so its wording,
// lone "\r" included, must match here.
const QString kChemicalInUse = QStringLiteral("is currently used in a formula,\rit can not be deleted.");

struct ChemicalTest : test::RecordFixture {
    clsChemical entry{ctx};

    // Takes search by copy because openChemical rewrites the text it is given, and the copy lets
    // callers pass a literal.
    std::shared_ptr<clsChemical> open(qint64 key, QString search = {})
    {
        return entry.openChemical(key, search).value();
    }
};

}  // namespace

TEST_F(ChemicalTest, SearchMarkersAndHostileTexts)
{
    const qint64 aceto = chemical(QStringLiteral("Acetone"), QStringLiteral("51-22"), QStringLiteral("L7"));
    const qint64 ab = chemical(QStringLiteral("Boric acid"), QStringLiteral("ab12"), QStringLiteral("K1"));
    const qint64 dollar = chemical(QStringLiteral("Camphor"), QStringLiteral("$1"), QStringLiteral("M2"));
    const qint64 oneil = chemical(QStringLiteral("O'Neil's base"), QStringLiteral("90"), QStringLiteral("N3"));
    // Each case gives the typed text, the caller's text after the call and the expected key. A "#"
    // searches the second argument given to chemical(), a "$" searches the third, and plain text
    // searches the name.
    const struct {
        QString typed;
        QString after;
        qint64 found;  // 0: "No Records" and a blank chemical
    } cases[] = {
        {QStringLiteral("#51"), QStringLiteral("51"), aceto},
        {QStringLiteral("ab#12"), QStringLiteral("ab12"), ab},  // a "#" anywhere
        {QStringLiteral("$L7"), QStringLiteral("L7"), aceto},
        {QStringLiteral("#$1"), QStringLiteral("$1"), dollar},  // "#" wins; the "$" stays
        {QStringLiteral("aceto"), QStringLiteral("aceto"), aceto},
        {QStringLiteral("O'Neil"), QStringLiteral("O'Neil"), oneil},
        {QStringLiteral("_oric"), QStringLiteral("_oric"), 0},  // "_" is no wildcard: it stands for itself
        {QStringLiteral("L7"), QStringLiteral("L7"), 0},
        // The blanks typed around the text and the marker are not searched.
        {QStringLiteral(" aceto "), QStringLiteral("aceto"), aceto},
        {QStringLiteral(" # 51 "), QStringLiteral("51"), aceto},
        {QStringLiteral("L7 $ "), QStringLiteral("L7"), aceto},
        {QStringLiteral("x'); DELETE FROM Chemical; --"), QStringLiteral("x'); DELETE FROM Chemical; --"), 0},
    };
    for (const auto& c : cases) {
        // Cleared each round so the check below sees only this search's messages.
        prompter.shown.clear();
        QString search = c.typed;
        auto found = entry.openChemical(0, search).value();
        // Even a miss gives a blank chemical, never a null pointer, so its key can still be read.
        ASSERT_TRUE(found) << c.typed.toStdString();
        EXPECT_EQ(found->ChemicalID, c.found) << c.typed.toStdString();
        EXPECT_EQ(search, c.after);
        EXPECT_EQ(prompter.texts(), c.found ? QStringList() : QStringList{QStringLiteral("No Records")});
    }
    // Still four rows: the text ending in a DELETE statement was only searched for.
    EXPECT_EQ(count(QStringLiteral("Chemical")), 4);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(ChemicalTest, OpenedChemicalOrABlankOneWithThePlaceholders)
{
    const qint64 key = chemical(QStringLiteral("Zinc oxide"), QStringLiteral("51"), QStringLiteral("L7"), 12500, 20000);
    auto zinc = open(key);
    EXPECT_EQ(zinc->chm_Name, QStringLiteral("Zinc oxide"));
    EXPECT_EQ(zinc->chm_Units, QStringLiteral("g"));
    EXPECT_EQ(zinc->chm_Form, QStringLiteral("powder"));
    EXPECT_EQ(zinc->chm_Supplier, QStringLiteral("Acme"));
    EXPECT_EQ(zinc->chm_Notes, QStringLiteral("keep dry"));
    EXPECT_EQ(zinc->chm_Cost, Money::fromRaw(12500));
    EXPECT_EQ(zinc->chm_AWP, Money::fromRaw(20000));
    EXPECT_EQ(zinc->chm_GUID, QStringLiteral("G-Zinc oxide"));
    EXPECT_TRUE(prompter.shown.empty());

    // No row has key + 1, so the result is blank, with "Select" placeholders for units and form;
    // addChemical leaves these empty instead.
    auto blank = open(key + 1);
    EXPECT_EQ(blank->ChemicalID, 0);
    EXPECT_EQ(blank->chm_Units, QStringLiteral("Select Units"));
    EXPECT_EQ(blank->chm_Form, QStringLiteral("Select Form"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("No Records")});

    // Several matches: the pick list, under the catalogue's captions.
    const qint64 zinc2 = chemical(QStringLiteral("Zinc stearate"));
    // Two names now hold "Zinc", so each open shows a pick list; the first pick returns zinc2 and
    // the second returns 0, a cancel.
    dialogs.picks = {zinc2, 0};
    EXPECT_EQ(open(0, QStringLiteral("Zinc"))->ChemicalID, zinc2);
    ASSERT_EQ(dialogs.pickLists.size(), 1u);
    EXPECT_EQ(dialogs.pickLists[0].headers,
              (QStringList{QStringLiteral("ChemicalID"), QStringLiteral("Name"), QStringLiteral("Units"),
                           QStringLiteral("Lot"), QStringLiteral("NDC"), QStringLiteral("Cost"), QStringLiteral("AWP"),
                           QStringLiteral("Notes"), QStringLiteral("Form"), QStringLiteral("UniqueID"),
                           QStringLiteral("Supplier")}));
    EXPECT_EQ(open(0, QStringLiteral("Zinc"))->ChemicalID, 0);  // cancelled
    EXPECT_EQ(dialogs.pickLists.size(), 2u);
}

TEST_F(ChemicalTest, AddedChemicalIsBlankWithAGuidAndAKeyPast16Bits)
{
    // 40000 is above 32767, the largest signed 16-bit value, so the check fails if the key ever
    // passes through a 16-bit integer.
    nextKey(QStringLiteral("Chemical"), 40000);
    auto added = entry.addChemical();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ChemicalID, 40000);
    EXPECT_EQ(added->chm_Units, QString());
    EXPECT_EQ(added->chm_Form, QString());
    EXPECT_EQ(added->chm_Cost, Money());
    // 36 characters is the hyphenated text form of a UUID without braces; the next line shows the
    // same GUID was stored when the row was added.
    EXPECT_EQ(added->chm_GUID.size(), 36);
    EXPECT_EQ(field("Chemical", "chm_GUID", 40000).toString(), added->chm_GUID);
}

TEST_F(ChemicalTest, SaveTrimsTextsAndKeepsTheGuid)
{
    auto c = open(chemical(QStringLiteral("Zinc")));
    c->chm_Name = QStringLiteral("  O'Neil's base ");
    c->chm_Supplier = QStringLiteral("Smith & Sons' ");
    c->chm_Cost = Money::fromRaw(12345);
    // A changed GUID in memory is ignored: the stored one from the chemical() helper survives the
    // save.
    c->chm_GUID = QStringLiteral("changed");
    EXPECT_EQ(entry.saveChemical(c), c);
    EXPECT_EQ(field("Chemical", "chm_Name", c->ChemicalID).toString(), QStringLiteral("O'Neil's base"));
    EXPECT_EQ(field("Chemical", "chm_Supplier", c->ChemicalID).toString(), QStringLiteral("Smith & Sons'"));
    EXPECT_EQ(field("Chemical", "chm_Cost", c->ChemicalID).toLongLong(), 12345);
    EXPECT_EQ(field("Chemical", "chm_GUID", c->ChemicalID).toString(), QStringLiteral("G-Zinc"));

    // With its row gone the save returns nullptr, and no error is reported for it.
    run(QStringLiteral("DELETE FROM Chemical"));
    EXPECT_EQ(entry.saveChemical(c), nullptr);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(ChemicalTest, DeleteAsksAndIsRefusedWhileAFormulaUsesTheChemical)
{
    auto zinc = open(chemical(QStringLiteral("Zinc")));
    const qint64 used = line(formula(QStringLiteral("Cream A")), zinc->ChemicalID, 1.0);

    // No and Cancel each refuse the delete, one answer per call.
    prompter.answers = {MsgResult::No, MsgResult::Cancel};
    EXPECT_FALSE(entry.deleteChemical(*zinc, false));
    EXPECT_FALSE(entry.deleteChemical(*zinc, false));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Delete Zinc?"));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);

    prompter.shown.clear();
    // Passing true skips the question, so the only message is the in-use refusal: name, CR-LF,
    // fixed text, an OK button and no icon.
    EXPECT_FALSE(entry.deleteChemical(*zinc, true));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Zinc\r\n") + kChemicalInUse);
    EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::OK);
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(count(QStringLiteral("Chemical")), 1);
    EXPECT_TRUE(err.reports().empty());

    run(QStringLiteral("DELETE FROM FormChem WHERE FormChemID = ?"), {used});
    prompter.answers = {MsgResult::Yes};
    EXPECT_TRUE(entry.deleteChemical(*zinc, false));
    EXPECT_EQ(count(QStringLiteral("Chemical")), 0);
    EXPECT_TRUE(entry.deleteChemical(*zinc, true));  // no such row any more
}

TEST_F(ChemicalTest, ALockedFileIsAnErrorNotAChemicalInUse)
{
    auto zinc = open(chemical(QStringLiteral("Zinc")));
    // A short busy timeout makes the locked delete give up quickly instead of waiting.
    run(QStringLiteral("PRAGMA busy_timeout = 50"));
    {
        // Another program holds the file.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(clsOptions::defaultDBLocation());
        ASSERT_TRUE(other.open());
        app::execSql(other, QStringLiteral("BEGIN EXCLUSIVE"));
        // Fails on the lock held by the second connection's exclusive transaction, which leaves no
        // message box, one report and the row kept.
        EXPECT_FALSE(entry.deleteChemical(*zinc, true));
        app::execSql(other, QStringLiteral("ROLLBACK"));
        other.close();
    }
    // Called after the block has destroyed other, since Qt wants no QSqlDatabase still using a
    // connection when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsChemical:deleteChemical")});
    EXPECT_EQ(count(QStringLiteral("Chemical")), 1);
}
