#include "cls_formula.h"
#include "cls_log.h"
#include "formula_maker.h"
#include "frm_log.h"
#include "held_database.h"
#include "mix_document.h"
#include "mix_logging.h"
#include "record_fixture.h"
#include "view_test_host.h"
#include "xml_file.h"

#include <QProcess>

#include <optional>

using namespace vlm;
using namespace vlm::app;

namespace {

const char* const kResults = "<Results Value=\"03040001A\" Desc=\"Value Returned for Previous Mix\">"
                             "<Type Value=\"Normal\" Desc=\"Mix Type\"/><Size Value=\"50 ml\" Desc=\"Jar Size\"/>"
                             "<PreparationNumber Value=\"261\" Desc=\"Preparation\"/>"
                             "<HardwareVersion Value=\"V2.1\" Desc=\"Velmoran Hardware Version\"/></Results>";
const char* const kCreamAMix = "<CustomMix PreGrind=\"1\" FreeSpin=\"0\"><Mix LiftRPM=\"48\" MixRPM=\"600\" "
                               "MixTime=\"00:01:30\" Cycles=\"0\"/></CustomMix>";

// Cream A, base 30, stored as type 3 with jar 3, with a QS line and an
// inactive line; its Formula document says type 5, make 45, jar 4.
struct AddLogTest : test::RecordFixture {
    AddLogTest()
    {
        formulaKey = formula(QStringLiteral("Cream A"), QStringLiteral("0003-1"), 30);
        run(QStringLiteral("UPDATE Formula SET frm_Strength = '2%', frm_Desc = 'O''Neil''s cream ', frm_Units = 'g' "
                           "WHERE FormulaID = ?"),
            {formulaKey});
        zinc = chemical(QStringLiteral("Zinc"), QStringLiteral("51"), QStringLiteral("L1"), 12500, 20000);
        line(formulaKey, zinc, 2.0, true, true);
        line(formulaKey, chemical(QStringLiteral("Talc"), {}, QStringLiteral("L2"), 10000, 0), 1.0, false, false);
        host.dialogs.newInitials = [this](AppContext&) { return std::make_unique<test::FakeInitials>(script); };
        loadXmlText(results, QString::fromUtf8(kResults));
        setDocument(formulaKey, 45);
    }
    void setDocument(qint64 key, int make)
    {
        documentText = QStringLiteral("<Formula><ID>%1</ID><Name>Cream A</Name><Type>5</Type><Size>4</Size>"
                                      "<QTY>30</QTY><Make>%2</Make>%3</Formula>")
                           .arg(key)
                           .arg(make)
                           .arg(QString::fromUtf8(kCreamAMix));
        loadXmlText(document, documentText);
    }
    // Hands the mix to the Logs view as the device window does; returns how
    // many logs another connection sees when the panel is told (-1: never).
    qint64 addLogSeenByPanel(app::frmLog& view)
    {
        qint64 seen = -1;
        const QString path = ctx.gOptions->DBLocation();
        host.panel.onOK = [&] {
            QSqlQuery q =
                execSql(openDatabase(path, QStringLiteral("panel")), QStringLiteral("SELECT COUNT(*) FROM Log"));
            seen = q.next() ? q.value(0).toLongLong() : -1;
        };
        view.addLog(documentText, QString::fromUtf8(kResults));
        dropConnection(QStringLiteral("panel"));
        host.panel.onOK = nullptr;
        return seen;
    }

    // A case of a table starts with no logs, nothing told and nothing
    // pressed on the panel.
    void startCase()
    {
        run(QStringLiteral("DELETE FROM LogChem"));
        run(QStringLiteral("DELETE FROM Log"));
        prompter.shown.clear();
        host.panel.oks = 0;
        host.clicked.clear();
    }
    // The one question a mix that cannot be logged for now asks: the held
    // database's reason, Retry or Cancel.
    void expectRetryOfAHeldDatabase()
    {
        ASSERT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
        const QString told = prompter.shown[0].text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("This mix could not be logged.\r\n"
                                                   "The database is busy: another program is using it.\n")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String("database is locked"))) << told.toStdString();
        EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::RetryCancel);
        EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
    }

    qint64 formulaKey = 0;
    qint64 zinc = 0;
    test::FakeInitials::Script script{QStringLiteral("O'Neil "), QStringLiteral(" JB"), false, QString(), 0};
    QString documentText;
    pugi::xml_document document;
    pugi::xml_document results;
    clsLog current{ctx};  // the Logs view's current log
    test::ViewTestHost host;
};

}  // namespace

TEST_F(AddLogTest, RecordsTheMixFromBothDocumentsWithItsSnapshot)
{
    nextKey(QStringLiteral("Log"), 40000);
    clock.advance(4 * 3600 + 15);  // 13:30:15
    auto added = logMix(ctx, host, MixDocument::read(document), &results);
    ASSERT_TRUE(added);
    EXPECT_EQ(script.lotShown, QStringLiteral("03040001A261"));
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(current.LogID, 0);  // the object it was called on stays as it was

    const qint64 key = added->LogID;
    EXPECT_EQ(key, 40000);
    EXPECT_EQ(field("Log", "FormulaID", key).toLongLong(), formulaKey);
    EXPECT_EQ(field("Log", "log_Name", key).toString(), QStringLiteral("Cream A"));
    EXPECT_EQ(field("Log", "log_Strength", key).toString(), QStringLiteral("2%"));
    EXPECT_EQ(field("Log", "log_Desc", key).toString(), QStringLiteral("O'Neil's cream "));  // not trimmed
    EXPECT_EQ(field("Log", "log_Units", key).toString(), QStringLiteral("g"));
    EXPECT_EQ(field("Log", "log_NDC", key).toString(), QStringLiteral("0003-1"));
    EXPECT_EQ(field("Log", "log_FormType", key).toInt(), 5);   // from the document, not the stored 3
    EXPECT_EQ(field("Log", "log_Quantity", key).toInt(), 45);  // made, not the base 30
    EXPECT_EQ(field("Log", "log_JarSize", key).toInt(), 4);
    EXPECT_EQ(field("Log", "log_Lot", key).toString(), QStringLiteral("03040001A261"));
    EXPECT_EQ(field("Log", "log_Initials", key).toString(), QStringLiteral("O'Neil "));
    EXPECT_EQ(field("Log", "log_Verified", key).toString(), QStringLiteral(" JB"));
    EXPECT_EQ(field("Log", "log_Results", key).toString(), QString::fromUtf8(kResults));
    EXPECT_EQ(field("Log", "log_Version", key).toString(), QStringLiteral("V2.1"));
    EXPECT_EQ(field("Log", "log_Mix", key).toString(), QString::fromUtf8(kCreamAMix));
    EXPECT_EQ(field("Log", "log_Notes", key).toString(), QString());
    // 2 x 1.25 + 1 x 1.00 for 30, made as 45; AWP 2 x 2.00.
    EXPECT_EQ(field("Log", "log_Cost", key).toLongLong(), 52500);
    EXPECT_EQ(field("Log", "log_AWP", key).toLongLong(), 60000);
    EXPECT_EQ(added->log_Date, QDateTime(QDate(2025, 6, 2), QTime(13, 30, 15)));  // on the context's clock
    EXPECT_EQ(field("Log", "log_Date", key).toString(), QStringLiteral("2025-06-02 13:30:15"));

    // Every line, whatever its flags, at the quantity made.
    QSqlQuery rows = run(QStringLiteral("SELECT LogID, ChemicalID, lch_Name, lch_Units, lch_Lot, lch_NDC, lch_Cost, "
                                        "lch_AWP, lch_Supplier, lch_Form, lch_GUID, lch_QTY FROM LogChem "
                                        "ORDER BY LogChemID"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toLongLong(), 40000);
    EXPECT_EQ(rows.value(1).toLongLong(), zinc);
    EXPECT_EQ(rows.value(2).toString(), QStringLiteral("Zinc"));
    EXPECT_EQ(rows.value(3).toString(), QStringLiteral("g"));
    EXPECT_EQ(rows.value(4).toString(), QStringLiteral("L1"));
    EXPECT_EQ(rows.value(5).toString(), QStringLiteral("51"));
    EXPECT_EQ(rows.value(6).toLongLong(), 37500);  // 1.25 x 3
    EXPECT_EQ(rows.value(7).toLongLong(), 60000);
    EXPECT_EQ(rows.value(8).toString(), QStringLiteral("Acme"));
    EXPECT_EQ(rows.value(9).toString(), QStringLiteral("powder"));
    EXPECT_EQ(rows.value(10).toString(), QStringLiteral("G-Zinc"));
    EXPECT_EQ(rows.value(11).toDouble(), 3.0);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(11).toDouble(), 1.5);
    EXPECT_FALSE(rows.next());

    ASSERT_EQ(added->Chemical().size(), 2u);
    EXPECT_EQ(added->Chemical()[0].LogID, 40000);
    EXPECT_EQ(added->Chemical()[1].lch_Name, QStringLiteral("Talc"));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(AddLogTest, CancelOrNoFormulaWritesNothing)
{
    script.cancel = true;
    EXPECT_EQ(logMix(ctx, host, MixDocument::read(document), &results), nullptr);
    script.cancel = false;
    setDocument(0, 45);  // a mix without a formula, and none typed
    EXPECT_EQ(logMix(ctx, host, MixDocument::read(document), &results), nullptr);
    EXPECT_EQ(count(QStringLiteral("Log")), 0);
    EXPECT_EQ(count(QStringLiteral("LogChem")), 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(AddLogTest, MissingResultsReadAsEmptyTexts)
{
    auto none = logMix(ctx, host, MixDocument::read(document), nullptr);
    ASSERT_TRUE(none);
    EXPECT_EQ(script.lotShown, QString());
    EXPECT_EQ(none->log_Lot, QString());
    EXPECT_EQ(none->log_Version, QString());
    EXPECT_FALSE(none->log_Results->first_child());

    // A document without PreparationNumber and HardwareVersion.
    loadXmlText(results, QStringLiteral("<Results Value=\"03040001A\"/>"));
    auto partial = logMix(ctx, host, MixDocument::read(document), &results);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->log_Lot, QStringLiteral("03040001A"));
    EXPECT_EQ(partial->log_Version, QString());
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(AddLogTest, AFormulaWithoutLinesGivesALogWithoutSnapshot)
{
    const qint64 empty = formula(QStringLiteral("Base only"));
    setDocument(empty, 30);
    auto added = logMix(ctx, host, MixDocument::read(document), &results);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->log_Name, QStringLiteral("Base only"));
    EXPECT_TRUE(added->Chemical().empty());
    EXPECT_EQ(count(QStringLiteral("LogChem")), 0);
}

// The Current Formula view as it holds the copy it handed to the panel.
struct HeldCopy : app::FormulaMaker {
    void makeFormula(const std::shared_ptr<clsFormula>&) override {}
    std::shared_ptr<const clsFormula> madeFormula(qint64 FormulaID, qint16 quantity) const override
    {
        return copy && copy->FormulaID == FormulaID && copy->makeQuantity() == quantity ? copy : nullptr;
    }
    std::shared_ptr<clsFormula> copy;
};

// The formula as made is the copy the Current Formula view handed to the
// panel, as it was then, also when the stored formula was edited since; the
// document's type, jar and mixing program stand.  A mix of another quantity
// is not that copy: the stored formula, as it is now, scaled to it.
TEST_F(AddLogTest, AMixOfTheHeldCopyIsLoggedAsThatCopy)
{
    HeldCopy held;
    held.copy = clsFormula(ctx).openFormula(formulaKey).value();
    ASSERT_TRUE(held.copy);
    held.copy->setMakeQuantity(45);
    host.formulas = &held;
    run(QStringLiteral("UPDATE Formula SET frm_Name = 'Cream B' WHERE FormulaID = ?"), {formulaKey});
    run(QStringLiteral("UPDATE FormChem SET fch_Qty = 4 WHERE ChemicalID = ?"), {zinc});

    auto added = logMix(ctx, host, MixDocument::read(document), &results);
    ASSERT_TRUE(added);
    EXPECT_EQ(script.formulaShown, QStringLiteral("Cream A"));
    EXPECT_FALSE(script.formulaAsked);
    const qint64 key = added->LogID;
    EXPECT_EQ(field("Log", "log_Name", key).toString(), QStringLiteral("Cream A"));
    EXPECT_EQ(field("Log", "log_FormType", key).toInt(), 5);
    EXPECT_EQ(field("Log", "log_Quantity", key).toInt(), 45);
    EXPECT_EQ(field("Log", "log_JarSize", key).toInt(), 4);
    EXPECT_EQ(field("Log", "log_Mix", key).toString(), QString::fromUtf8(kCreamAMix));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(lch_QTY, ',') FROM LogChem WHERE LogID = ?"), {key}).toString(),
              QStringLiteral("3.0,1.5"));

    setDocument(formulaKey, 60);
    auto other = logMix(ctx, host, MixDocument::read(document), &results);
    ASSERT_TRUE(other);
    EXPECT_EQ(script.formulaShown, QStringLiteral("Cream B"));
    EXPECT_EQ(field("Log", "log_Name", other->LogID).toString(), QStringLiteral("Cream B"));
    EXPECT_EQ(field("Log", "log_FormType", other->LogID).toInt(), 5);
    EXPECT_EQ(field("Log", "log_Quantity", other->LogID).toInt(), 60);
    EXPECT_EQ(field("Log", "log_JarSize", other->LogID).toInt(), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(lch_QTY, ',') FROM LogChem WHERE LogID = ?"), {other->LogID})
                  .toString(),
              QStringLiteral("8.0,2.0"));
    EXPECT_TRUE(err.reports().empty());
}

// The formula as made, without a held copy: the stored formula opened
// again, scaled to the quantity made, with the document's type, jar and
// mixing program; none when the mix names no formula or one deleted since.
TEST_F(AddLogTest, TheFormulaAsMadeIsTheStoredOneScaledWithTheDocumentsWay)
{
    const RecordRead<clsFormula> read = formulaAsMade(ctx, nullptr, MixDocument::read(document));
    ASSERT_TRUE(read.isFound());
    const std::shared_ptr<clsFormula>& made = read.value();
    EXPECT_EQ(made->FormulaID, formulaKey);
    EXPECT_EQ(made->makeQuantity(), 45);
    EXPECT_EQ(made->frm_FormType, 5);
    EXPECT_EQ(made->frm_JarSize, 4);
    EXPECT_EQ(xmlText(made->frm_Mix->first_child()), QString::fromUtf8(kCreamAMix));
    EXPECT_DOUBLE_EQ(made->Chemical().at(0).fch_Qty, 3.0);

    setDocument(0, 45);
    EXPECT_TRUE(formulaAsMade(ctx, nullptr, MixDocument::read(document)).isNone());
    const qint64 gone = formula(QStringLiteral("Gone"));
    run(QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {gone});
    setDocument(gone, 45);
    EXPECT_TRUE(formulaAsMade(ctx, nullptr, MixDocument::read(document)).isNone());
}

// A formula deleted since the mix: the dialog asks a name, with the old one
// as the hint; the formula found is made in the quantity asked and logged
// with the document's jar and mixing program (and its own type).  A mix
// that names no formula keeps the program of the formula named.
TEST_F(AddLogTest, AFormulaDeletedSinceTheMixIsLoggedUnderTheNameTyped)
{
    const qint64 gone = formula(QStringLiteral("Gone"));
    run(QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {gone});
    setDocument(gone, 45);
    script.typed = QStringLiteral("Cream");
    host.dialogs.quantityAnswers = {{45, false}};
    auto added = logMix(ctx, host, MixDocument::read(document), &results);
    ASSERT_TRUE(added);
    EXPECT_TRUE(script.formulaAsked);
    EXPECT_EQ(script.hint, QStringLiteral("Cream A"));
    EXPECT_EQ(script.nameShown, QStringLiteral("Cream A"));
    ASSERT_EQ(host.dialogs.quantityPresets.size(), 1u);
    EXPECT_EQ(host.dialogs.quantityPresets[0].MakeQty, 30);
    EXPECT_EQ(field("Log", "FormulaID", added->LogID).toLongLong(), formulaKey);
    EXPECT_EQ(field("Log", "log_FormType", added->LogID).toInt(), 3);
    EXPECT_EQ(field("Log", "log_Quantity", added->LogID).toInt(), 45);
    EXPECT_EQ(field("Log", "log_JarSize", added->LogID).toInt(), 4);
    EXPECT_EQ(field("Log", "log_Mix", added->LogID).toString(), QString::fromUtf8(kCreamAMix));

    setDocument(0, 45);
    host.dialogs.quantityAnswers = {{45, false}};
    auto unnamed = logMix(ctx, host, MixDocument::read(document), &results);
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(script.hint, QString());
    EXPECT_EQ(field("Log", "FormulaID", unnamed->LogID).toLongLong(), formulaKey);
    EXPECT_NE(field("Log", "log_Mix", unnamed->LogID).toString(), QString::fromUtf8(kCreamAMix));

    // A name that matches nothing chooses nothing, and nothing is logged.
    script.typed = QStringLiteral("Nothing like it");
    EXPECT_EQ(logMix(ctx, host, MixDocument::read(document), &results), nullptr);
    EXPECT_EQ(script.nameShown, QString());
    EXPECT_EQ(count(QStringLiteral("Log")), 2);
    EXPECT_TRUE(err.reports().empty());
}

// A name searched while another program holds the database is told with the
// reason and stays in the box; the formula chosen by the name before is
// given up, as the box no longer names it, and nothing is logged.
TEST_F(AddLogTest, ANameSearchedWhileTheDatabaseIsHeldIsToldAndGivesUpTheEarlierChoice)
{
    setDocument(0, 45);
    script.typed = QStringLiteral("Cream");
    script.typedAgain = QStringLiteral("Talc cream");
    host.dialogs.quantityAnswers = {{45, false}};
    std::optional<test::HeldDatabase> held;
    script.beforeTypedAgain = [&] { held.emplace(ctx.gOptions->DBLocation(), ctx.openDB()); };
    script.onShow = [&] { held.reset(); };
    EXPECT_EQ(logMix(ctx, host, MixDocument::read(document), &results), nullptr);
    EXPECT_EQ(script.nameShown, QStringLiteral("Talc cream"));
    EXPECT_EQ(host.dialogs.quantityPresets.size(), 1u);  // for the name typed first
    EXPECT_EQ(count(QStringLiteral("Log")), 0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(
        QStringLiteral("The search could not be run.\nThe database is busy: another program is using it.\n")))
        << prompter.shown[0].text.toStdString();
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsFormula:openFormula")});
    EXPECT_EQ(host.panel.oks, 1);
}

// A document whose ID cannot be read is reported, and the name is asked.
TEST_F(AddLogTest, AnUnreadableDocumentIsReportedAndTheNameAsked)
{
    loadXmlText(document, QStringLiteral("<Formula><ID>x</ID><Name>Cream A</Name></Formula>"));
    script.cancel = true;
    EXPECT_EQ(logMix(ctx, host, MixDocument::read(document), &results), nullptr);
    EXPECT_TRUE(script.formulaAsked);
    EXPECT_EQ(script.hint, QString());
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("frmInitials:setformula")});
    EXPECT_EQ(host.panel.oks, 1);
}

// The Logs view on the test host logs a finished mix as the device window
// hands it over.  The end of the mix is acknowledged on the panel once on
// every way out, and only once the log is written for good: what the panel's
// waits on the mixer bring cannot cost the log.
TEST_F(AddLogTest, TheLogsViewWritesTheLogBeforeThePanelIsTold)
{
    frmLog view(ctx, host);
    view.Form_Load();
    host.select(view, QStringLiteral("cmdLogs"));
    const QString refuse = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON LogChem "
                                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const struct {
        const char* what;
        bool cancel;
        bool failWrite;
        qint64 logs;          // the rows another connection sees while the panel waits
        QStringList clicked;  // the view selects itself once it shows the new log
    } cases[] = {
        {"logged", false, false, 1, {QStringLiteral("FormBar/cmdLogs")}},
        {"cancelled", true, false, 0, {}},
        {"the write failed", false, true, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run(QStringLiteral("DELETE FROM LogChem"));
        run(QStringLiteral("DELETE FROM Log"));
        run(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        if (c.failWrite) {
            run(refuse);
            prompter.answers = {MsgResult::Cancel};
        }
        script.cancel = c.cancel;
        host.panel.oks = 0;
        host.clicked.clear();
        const qint64 seen = addLogSeenByPanel(view);
        EXPECT_EQ(host.panel.oks, 1);
        EXPECT_EQ(seen, c.logs);
        EXPECT_EQ(count(QStringLiteral("Log")), c.logs);
        EXPECT_EQ(host.clicked, c.clicked);
        if (c.logs) {
            EXPECT_EQ(view.log().log_Lot, QStringLiteral("03040001A261"));  // the view shows the new log
        }
    }
}

// The program ends inside the panel's wait after the log of a mix: the log
// and its snapshot are there.
TEST_F(AddLogTest, AnEndOfTheProgramInThePanelsWaitKeepsTheLog)
{
    QProcess cut;
    cut.start(QStringLiteral(ADD_LOG_CUT_PATH), {QString::number(formulaKey), QStringLiteral("60")});
    ASSERT_TRUE(cut.waitForFinished(60000));
    ASSERT_EQ(cut.exitCode(), 77) << cut.readAllStandardError().constData();
    ASSERT_EQ(count(QStringLiteral("Log")), 1);
    EXPECT_EQ(value(
                  QStringLiteral("SELECT log_Initials || '/' || log_Verified || ' ' || log_Quantity || ' ' || log_Lot "
                                 "FROM Log"))
                  .toString(),
              QStringLiteral("AB/CD 60 03040001A262"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(lch_QTY, ',') FROM LogChem")).toString(),
              QStringLiteral("4.0,2.0"));
}

TEST_F(AddLogTest, AFailedSnapshotRowLeavesNoLogAndTellsTheUser)
{
    run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON LogChem WHEN NEW.lch_Name = 'Talc' "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    prompter.answers = {MsgResult::Cancel};
    EXPECT_EQ(logMix(ctx, host, MixDocument::read(document), &results), nullptr);
    EXPECT_EQ(count(QStringLiteral("Log")), 0);
    EXPECT_EQ(count(QStringLiteral("LogChem")), 0);
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsLog:addLog")});
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("This mix could not be logged.\r\n")));
    EXPECT_TRUE(prompter.shown[0].text.contains(QLatin1String("disk full")));
    EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
}

// Another program holds the database when the initials are confirmed: before
// the panel is told, the user is asked to retry, with the reason, and the
// record store shows no box of its own.  Retry once the database is free
// writes the log once, with the initials as typed and dated when the dialog
// closed, and only then tells the panel; Cancel writes nothing and tells the
// panel, as before.
TEST_F(AddLogTest, AHeldDatabaseAtTheInitialsOKCanBeRetriedBeforeThePanelIsTold)
{
    frmLog view(ctx, host);
    view.Form_Load();
    host.select(view, QStringLiteral("cmdLogs"));
    const QString path = ctx.gOptions->DBLocation();
    const struct {
        const char* what;
        MsgResult answer;
        qint64 logs;
        QStringList clicked;
    } cases[] = {
        {"retried once the database is free", MsgResult::Retry, 1, {QStringLiteral("FormBar/cmdLogs")}},
        {"cancelled", MsgResult::Cancel, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        const qsizetype reported = err.tags().size();
        std::optional<test::HeldDatabase> held;
        QDateTime closed;
        script.onShow = [&] {
            held.emplace(path, ctx.openDB());
            clock.advance(60);
            closed = ctx.now();
        };
        int acknowledgedAtQuestion = -1;
        test::AtQuestion at(prompter, [&] {
            acknowledgedAtQuestion = host.panel.oks;
            clock.advance(600);
            held.reset();
        });
        ctx.prompter = &at;
        prompter.answers = {c.answer};
        const qint64 seen = addLogSeenByPanel(view);
        ctx.prompter = &prompter;
        script.onShow = nullptr;

        EXPECT_EQ(acknowledgedAtQuestion, 0);
        expectRetryOfAHeldDatabase();
        EXPECT_EQ(err.tags().mid(reported), QStringList{QStringLiteral("clsLog:addLog")});
        EXPECT_EQ(host.panel.oks, 1);
        EXPECT_EQ(seen, c.logs);
        EXPECT_EQ(count(QStringLiteral("Log")), c.logs);
        EXPECT_EQ(count(QStringLiteral("LogChem")), 2 * c.logs);
        EXPECT_EQ(host.clicked, c.clicked);
        if (c.logs) {
            EXPECT_EQ(value(QStringLiteral("SELECT log_Initials || '/' || log_Verified FROM Log")).toString(),
                      QStringLiteral("O'Neil / JB"));
            EXPECT_EQ(value(QStringLiteral("SELECT log_Date FROM Log")).toString(),
                      closed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            EXPECT_EQ(view.log().log_Lot, QStringLiteral("03040001A261"));
        }
    }
}

// The formula of a finished mix (its copy not kept: the stored formula is
// read) while another program holds the database: not taken for a formula
// deleted since.  Before the log-initials dialog shows, the user is told
// once with the reason and offered Retry, as for a log that cannot be
// written.  Retry once the database is free reads the formula: the dialog
// shows it by name and the mix is logged once with it, no name asked.
// Cancel logs nothing and shows no dialog; the panel is told once either
// way, after the question.
TEST_F(AddLogTest, AFormulaThatCannotBeReadAtTheEndOfAMixIsRetriedNeverAskedByName)
{
    frmLog view(ctx, host);
    view.Form_Load();
    host.select(view, QStringLiteral("cmdLogs"));
    script.typed = QStringLiteral("Cream");  // what a name asked would be answered with
    const struct {
        const char* what;
        MsgResult answer;
        int dialogs;  // log-initials dialogs shown
        qint64 logs;
        QStringList clicked;
    } cases[] = {
        {"retried once the database is free", MsgResult::Retry, 1, 1, {QStringLiteral("FormBar/cmdLogs")}},
        {"cancelled", MsgResult::Cancel, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        const qsizetype reported = err.tags().size();
        host.dialogs.quantityAnswers = {{30, false}};
        script.shown = 0;
        script.formulaShown.clear();
        std::optional<test::HoldingProgram> other;
        other.emplace(QStringLiteral(HOLDING_WRITER_PATH), ctx.gOptions->DBLocation(), ctx.openDB());
        int acknowledgedAtQuestion = -1;
        test::AtQuestion at(prompter, [&] {
            acknowledgedAtQuestion = host.panel.oks;
            other.reset();
        });
        ctx.prompter = &at;
        prompter.answers = {c.answer};
        const qint64 seen = addLogSeenByPanel(view);
        ctx.prompter = &prompter;

        expectRetryOfAHeldDatabase();
        EXPECT_EQ(err.tags().mid(reported), QStringList{QStringLiteral("clsFormula:openFormula")});
        EXPECT_EQ(acknowledgedAtQuestion, 0);
        EXPECT_EQ(host.panel.oks, 1);
        EXPECT_EQ(script.shown, c.dialogs);
        EXPECT_FALSE(script.formulaAsked);
        EXPECT_EQ(host.dialogs.quantityPresets.size(), 0u);
        EXPECT_EQ(seen, c.logs);
        EXPECT_EQ(count(QStringLiteral("Log")), c.logs);
        EXPECT_EQ(host.clicked, c.clicked);
        if (c.logs) {
            EXPECT_EQ(script.formulaShown, QStringLiteral("Cream A"));
            EXPECT_EQ(value(QStringLiteral("SELECT FormulaID || ' ' || log_Name || ' ' || log_Quantity || ' ' || "
                                           "log_FormType || ' ' || log_JarSize FROM Log"))
                          .toString(),
                      QStringLiteral("%1 Cream A 45 5 4").arg(formulaKey));
            EXPECT_EQ(count(QStringLiteral("LogChem")), 2);
        }
    }
}
