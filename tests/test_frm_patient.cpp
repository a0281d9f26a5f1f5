// The Patients view in the main window with the real Current Formula view,
// driven through the toolbar, its buttons and its grid, over a real database
// file; the mixer panel is the recording stand-in.
#include "cls_patient.h"
#include "database.h"
#include "date_box.h"
#include "frm_curr_formula.h"
#include "frm_formula.h"
#include "frm_patient.h"
#include "frm_velmoran.h"
#include "label_fixture.h"
#include "model_check.h"
#include "print_flags.h"
#include "record_grid.h"
#include "report_fixture.h"
#include "shell_fixture.h"
#include "view_factory.h"
#include "window_placement.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

struct PatientsView : ShellFixture {
    // Two formulas (Zinc salve with a line, Hydro cream), a log of each and
    // one made without a formula; Smith with a prescription of each log
    // (Hydro the newer), Smyth and Taylor without any.  `before` runs first
    // (to move the keys on).
    void start(bool showPatients = true, const std::function<void(AppContext&)>& before = {})
    {
        prepare(
            [&](clsOptions& o) {
                o.setShowPatients(showPatients ? 1 : 0);
                o.setDefCurrency(QStringLiteral("$"));
            },
            [&](AppContext& boot) {
                if (before)
                    before(boot);
                const QSqlDatabase db = boot.openDB();
                auto run = [&](const char* sql, const QVariantList& values) {
                    return insertedKey(execSql(db, QLatin1String(sql), values));
                };
                const qint64 zinc = run("INSERT INTO Chemical (chm_Name, chm_Cost, chm_AWP, chm_GUID) "
                                        "VALUES ('Zinc oxide', 10000, 20000, 'Z')",
                                        {});
                zincSalve =
                    run("INSERT INTO Formula (frm_Name, frm_Quantity, frm_JarSize, frm_FormType, frm_Mix, "
                        "frm_GUID) VALUES ('Zinc salve', 100, 5, 3, '<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>', 'A')",
                        {});
                run("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty) VALUES (?, ?, 20)", {zincSalve, zinc});
                hydro = run("INSERT INTO Formula (frm_Name, frm_Quantity, frm_JarSize, frm_FormType, frm_GUID) "
                            "VALUES ('Hydro cream', 100, 5, 3, 'B')",
                            {});
                auto log = [&](const char* name, qint64 formula, const char* lot) {
                    return run("INSERT INTO Log (FormulaID, log_Name, log_Strength, log_Lot, log_Date, log_Quantity, "
                               "log_Cost, log_AWP) VALUES (?, ?, '2%', ?, '2025-04-30 14:05:00', 30, 125000, 200000)",
                               {formula, QLatin1String(name), QLatin1String(lot)});
                };
                zincLog = log("Zinc salve", zincSalve, "L-1");
                hydroLog = log("Hydro cream", hydro, "L-2");
                handLog = log("Typed by hand", 0, "L-3");
                auto patient = [&](const char* last, const char* first, const char* phone) {
                    return run(
                        "INSERT INTO Patient (pat_LName, pat_FName, pat_Phone, pat_City) VALUES (?, ?, ?, 'Tulsa')",
                        {QLatin1String(last), QLatin1String(first), QLatin1String(phone)});
                };
                smith = patient("Smith", "John", "405-111");
                smyth = patient("Smyth", "Anna", "405-999");
                taylor = patient("Taylor", "Joan", "777-22");
                auto rx = [&](qint64 log, const char* date) {
                    return run("INSERT INTO RXs (LogID, PatientID, rxs_Date, rxs_QTY, rxs_Cost, rxs_Price, "
                               "rxs_Doctor) VALUES (?, ?, ?, 30, 200000, 125000, 'Dr. Mill')",
                               {log, smith, QLatin1String(date)});
                };
                zincRX = rx(zincLog, "2025-05-01 00:00:00");
                hydroRX = rx(hydroLog, "2025-05-20 00:00:00");
            });
        viewFactory = [this](ViewNumber n, frmMain& m) {
            std::unique_ptr<HostedView> v = makeRecordView(ctx, n, m);
            if (n == ViewPatients)
                view = dynamic_cast<frmPatient*>(v.get());
            return v;
        };
        if (realPanel)
            registry.registerServer(QStringLiteral(VLMCTL_SIM_PATH));
        started();
        if (showPatients)
            tool(QStringLiteral("FormBar"), QStringLiteral("cmdPatients"));
    }
    void tool(const QString& band, const QString& name) { pressTool(*main, band, name); }
    void cmd(const char* name) { tool(QStringLiteral("MainBar"), QLatin1String(name)); }
    void search(const char* text)
    {
        main->ActiveBar().tool(QStringLiteral("txtSearch")).setText(QLatin1String(text));
        cmd("cmdSearch");
    }
    QVariant one(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = execSql(ctx.openDB(), sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    qint64 count(const char* table, const char* where = "1", const QVariantList& values = {})
    {
        return one(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), QLatin1String(where)),
                   values)
            .toLongLong();
    }
    bool offered(const char* name) { return main->ActiveBar().tool(QLatin1String(name)).enabled(); }
    GridModel& grid() { return *view->grdRXs->gridModel(); }
    // The keys of the grid's rows, in order.
    std::vector<qint64> rows()
    {
        std::vector<qint64> keys;
        for (int r = 0; r < grid().rowCount(); ++r)
            keys.push_back(grid().key(r));
        return keys;
    }
    // Selects one row while the grid's current cell stands on another.
    void select(int selected, int current)
    {
        view->grdRXs->selectRow(selected);
        view->grdRXs->selectionModel()->setCurrentIndex(grid().index(current, 0), QItemSelectionModel::NoUpdate);
        ASSERT_EQ(view->grdRXs->currentIndex().row(), current);
        ASSERT_EQ(view->grdRXs->selectedRow(), selected);
    }
    QString sentToPanel() const
    {
        for (const QString& call : recordedCalls()) {
            if (call.startsWith(QStringLiteral("setFormulabyXML(")))
                return call;
        }
        return {};
    }

    void TearDown() override
    {
        if (realPanel && main && main->deviceWindow())
            main->deviceWindow()->closeForm();
    }

    // The mixer panel of the control library's test build instead of the
    // recording stand-in.
    bool realPanel = false;
    frmPatient* view = nullptr;
    qint64 zincSalve = 0, hydro = 0, zincLog = 0, hydroLog = 0, handLog = 0;
    qint64 smith = 0, smyth = 0, taylor = 0, zincRX = 0, hydroRX = 0;
};

}  // namespace

TEST_F(PatientsView, ShowsThePatientWithThePrescriptionsAndNavigates)
{
    start();
    ASSERT_NE(view, nullptr);
    test::ModelCheck modelCheck(view->grdRXs->gridModel());
    EXPECT_TRUE(offered("cmdPatients"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Velmoran Control Panel: Patients  :  Smith, John"));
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
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("Smyth, Anna  (Edit)")));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(PatientsView, MakeTakesTheSelectedPrescriptionNotTheCurrentRow)
{
    start();
    makeDialogs.quantityAnswers = {{50, false}};
    select(1, 0);  // Zinc salve selected, the current cell on Hydro cream
    cmd("cmdMake");
    EXPECT_EQ(main->currentView(), int(ViewCurrent));
    EXPECT_FALSE(view->Listener());
    ASSERT_EQ(makeDialogs.quantityPresets.size(), 1u);
    EXPECT_EQ(makeDialogs.quantityPresets[0].MakeQty, 100);
    EXPECT_EQ(dynamic_cast<frmCurrFormula&>(*main->view(ViewCurrent)).txtfrm_Name->text(),
              QStringLiteral("Zinc salve"));
    const QString sent = sentToPanel();
    EXPECT_TRUE(sent.contains(QStringLiteral("<ID>%1</ID>").arg(zincSalve))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("<Make>50</Make>"))) << sent.toStdString();
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Velmoran Control Panel: Current Formula")));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(PatientsView, MakeTellsWhyNothingCanBeMade)
{
    start();
    execSql(ctx.openDB(),
            QStringLiteral("INSERT INTO RXs (LogID, PatientID, rxs_Date) VALUES (?, ?, '2025-01-01 00:00:00')"),
            {handLog, smith});
    cmd("cmdFirst");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* told;
    };
    const Case cases[] = {
        {"no prescriptions", [&] { cmd("cmdNext"); }, "No prescriptions"},
        {"none selected", [&] { cmd("cmdFirst"); }, "You must select a prescription."},
        {"a log without a formula", [&] { view->grdRXs->selectRow(2); }, "Formula not found."},
        {"a formula deleted since",
         [&] {
             execSql(ctx.openDB(), QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {hydro});
             view->grdRXs->selectRow(0);
         },
         "Formula not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        prompter.shown.clear();
        cmd("cmdMake");
        EXPECT_EQ(prompter.texts(), QStringList({QLatin1String(c.told)}));
        EXPECT_EQ(main->currentView(), int(ViewPatients));
        EXPECT_TRUE(view->Listener());
    }
    EXPECT_TRUE(makeDialogs.quantityPresets.empty());
    EXPECT_TRUE(sentToPanel().isEmpty());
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
    const qint64 added = one(QStringLiteral("SELECT MAX(RXsID) FROM RXs")).toLongLong();
    EXPECT_EQ(one(QStringLiteral("SELECT rxs_Date FROM RXs WHERE RXsID = ?"), {added}).toString(),
              QStringLiteral("2025-06-02 00:00:00"));
    EXPECT_EQ(rows(), std::vector<qint64>({added, hydroRX, zincRX}));
    // The fields typed so far were saved with it; the view is still editing.
    EXPECT_EQ(one(QStringLiteral("SELECT pat_City FROM Patient WHERE PatientID = ?"), {smith}).toString(),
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
    EXPECT_EQ(one(QStringLiteral("SELECT pat_City || pat_FName FROM Patient WHERE PatientID = ?"), {smith}).toString(),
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
        return one(QStringLiteral("SELECT %1 FROM RXs WHERE RXsID = ?").arg(QLatin1String(column)), {hydroRX});
    };
    EXPECT_EQ(stored("rxs_Price").toLongLong(), 175000);
    EXPECT_EQ(stored("rxs_QTY").toDouble(), 45.0);
    EXPECT_EQ(stored("rxs_Date").toString(), QStringLiteral("2025-05-21 00:00:00"));
    EXPECT_EQ(one(QStringLiteral("SELECT log_Name FROM Log WHERE LogID = ?"), {hydroLog}).toString(),
              QStringLiteral("Hydro cream"));

    // A consultation note typed in the grid and left open is written by Save.
    main->resize(1000, 640);
    main->show();
    view->tabPatient->setCurrentIndex(1);
    const QModelIndex consult = cell(1, "rxs_Consult");
    view->grdRXs->setCurrentIndex(consult);
    view->grdRXs->edit(consult);
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Apply thinly"));
    cmd("cmdSave");
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(one(QStringLiteral("SELECT rxs_Consult FROM RXs WHERE RXsID = ?"), {zincRX}).toString(),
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
        main->clickTool(QStringLiteral("MainBar"), QStringLiteral("cmdCancel"));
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
    EXPECT_EQ(one(QStringLiteral("SELECT pat_FName || '|' || pat_BDay FROM Patient WHERE PatientID = ?"), {smith}),
              QStringLiteral("Jon|1950-01-05 00:00:00"));
    EXPECT_EQ(view->txtpat_FName->text(), QStringLiteral("Jon"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Velmoran Control Panel: Patients  :  Smith, Jon"));
    // An emptied birth date box is no birth date.
    cmd("cmdEdit");
    view->txtpat_BDay->clear();
    cmd("cmdSave");
    EXPECT_TRUE(one(QStringLiteral("SELECT pat_BDay FROM Patient WHERE PatientID = ?"), {smith}).isNull());
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(PatientsView, ANewPatientWithAPrescriptionIsRemovedWhollyByCancel)
{
    start();
    view->tabPatient->setCurrentIndex(1);
    main->show();
    cmd("cmdNew");
    EXPECT_EQ(count("Patient"), 4);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(view->tabPatient->currentIndex(), 0);
    EXPECT_EQ(main->focusWidget(), view->txtpat_FName);
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("  (Edit)")));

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
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Velmoran Control Panel: Patients  :  "));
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

TEST_F(PatientsView, KeysBeyondSixteenBits)
{
    start(true, [](AppContext& boot) {
        for (const char* table : {"Patient", "RXs", "Log", "Formula", "Chemical"})
            execSql(boot.openDB(), QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, 70000)"),
                    {QLatin1String(table)});
    });
    ASSERT_GT(smith, 70000);
    ASSERT_GT(zincSalve, 70000);
    EXPECT_EQ(view->keySet(), std::vector<qint64>({smith, smyth, taylor}));
    cmd("cmdLast");
    EXPECT_EQ(view->patient().PatientID, taylor);
    cmd("cmdEdit");
    dialogs.inputAnswers = {QStringLiteral("Zinc")};
    view->cmdAddRX->click();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_GT(rows()[0], 70000);
    EXPECT_EQ(grid().display(0, 0), QString::number(rows()[0]));
    cmd("cmdSave");

    makeDialogs.quantityAnswers = {{30, false}};
    view->grdRXs->selectRow(0);
    cmd("cmdMake");
    EXPECT_TRUE(sentToPanel().contains(QStringLiteral("<ID>%1</ID>").arg(zincSalve)));
    tool(QStringLiteral("FormBar"), QStringLiteral("cmdPatients"));
    EXPECT_EQ(view->patient().PatientID, taylor);
    cmd("cmdEdit");
    view->grdRXs->selectRow(0);
    prompter.answers = {MsgResult::Yes};
    view->cmdDeleteRX->click();
    EXPECT_EQ(count("RXs", "PatientID = ?", {taylor}), 0);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(PatientsView, LabelsAndReportCommandsReachTheView)
{
    start();
    reports::PrintFlags& flags = main->reportServices().printFlags();
    cmd("cmdNext");  // Smyth: no prescriptions
    flags.g_LabelPrintCancelled = false;
    tool(QStringLiteral("mnuPrint"), QStringLiteral("mnuLabel"));
    EXPECT_EQ(prompter.texts(), QStringList({"No records"}));
    EXPECT_TRUE(flags.g_LabelPrintCancelled);

    cmd("cmdFirst");
    prompter.shown.clear();
    tool(QStringLiteral("mnuExport"), QStringLiteral("mnuLabelx"));
    EXPECT_EQ(prompter.texts(), QStringList({"You must select a prescription."}));
    view->grdRXs->selectRow(1);
    prompter.shown.clear();
    flags.g_LabelPrintCancelled = false;
    // The labels of the selected prescription, from the position chosen.
    labels->answers = {labelsAt(4, 2)};
    tool(QStringLiteral("mnuPrint"), QStringLiteral("mnuLabel"));
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_TRUE(reportTexts(*presenter->previews[0].report).join(QLatin1Char('|')).contains(QStringLiteral("Zinc")));
    // The prescription report of the patient over a period that holds his
    // prescriptions.
    dateRanges.answers = {DateRangeAnswer::ok(QDate(2025, 1, 1), QDate(2025, 12, 31))};
    tool(QStringLiteral("mnuPrint"), QStringLiteral("mnuReport"));
    ASSERT_EQ(presenter->previews.size(), 2u);
    EXPECT_TRUE(reportTexts(*presenter->previews[1].report).join(QLatin1Char('|')).contains(QStringLiteral("Smith")));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(flags.g_LabelPrintCancelled);
    EXPECT_EQ(view->grdRXs->selectedKey(), zincRX);  // the refresh after a command keeps the selection
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(PatientsView, NoPatientsViewWhileTheSettingIsOff)
{
    start(false);
    EXPECT_EQ(main->view(ViewPatients), nullptr);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(makeRecordView(ctx, ViewPatients, *main), nullptr);
    EXPECT_FALSE(offered("cmdPatients"));
    EXPECT_FALSE(main->ActiveBar().tool(QStringLiteral("mnuForms"), QStringLiteral("mnuPatients")).enabled());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A screen reader reads a grid's headers and cells as showing, each at its
// place on the screen, only while the grid is shown: the grids of the views
// and pages that are not shown read as not there, with no position.
TEST_F(PatientsView, AScreenReaderSeesOnlyTheGridsThatAreShown)
{
    start();
    main->resize(1000, 640);
    main->show();
    view->tabPatient->setCurrentIndex(1);
    auto* formulas = dynamic_cast<frmFormula*>(main->view(ViewFormulas));
    auto* current = dynamic_cast<frmCurrFormula*>(main->view(ViewCurrent));
    ASSERT_NE(formulas, nullptr);
    ASSERT_NE(current, nullptr);

    // Every child of the grid (corner, headers, cells) as it reads.
    auto children = [](RecordGrid* grid) {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        EXPECT_NE(table, nullptr);
        std::vector<QAccessibleInterface*> all;
        for (int i = 0; table && i < table->childCount(); ++i)
            all.push_back(table->child(i));
        return all;
    };
    auto expectHidden = [&](RecordGrid* grid, const char* which) {
        SCOPED_TRACE(which);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->state().invisible);
        EXPECT_TRUE(table->rect().isEmpty());
        EXPECT_EQ(table->childAt(main->geometry().center().x(), main->geometry().center().y()), nullptr);
        const std::vector<QAccessibleInterface*> all = children(grid);
        ASSERT_GT(all.size(), size_t(1));  // the corner and at least the column headers
        for (QAccessibleInterface* child : all) {
            SCOPED_TRACE(child->text(QAccessible::Name).toStdString());
            EXPECT_TRUE(child->isValid());
            EXPECT_TRUE(child->state().invisible);
            EXPECT_TRUE(child->state().offscreen);
            EXPECT_TRUE(child->rect().isEmpty());
        }
    };
    expectHidden(formulas->grdIngredients, "Formulas view");
    expectHidden(current->grdIngredients, "Current Formula view");

    // The prescriptions shown: their headers and cells are where they show.
    ASSERT_EQ(grid().rowCount(), 2);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view->grdRXs);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->state().invisible);
    const QAccessibleTableInterface* t = table->tableInterface();
    ASSERT_NE(t, nullptr);
    QAccessibleInterface* header = table->child(1);
    QAccessibleInterface* first = t->cellAt(0, 0);
    for (QAccessibleInterface* shown : {header, first}) {
        SCOPED_TRACE(shown->text(QAccessible::Name).toStdString());
        EXPECT_FALSE(shown->state().invisible);
        EXPECT_FALSE(shown->state().offscreen);
        EXPECT_FALSE(shown->rect().isEmpty());
        EXPECT_TRUE(table->rect().contains(shown->rect().center()));
    }
    const QPoint inFirst = first->rect().center();
    EXPECT_EQ(table->childAt(inFirst.x(), inFirst.y()), first);

    // The page with the patient's address: the prescriptions are not shown.
    view->tabPatient->setCurrentIndex(0);
    expectHidden(view->grdRXs, "another page");
}

TEST_F(PatientsView, PictureOfTheViewWithPrescriptions)
{
    start();
    main->resize(1100, 640);
    main->show();
    view->tabPatient->setCurrentIndex(1);
    view->grdRXs->selectRow(1);
    QApplication::processEvents();
    main->grab().save(QStringLiteral(SCREENSHOT_DIR "/patients-view.png"));
    view->tabPatient->setCurrentIndex(0);
    cmd("cmdEdit");
    QApplication::processEvents();
    main->grab().save(QStringLiteral(SCREENSHOT_DIR "/patients-view-patient.png"));
    EXPECT_TRUE(view->isVisible());
}

// On a screen of 1280 x 800 the main window opens maximised; beside the mixer
// panel the prescriptions grid shares its width among its columns and does
// not scroll sideways (build/main-window-1280x800.png).
TEST_F(PatientsView, OnA1280By800ScreenTheWindowFitsAndTheGridDoesNotScrollSideways)
{
    realPanel = true;
    start();
    // Texts as long as a pharmacy writes them.
    execSql(ctx.openDB(),
            QStringLiteral("UPDATE RXs SET rxs_Consult = 'Apply a thin layer twice daily; keep away from the eyes', "
                           "rxs_Doctor = 'Dr. Margaret Hollingsworth-Smythe' WHERE RXsID = ?"),
            {hydroRX});
    execSql(ctx.openDB(),
            QStringLiteral("UPDATE Log SET log_Name = 'Hydrocortisone and zinc oxide cream', "
                           "log_Strength = '1% / 10%' WHERE LogID = ?"),
            {hydroLog});
    cmd("cmdFirst");
    const QRect screen(0, 0, 1280, 800);
    placeMainWindow(*main, screen);
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    EXPECT_LE(main->minimumSizeHint().width(), screen.width());
    EXPECT_LE(main->minimumSizeHint().height(), screen.height());
    // What the window manager makes of a maximised window on that screen.
    main->setWindowState(Qt::WindowNoState);
    main->setGeometry(screen);
    main->show();
    view->tabPatient->setCurrentIndex(1);
    view->grdRXs->selectRow(0);
    QApplication::processEvents();
    EXPECT_EQ(main->size(), screen.size());
    RecordGrid& g = *view->grdRXs;
    EXPECT_FALSE(g.horizontalScrollBar()->isVisible());
    int width = 0;
    for (int c = 0; c < g.horizontalHeader()->count(); ++c) {
        EXPECT_GE(g.columnWidth(c), g.horizontalHeader()->minimumSectionSize()) << c;
        width += g.columnWidth(c);
    }
    EXPECT_EQ(width, g.viewport()->width());
    main->grab().save(QStringLiteral(SCREENSHOT_DIR "/main-window-1280x800.png"));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A price or quantity typed into the prescriptions grid is read as the
// user's locale writes numbers; one that is not a number there, or is below
// 0, is told and the cell keeps what is stored.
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
    };
    start();
    main->resize(1000, 640);
    main->show();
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
        EXPECT_EQ(one(QStringLiteral("SELECT %1 FROM RXs WHERE RXsID = ?").arg(QLatin1String(c.column)), {hydroRX}),
                  c.stored);
    }
    cmd("cmdSave");
}
