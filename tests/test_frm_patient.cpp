// The Patients view on a test host, driven through its tools, its buttons
// and its grid over a real database file.
#include "cls_patient.h"
#include "database.h"
#include "date_box.h"
#include "frm_patient.h"
#include "grid_typing.h"
#include "label_fixture.h"
#include "model_check.h"
#include "patients_view_fixture.h"
#include "record_fixture.h"
#include "record_grid.h"
#include "report_fixture.h"
#include "typed_up_downs.h"
#include "view_test_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

struct PatientsView : RecordFixture, PatientsSample {
    // Shows the view over the sample; `before` runs first (to move the keys
    // on).
    void start(const std::function<void(AppContext&)>& before = {})
    {
        ctx.gOptions->setDefCurrency(QStringLiteral("$"));
        if (before)
            before(ctx);
        seed(ctx);
        view = std::make_unique<frmPatient>(ctx, host);
        view->Form_Load();
        host.select(*view, QStringLiteral("cmdPatients"));
    }
    void cmd(const char* name) { host.press(QLatin1String(name)); }
    // The search of the search tool, with the text in the search box.
    void search(const char* text) { host.press(QStringLiteral("cmdSearch"), QLatin1String(text)); }
    // Types `text` into the search box and presses Enter.
    void typeSearch(const QString& text) { host.press(QStringLiteral("txtSearch"), text); }
    qint64 count(const char* table, const char* where = "1", const QVariantList& values = {})
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), QLatin1String(where)),
                     values)
            .toLongLong();
    }
    bool offered(const char* name) { return host.enabled(QLatin1String(name)); }
    GridModel& grid() { return prescriptions(*view); }
    std::vector<qint64> rows() { return prescriptionKeys(*view); }
    void select(int selected, int current) { selectPrescription(*view, selected, current); }
    // Shows the view as a window of that size, for what is typed into it.
    void showView(int width, int height)
    {
        view->resize(width, height);
        view->show();
    }

    ViewTestHost host;
    RecordingPresenter* presenter = host.presenter;
    ScriptedLabelDialog* labels = host.labels;
    FakeDateRanges& dateRanges = host.dateRanges;
    std::unique_ptr<frmPatient> view;
};

}  // namespace

TEST_F(PatientsView, ShowsThePatientWithThePrescriptionsAndNavigates)
{
    start();
    ASSERT_NE(view, nullptr);
    test::ModelCheck modelCheck(view->grdRXs->gridModel());
    EXPECT_EQ(host.caption, QStringLiteral("Velmoran Control Panel: Patients  :  Smith, John"));
    EXPECT_EQ(view->txtpat_City->text(), QStringLiteral("Tulsa"));
    EXPECT_EQ(view->txtpat_BDay->text(), QString());  // no birth date: an empty box
    EXPECT_EQ(view->tabPatient->currentIndex(), 0);
    EXPECT_EQ(view->tabPatient->tabText(1), QStringLiteral("Prescriptions"));
    EXPECT_EQ(rows(), std::vector<qint64>({hydroRX, zincRX}));  // newest first
    EXPECT_EQ(grid().headerData(0, Qt::Horizontal).toString(), QStringLiteral("RXID"));
    EXPECT_EQ(grid().display(1, grid().column(QStringLiteral("rxs_Cost"))), QStringLiteral("$ 20.00"));
    EXPECT_EQ(grid().display(1, grid().column(QStringLiteral("log_Name"))), QStringLiteral("Zinc salve"));
    EXPECT_EQ(grid().display(1, grid().column(QStringLiteral("rxs_Doctor"))), QStringLiteral("Dr. Mill"));

    // Locked: read-only boxes, no grid edits, no prescription buttons.
    EXPECT_TRUE(view->txtpat_FName->isReadOnly());
    EXPECT_TRUE(view->txtpat_BDay->isReadOnly());
    EXPECT_EQ(view->txtpat_BDay->placeholderText(), QString());  // the date form is a hint only while editing
    EXPECT_FALSE(view->grdRXs->allowUpdate());
    EXPECT_FALSE(view->cmdAddRX->isEnabled());
    for (const char* t : {"cmdMake", "mnuLabel", "mnuReportx", "cmdEdit", "cmdNew"})
        EXPECT_TRUE(offered(t)) << t;
    for (const char* t : {"cmdCopy", "cmdSave", "mnuWorksheet", "mnuJarReport"})
        EXPECT_FALSE(offered(t)) << t;

    cmd("cmdNext");
    EXPECT_EQ(view->txtpat_LName->text(), QStringLiteral("Smyth"));
    EXPECT_TRUE(rows().empty());
    cmd("cmdEdit");
    EXPECT_FALSE(view->txtpat_Phone->isReadOnly());
    EXPECT_EQ(view->txtpat_BDay->placeholderText(), DateBox::format());
    EXPECT_TRUE(view->grdRXs->allowUpdate());
    EXPECT_TRUE(view->cmdDeleteRX->isEnabled());
    EXPECT_TRUE(host.caption.endsWith(QStringLiteral("Smyth, Anna  (Edit)")));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(PatientsView, AddAndDeletePrescriptionsAgainstTheDatabase)
{
    start();
    test::ModelCheck modelCheck(view->grdRXs->gridModel());
    cmd("cmdEdit");
    view->txtpat_City->setText(QStringLiteral("Norman"));
    dialogs.inputAnswers = {QStringLiteral("?L-")};  // every lot: the pick list
    dialogs.picks = {zincLog};
    view->cmdAddRX->click();
    ASSERT_EQ(dialogs.pickLists.size(), 1u);
    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0], QStringList({"Enter all or part of Log name", "Search Log", ""}));
    EXPECT_EQ(count("RXs", "PatientID = ?", {smith}), 3);
    const qint64 added = value(QStringLiteral("SELECT MAX(RXsID) FROM RXs")).toLongLong();
    EXPECT_EQ(value(QStringLiteral("SELECT rxs_Date FROM RXs WHERE RXsID = ?"), {added}).toString(),
              QStringLiteral("2025-06-02 00:00:00"));
    EXPECT_EQ(rows(), std::vector<qint64>({added, hydroRX, zincRX}));
    // The fields typed so far were saved with it; the view is still editing.
    EXPECT_EQ(value(QStringLiteral("SELECT pat_City FROM Patient WHERE PatientID = ?"), {smith}).toString(),
              QStringLiteral("Norman"));
    EXPECT_FALSE(view->formLocked());

    // Delete RX takes the selected row, not the current one; No keeps it.
    select(1, 0);
    prompter.answers = {MsgResult::No};
    view->cmdDeleteRX->click();
    EXPECT_EQ(count("RXs", "PatientID = ?", {smith}), 3);
    EXPECT_EQ(prompter.shown.back().text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(prompter.shown.back().title, QStringLiteral("Delete RX"));
    EXPECT_EQ(prompter.shown.back().buttons, MsgButtons::YesNo);
    prompter.answers = {MsgResult::Yes};
    view->cmdDeleteRX->click();
    EXPECT_EQ(count("RXs", "RXsID = ?", {hydroRX}), 0);
    EXPECT_EQ(rows(), std::vector<qint64>({added, zincRX}));
    EXPECT_FALSE(view->formLocked());

    // Without a selected row nothing is asked and nothing deleted.
    view->grdRXs->clearSelection();
    prompter.shown.clear();
    view->cmdDeleteRX->click();
    EXPECT_EQ(prompter.texts(), QStringList({"You must select a prescription."}));
    EXPECT_EQ(count("RXs", "PatientID = ?", {smith}), 2);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(PatientsView, ACancelledAddRXChangesNothing)
{
    start();
    cmd("cmdEdit");
    view->txtpat_City->setText(QStringLiteral("Norman"));
    view->txtpat_FName->clear();  // would be refused by a save
    // The input box cancelled, then the pick list cancelled.
    dialogs.picks = {0};
    view->cmdAddRX->click();
    dialogs.inputAnswers = {QStringLiteral("?L-")};
    view->cmdAddRX->click();
    EXPECT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_EQ(dialogs.pickLists.size(), 1u);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(count("RXs"), 2);
    EXPECT_EQ(
        value(QStringLiteral("SELECT pat_City || pat_FName FROM Patient WHERE PatientID = ?"), {smith}).toString(),
        QStringLiteral("TulsaJohn"));
    EXPECT_FALSE(view->formLocked());
    EXPECT_EQ(view->txtpat_City->text(), QStringLiteral("Norman"));
}

TEST_F(PatientsView, TheGridEditsOnlyThePrescriptionsOwnColumns)
{
    start();
    auto cell = [&](int row, const char* column) { return grid().index(row, grid().column(QLatin1String(column))); };
    EXPECT_FALSE(grid().setData(cell(0, "rxs_Doctor"), QStringLiteral("Dr. Locked")));  // browsing
    cmd("cmdEdit");
    for (const char* logs : {"RXsID", "log_Name", "log_Strength", "log_Lot", "log_Date"})
        EXPECT_FALSE(grid().setData(cell(0, logs), QStringLiteral("2"))) << logs;
    EXPECT_TRUE(grid().setData(cell(0, "rxs_Price"), 17.5));
    EXPECT_TRUE(grid().setData(cell(0, "rxs_QTY"), 45.0));
    EXPECT_TRUE(grid().setData(cell(0, "rxs_Date"), QDateTime(QDate(2025, 5, 21), QTime(0, 0))));
    auto stored = [&](const char* column) {
        return value(QStringLiteral("SELECT %1 FROM RXs WHERE RXsID = ?").arg(QLatin1String(column)), {hydroRX});
    };
    EXPECT_EQ(stored("rxs_Price").toLongLong(), 175000);
    EXPECT_EQ(stored("rxs_QTY").toDouble(), 45.0);
    EXPECT_EQ(stored("rxs_Date").toString(), QStringLiteral("2025-05-21 00:00:00"));
    EXPECT_EQ(value(QStringLiteral("SELECT log_Name FROM Log WHERE LogID = ?"), {hydroLog}).toString(),
              QStringLiteral("Hydro cream"));

    // A consultation note typed in the grid and left open is written by Save.
    showView(1000, 640);
    view->tabPatient->setCurrentIndex(1);
    const QModelIndex consult = cell(1, "rxs_Consult");
    view->grdRXs->setCurrentIndex(consult);
    view->grdRXs->edit(consult);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Apply thinly"));
    cmd("cmdSave");
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(value(QStringLiteral("SELECT rxs_Consult FROM RXs WHERE RXsID = ?"), {zincRX}).toString(),
              QStringLiteral("Apply thinly"));
    EXPECT_EQ(grid().display(1, consult.column()), QStringLiteral("Apply thinly"));

    // A prescription removed meanwhile: the user is told, the cell keeps its value.
    cmd("cmdEdit");
    execSql(ctx.openDB(), QStringLiteral("DELETE FROM RXs WHERE RXsID = ?"), {zincRX});
    EXPECT_FALSE(grid().setData(cell(1, "rxs_Doctor"), QStringLiteral("Dr. Gone")));
    EXPECT_EQ(prompter.texts().last(),
              QStringLiteral("The prescription could not be saved.\nThe record is no longer in the database."));
    EXPECT_EQ(grid().display(1, grid().column(QStringLiteral("rxs_Doctor"))), QStringLiteral("Dr. Mill"));
}

TEST_F(PatientsView, SaveRefusesWhatCannotBeStoredAndTellsAFailedSave)
{
    start();
    cmd("cmdNext");  // Smyth
    struct Case {
        const char* what;
        std::function<void()> type;
        const char* told;
    };
    const Case cases[] = {
        {"a first name of blanks", [&] { view->txtpat_FName->setText(QStringLiteral("   ")); },
         "First Name is required"},
        {"no last name", [&] { view->txtpat_LName->clear(); }, "Last Name is required"},
        {"a birth date that is no date", [&] { view->txtpat_BDay->setText(QStringLiteral("31.31.")); },
         "Please enter the birth date as a date:"},
        {"the database refusing the write",
         [&] {
             execSql(ctx.openDB(), QStringLiteral("CREATE TRIGGER NoWrites BEFORE UPDATE ON Patient "
                                                  "BEGIN SELECT RAISE(ABORT, 'read only'); END"));
         },
         "The patient could not be saved.\nUnable to fetch row: read only"},
        {"the patient deleted meanwhile",
         [&] {
             execSql(ctx.openDB(), QStringLiteral("DROP TRIGGER NoWrites"));
             execSql(ctx.openDB(), QStringLiteral("DELETE FROM Patient WHERE PatientID = ?"), {smyth});
         },
         "The patient could not be saved.\nThe record is no longer in the database."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to browsing from wherever the last case left it: Cancel is
        // not offered on a locked view, but the view takes it all the same.
        host.bus().raise(QStringLiteral("cmdCancel"), QString());
        cmd("cmdEdit");
        view->txtpat_Notes->setPlainText(QStringLiteral("allergic to lanolin"));
        c.type();
        prompter.shown.clear();
        cmd("cmdSave");
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_TRUE(prompter.shown[0].text.startsWith(QLatin1String(c.told))) << prompter.shown[0].text.toStdString();
        EXPECT_FALSE(view->formLocked());
        EXPECT_TRUE(offered("cmdSave"));
        EXPECT_EQ(view->txtpat_Notes->toPlainText(), QStringLiteral("allergic to lanolin"));
    }
    EXPECT_EQ(err.tags(), QStringList({"frmPatient:saveForm"}));
    EXPECT_EQ(count("Patient", "pat_Notes <> ''"), 0);
}

TEST_F(PatientsView, SavesTheFieldsTrimmedAndTheBirthDateOrNone)
{
    start();
    cmd("cmdEdit");
    view->txtpat_FName->setText(QStringLiteral("  Jon "));
    view->txtpat_BDay->setText(QLocale().toString(QDate(1950, 1, 5), DateBox::format()));
    cmd("cmdSave");
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(value(QStringLiteral("SELECT pat_FName || '|' || pat_BDay FROM Patient WHERE PatientID = ?"), {smith}),
              QStringLiteral("Jon|1950-01-05 00:00:00"));
    EXPECT_EQ(view->txtpat_FName->text(), QStringLiteral("Jon"));
    EXPECT_EQ(host.caption, QStringLiteral("Velmoran Control Panel: Patients  :  Smith, Jon"));
    // An emptied birth date box is no birth date.
    cmd("cmdEdit");
    view->txtpat_BDay->clear();
    cmd("cmdSave");
    EXPECT_TRUE(value(QStringLiteral("SELECT pat_BDay FROM Patient WHERE PatientID = ?"), {smith}).isNull());
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(PatientsView, ANewPatientWithAPrescriptionIsRemovedWhollyByCancel)
{
    start();
    view->tabPatient->setCurrentIndex(1);
    view->show();
    cmd("cmdNew");
    EXPECT_EQ(count("Patient"), 4);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(view->tabPatient->currentIndex(), 0);
    EXPECT_EQ(view->focusWidget(), view->txtpat_FName);
    EXPECT_TRUE(host.caption.endsWith(QStringLiteral("  (Edit)")));

    // Added at once, although the names are still missing.
    dialogs.inputAnswers = {QStringLiteral("Hydro")};  // one log: taken at once
    view->cmdAddRX->click();
    EXPECT_EQ(prompter.texts(), QStringList({"First Name is required"}));
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(count("RXs"), 3);

    cmd("cmdCancel");
    EXPECT_EQ(count("Patient"), 3);
    EXPECT_EQ(count("RXs"), 2);
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(view->txtpat_LName->text(), QStringLiteral("Smith"));
    EXPECT_EQ(prompter.shown.size(), 1u);  // no question
}

TEST_F(PatientsView, APatientIsDeletedWithThePrescriptions)
{
    start();
    cmd("cmdNext");
    // Declined: nothing goes, yet the view ends on the first patient.
    prompter.answers = {MsgResult::No};
    cmd("cmdDelete");
    EXPECT_EQ(prompter.texts(), QStringList({"Delete Smyth, Anna?"}));
    EXPECT_EQ(count("Patient"), 3);
    EXPECT_EQ(view->txtpat_LName->text(), QStringLiteral("Smith"));

    prompter.answers = {MsgResult::Yes};
    cmd("cmdDelete");
    EXPECT_EQ(count("Patient", "PatientID = ?", {smith}), 0);
    EXPECT_EQ(count("RXs"), 0);
    EXPECT_EQ(count("Log"), 3);  // the logs stay
    EXPECT_EQ(view->txtpat_LName->text(), QStringLiteral("Smyth"));
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(view->keySet(), std::vector<qint64>({smyth, taylor}));

    // The last patient gone: the empty patient, and no name in the caption.
    for (int i = 0; i < 2; ++i) {
        prompter.answers = {MsgResult::Yes};
        cmd("cmdDelete");
    }
    EXPECT_TRUE(view->keySet().empty());
    EXPECT_EQ(host.caption, QStringLiteral("Velmoran Control Panel: Patients  :  "));
}

TEST_F(PatientsView, SearchesByLastNameLastAndFirstNameAndPhone)
{
    start();
    cmd("cmdNext");
    const struct {
        const char* typed;
        std::vector<qint64> picks;  // the pick list's answers
        qint64 found;
        size_t prescriptions;
    } cases[] = {
        {"Tay", {}, taylor, 0},
        // Smith and Smyth: picked from the list.
        {"Sm", {smyth}, smyth, 0},
        // With the prescriptions, as by navigation.
        {"smith,jo", {}, smith, 2},
        {"#777", {}, taylor, 0},
        {"#405", {smith}, smith, 2},
        // "No Records": an empty patient.
        {"Nobody", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.picks.assign(c.picks.begin(), c.picks.end());
        prompter.shown.clear();
        search(c.typed);
        EXPECT_EQ(view->patient().PatientID, c.found);
        EXPECT_EQ(rows().size(), c.prescriptions);
        EXPECT_EQ(prompter.texts(), c.found ? QStringList() : QStringList({"No Records"}));
    }
    EXPECT_EQ(view->txtpat_LName->text(), QString());
    // Next goes on from the last navigation.
    cmd("cmdNext");
    EXPECT_EQ(view->patient().PatientID, taylor);
}

// The Patients view shows "Smith, John"; a search typed the same way, or
// with blanks before, after or around its parts, finds that patient.
TEST_F(PatientsView, BlanksTypedAroundASearchAreNotSearched)
{
    start();
    const struct {
        const char* typed;
        qint64 found;
    } cases[] = {
        {"Smith, John", smith},  {"Smith ,John", smith},  {"Smith , John", smith}, {"  Smith,John", smith},
        {"Smith,John  ", smith}, {" smith , jo ", smith}, {" Tay", taylor},        {"Tay ", taylor},
        {"# 777", taylor},       {" #777 ", taylor},      {"777 # ", taylor},      {"Smyth, Jo", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        cmd("cmdFirst");
        ASSERT_EQ(view->patient().PatientID, smith);
        cmd("cmdNext");  // away from Smith, so each search shows its own find
        prompter.shown.clear();
        typeSearch(QLatin1String(c.typed));
        EXPECT_EQ(view->patient().PatientID, c.found);
        EXPECT_EQ(prompter.texts(), c.found ? QStringList() : QStringList({"No Records"}));
    }
    typeSearch(QStringLiteral("Smith, John"));
    EXPECT_EQ(view->txtpat_LName->text(), QStringLiteral("Smith"));
    EXPECT_EQ(view->txtpat_FName->text(), QStringLiteral("John"));
    EXPECT_EQ(rows(), std::vector<qint64>({hydroRX, zincRX}));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(PatientsView, LabelsAndReportCommandsReachTheView)
{
    start();
    cmd("cmdNext");  // Smyth: no prescriptions
    host.press(QStringLiteral("mnuLabel"));
    EXPECT_EQ(prompter.texts(), QStringList({"No records"}));
    EXPECT_EQ(labels->shown, 0);  // nothing asked, nothing printed
    EXPECT_TRUE(presenter->previews.empty());

    cmd("cmdFirst");
    prompter.shown.clear();
    host.press(QStringLiteral("mnuLabelx"));
    EXPECT_EQ(prompter.texts(), QStringList({"You must select a prescription."}));
    view->grdRXs->selectRow(1);
    prompter.shown.clear();
    // The labels of the selected prescription, from the position chosen.
    labels->answers = {labelsAt(4, 2)};
    host.press(QStringLiteral("mnuLabel"));
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_TRUE(reportTexts(*presenter->previews[0].report).join(QLatin1Char('|')).contains(QStringLiteral("Zinc")));
    // The prescription report of the patient over a period that holds his
    // prescriptions.
    dateRanges.answers = {DateRangeAnswer::ok(QDate(2025, 1, 1), QDate(2025, 12, 31))};
    host.press(QStringLiteral("mnuReport"));
    ASSERT_EQ(presenter->previews.size(), 2u);
    EXPECT_TRUE(reportTexts(*presenter->previews[1].report).join(QLatin1Char('|')).contains(QStringLiteral("Smith")));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(view->grdRXs->selectedKey(), zincRX);  // the refresh after a command keeps the selection
    // The labels printed before leave nothing behind: the next label command
    // asks again, and closed without a start position prints nothing.
    labels->answers = {labelsClosed()};
    host.press(QStringLiteral("mnuLabel"));
    EXPECT_TRUE(labels->answers.empty());
    EXPECT_EQ(presenter->previews.size(), 2u);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A price or quantity typed into the prescriptions grid is read as the
// user's locale writes numbers; one that is not a number there (an emptied
// cell neither), is below 0 or has more decimals than money keeps, and a day
// that is not one, is told and the cell keeps what is stored.
TEST_F(PatientsView, PricesAndQuantitiesAreTypedAsTheLocaleWritesNumbers)
{
    struct Case {
        const char* locale;
        const char* column;
        const char* typed;
        QVariant stored;   // hydroRX's value afterwards
        const char* told;  // null: taken
    };
    const Case cases[] = {
        {"en_US", "rxs_Price", "17.5", qint64(175000), nullptr},
        {"en_US", "rxs_Price", "1,5", qint64(175000),
         "Price: \"1,5\"\nThis is not a number as numbers are written here, for example: 1,234.50"},
        {"en_US", "rxs_Cost", "-2", qint64(200000), "Cost: \"-2\"\nThis cannot be less than 0."},
        {"en_US", "rxs_QTY", "2,5", 30.0,
         "Qty: \"2,5\"\nThis is not a number as numbers are written here, for example: 1,234.50"},
        {"de_DE", "rxs_Price", "1,5", qint64(15000), nullptr},
        {"de_DE", "rxs_Price", "1.5", qint64(15000),
         "Price: \"1.5\"\nThis is not a number as numbers are written here, for example: 1.234,50"},
        {"de_DE", "rxs_QTY", "2,5", 2.5, nullptr},
        {"de_DE", "rxs_Cost", "1.234,5", qint64(12345000), nullptr},
        // Money keeps four decimals: more are refused, never rounded away.
        {"en_US", "rxs_Price", "12.34567", qint64(15000),
         "Price: \"12.34567\"\nAmounts are kept to four decimals at most."},
        {"en_US", "rxs_Cost", "0.00005", qint64(12345000),
         "Cost: \"0.00005\"\nAmounts are kept to four decimals at most."},
        {"en_US", "rxs_Price", "12.3456", qint64(123456), nullptr},
        // An emptied cell is no number, not 0.
        {"en_US", "rxs_QTY", "", 2.5, "Qty: \"\"\nPlease enter a number."},
        {"en_US", "rxs_Price", "", qint64(123456), "Price: \"\"\nPlease enter a number."},
        // A day that is not one is refused, as the birth date is; a day
        // typed over another is taken.
        {"en_US", "rxs_Date", "12/31/2026", QStringLiteral("2026-12-31 00:00:00"), nullptr},
        {"en_US", "rxs_Date", "12/16/2026", QStringLiteral("2026-12-16 00:00:00"), nullptr},
        {"en_US", "rxs_Date", "2/31/2026", QStringLiteral("2026-12-16 00:00:00"),
         "Rx Date: \"2/31/2026\"\nPlease enter the date as a date: M/d/yyyy"},
        {"en_US", "rxs_Date", "", QStringLiteral("2026-12-16 00:00:00"),
         "Rx Date: \"\"\nPlease enter the date as a date: M/d/yyyy"},
        {"de_DE", "rxs_Date", "31.02.2026", QStringLiteral("2026-12-16 00:00:00"),
         "Rx Date: \"31.02.2026\"\nPlease enter the date as a date: dd.MM.yyyy"},
        {"de_DE", "rxs_Date", "28.02.2026", QStringLiteral("2026-02-28 00:00:00"), nullptr},
    };
    start();
    showView(1000, 640);
    view->tabPatient->setCurrentIndex(1);
    cmd("cmdEdit");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ' ' + c.column + " \"" + c.typed + '"');
        DefaultLocale locale{QLocale(QLatin1String(c.locale))};
        prompter.shown.clear();
        const QModelIndex cell = grid().index(0, grid().column(QLatin1String(c.column)));
        view->grdRXs->setCurrentIndex(cell);
        view->grdRXs->edit(cell);
        auto* editor = view->grdRXs->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromUtf8(c.typed));
        view->grdRXs->commitPending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(prompter.texts(), c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList());
        EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM RXs WHERE RXsID = ?").arg(QLatin1String(c.column)), {hydroRX}),
                  c.stored);
    }
    cmd("cmdSave");
}

// Cancel closes a cell still being edited without writing it; a price
// written before stays, and the grid shows what is stored.
TEST_F(PatientsView, CancelDropsTheCellBeingEditedAndShowsTheStoredPrescriptions)
{
    start();
    showView(1000, 640);
    activate(*view);
    view->tabPatient->setCurrentIndex(1);
    cmd("cmdEdit");
    view->txtpat_City->setText(QStringLiteral("Norman"));
    const int price = grid().column(QStringLiteral("rxs_Price"));
    auto type = [&](int row, const char* text, bool enter) {
        typeIntoCell(*view->grdRXs, grid().index(row, price), QLatin1String(text), enter);
    };
    auto stored = [&](qint64 rx) {
        return value(QStringLiteral("SELECT rxs_Price FROM RXs WHERE RXsID = ?"), {rx}).toLongLong();
    };
    type(0, "17.5", true);  // the Hydro prescription, written at once
    EXPECT_EQ(stored(hydroRX), 175000);
    type(1, "99", false);  // the Zinc one, still being edited
    cmd("cmdCancel");
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(stored(zincRX), 125000);
    EXPECT_EQ(stored(hydroRX), 175000);
    EXPECT_EQ(grid().display(0, price), QStringLiteral("$ 17.50"));
    EXPECT_EQ(grid().display(1, price), QStringLiteral("$ 12.50"));
    EXPECT_EQ(view->txtpat_City->text(), QStringLiteral("Tulsa"));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A search that found nobody shows the blank patient: nothing is edited,
// deleted, made or printed from it, also when the command comes all the same.
TEST_F(PatientsView, NothingIsDoneToTheBlankPatient)
{
    start();
    search("Nobody");
    EXPECT_EQ(view->patient().PatientID, 0);
    prompter.shown.clear();  // the search's "No Records"
    for (const char* tool : {"cmdFirst", "cmdSearch", "cmdNew"})
        EXPECT_TRUE(offered(tool)) << tool;
    for (const char* tool : {"cmdEdit", "cmdDelete", "cmdMake", "cmdPrint", "mnuLabel", "mnuReportx"})
        EXPECT_FALSE(offered(tool)) << tool;
    for (const char* tool : {"cmdDelete", "cmdEdit", "cmdMake", "mnuReport"})
        host.bus().raise(QLatin1String(tool), QString());
    EXPECT_TRUE(prompter.shown.empty());  // never "Delete ?"
    EXPECT_EQ(count("Patient"), 3);
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(dateRanges.shown, 0);
    cmd("cmdFirst");
    EXPECT_TRUE(offered("cmdDelete"));
}
