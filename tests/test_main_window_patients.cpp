// The Patients view in the main window: the road from a prescription to the
// Current Formula view and the mixer panel (the recording stand-in), the
// setting that leaves the view out, what a screen reader sees of the grids
// of every view, and the window on a small screen.
#include "database.h"
#include "frm_curr_formula.h"
#include "frm_formula.h"
#include "frm_patient.h"
#include "frm_velmoran.h"
#include "patients_view_fixture.h"
#include "record_grid.h"
#include "shell_fixture.h"
#include "view_factory.h"
#include "window_placement.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <functional>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

struct PatientsInMainWindow : ShellFixture, PatientsSample {
    // Starts the program with every record view over the sample, the
    // Patients view selected unless the settings leave it out; `before`
    // runs first (to move the keys on).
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
                seed(boot);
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
    qint64 count(const char* table, const char* where = "1", const QVariantList& values = {})
    {
        QSqlQuery q =
            execSql(ctx.openDB(),
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(table), QLatin1String(where)),
                    values);
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    bool offered(const char* name) { return main->ActiveBar().tool(QLatin1String(name)).enabled(); }
    GridModel& grid() { return prescriptions(*view); }
    std::vector<qint64> rows() { return prescriptionKeys(*view); }
    void select(int selected, int current) { selectPrescription(*view, selected, current); }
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
};

}  // namespace

TEST_F(PatientsInMainWindow, MakeTakesTheSelectedPrescriptionNotTheCurrentRow)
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

TEST_F(PatientsInMainWindow, MakeTellsWhyNothingCanBeMade)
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

TEST_F(PatientsInMainWindow, KeysBeyondSixteenBits)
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

TEST_F(PatientsInMainWindow, NoPatientsViewWhileTheSettingIsOff)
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
// and pages that are not shown read as not there.  Their headers and cells
// still have their rectangles: the reader's bridge gives a position only to
// what had a rectangle when it first met it, so a grid first met while hidden
// (the Current Formula view's, at start-up) must have its parts on screen once
// it is shown.
TEST_F(PatientsInMainWindow, AScreenReaderSeesOnlyTheGridsThatAreShown)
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
            if (child->role() != QAccessible::Pane) {  // the corner has no place of its own
                EXPECT_FALSE(child->rect().isEmpty());
            }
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

    // The Current Formula view, met above while hidden, shown: its column
    // headers are on the screen, inside its grid.
    tool(QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
    QApplication::processEvents();
    ASSERT_TRUE(current->grdIngredients->isVisible());
    QAccessibleInterface* shownTable = QAccessible::queryAccessibleInterface(current->grdIngredients);
    ASSERT_NE(shownTable, nullptr);
    ASSERT_GT(shownTable->childCount(), 1);
    QAccessibleInterface* shownHeader = shownTable->child(1);
    EXPECT_EQ(shownHeader->role(), QAccessible::ColumnHeader);
    EXPECT_FALSE(shownHeader->state().invisible);
    EXPECT_FALSE(shownHeader->state().offscreen);
    EXPECT_TRUE(shownTable->rect().contains(shownHeader->rect().center()));
}

TEST_F(PatientsInMainWindow, PictureOfTheViewWithPrescriptions)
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
TEST_F(PatientsInMainWindow, OnA1280By800ScreenTheWindowFitsAndTheGridDoesNotScrollSideways)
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
