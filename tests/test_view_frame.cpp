// What the record views share: locking by control name, the toolbar table of
// every view and the order in which each view browses its table; and the
// tests' own guard that a test presses only a tool the table offers.
#include "database.h"
#include "lock_rules.h"
#include "shell_fixture.h"
#include "toolbar_states.h"
#include "view_controls.h"
#include "view_factory.h"
#include "view_test_host.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <gtest/gtest-spi.h>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// A table view that exposes the property the "grd" rule sets.
class Grid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool AllowUpdate READ allowUpdate WRITE setAllowUpdate)
public:
    using QTableView::QTableView;
    bool allowUpdate() const { return m_allow; }
    void setAllowUpdate(bool on) { m_allow = on; }

private:
    bool m_allow = true;
};

struct Controls {
    QWidget window;
    QLineEdit* txtName = add<QLineEdit>("txtfrm_Name");
    QLineEdit* inner = add<QLineEdit>("mytxtBox");    // "txt" anywhere
    QLineEdit* capital = add<QLineEdit>("Txtother");  // "Txt" is not "txt"
    PickBox* cboType = add<PickBox>("cbofrm_Type");
    Grid* grdLines = add<Grid>("grdIngredients");
    QSpinBox* updSpeed = add<QSpinBox>("updMixRPM");
    QPushButton* cmdAdd = add<QPushButton>("cmdAdd");
    QSpinBox* updTxt = add<QSpinBox>("updtxtQty");  // "txt" comes before "upd"
    QPushButton* lbl = add<QPushButton>("lblName");

    template <class W>
    W* add(const char* name)
    {
        auto* w = new W(&window);
        w->setObjectName(QLatin1String(name));
        return w;
    }
};

}  // namespace

TEST(LockRules, TheFirstRuleThatMatchesTheNameDecides)
{
    struct Case {
        const char* view;
        LockRules rules;
        bool cbo, grd, upd, cmd;  // whether the row applies
    };
    const Case cases[] = {
        {"Formulas", {txtRule(), cboRule(), grdRule(), cmdRule()}, true, true, true, true},
        {"Chemicals", {txtRule(), cboRule()}, true, false, false, false},
        {"Logs", {txtRule(), cboRule(), grdRule()}, true, true, false, false},
        {"Patients",
         {txtRule(), cboRule(), grdRule(), {{QStringLiteral("cmd")}, "Enabled", false}},
         true,
         true,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        Controls f;
        applyLock(&f.window, c.rules, true);
        EXPECT_TRUE(f.txtName->isReadOnly());
        EXPECT_TRUE(f.inner->isReadOnly());
        EXPECT_FALSE(f.capital->isReadOnly());
        EXPECT_EQ(f.cboType->isLocked(), c.cbo);
        EXPECT_EQ(f.grdLines->allowUpdate(), !c.grd);
        EXPECT_EQ(f.updSpeed->isEnabled(), !c.upd);
        EXPECT_EQ(f.cmdAdd->isEnabled(), !c.cmd);
        EXPECT_TRUE(f.updTxt->isReadOnly());
        EXPECT_TRUE(f.updTxt->isEnabled());
        EXPECT_TRUE(f.lbl->isEnabled());

        applyLock(&f.window, c.rules, false);
        EXPECT_FALSE(f.txtName->isReadOnly());
        EXPECT_FALSE(f.cboType->isLocked());
        EXPECT_TRUE(f.grdLines->allowUpdate());
        EXPECT_TRUE(f.updSpeed->isEnabled());
        EXPECT_TRUE(f.cmdAdd->isEnabled());
    }
}

TEST(LockRules, AControlWithoutThePropertyIsAnError)
{
    QWidget window;
    auto* label = new QWidget(&window);
    label->setObjectName(QStringLiteral("cboPlainWidget"));
    EXPECT_THROW(applyLock(&window, {cboRule()}, true), NumberedError);
}

namespace {

// The toolbar table, written out as the matrix of the views' tables: for each
// tool, a string of 15 flags (Formulas, Chemicals, Logs, Patients, Current
// Formula; each empty, browse, edit).  The Current Formula view's table is
// fixed: the same in every state.
struct Row {
    QStringList tools;
    const char* flags;
};

const Row kMatrix[] = {
    {{"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "cmdEdit", "cmdDelete"}, "010 010 010 010 000"},
    {{"cmdSearch", "txtSearch", "cmdPrint", "cmdExport"}, "010 010 010 010 111"},
    {{"cmdNew"}, "110 110 000 110 000"},
    {{"cmdSave", "cmdCancel"}, "001 001 001 001 000"},
    {{"cmdCopy"}, "010 000 000 000 000"},
    {{"cmdMake"}, "010 000 000 010 000"},
    {{"mnuWorksheet", "mnuWorksheetx"}, "011 000 000 000 111"},
    {{"mnuFormulaLog", "mnuFormulaLogx"}, "000 000 011 000 000"},
    {{"mnuLabel", "mnuLabelx"}, "000 000 011 011 000"},
    {{"mnuReport", "mnuReportx"}, "000 011 011 011 000"},
    {{"mnuJarReport", "mnuJarReportx"}, "000 000 011 000 000"},
};

}  // namespace

TEST(ToolbarStates, EveryViewStateAndToolFollowsTheTable)
{
    const ViewKind views[] = {ViewKind::Formulas, ViewKind::Chemicals, ViewKind::Logs, ViewKind::Patients,
                              ViewKind::CurrentFormula};
    const ToolState states[] = {ToolState::Empty, ToolState::Browse, ToolState::Edit};
    int covered = 0;
    for (const Row& row : kMatrix) {
        const QString flags = QString::fromLatin1(row.flags).remove(QLatin1Char(' '));
        for (const QString& tool : row.tools) {
            for (int v = 0; v < 5; ++v) {
                for (int s = 0; s < 3; ++s) {
                    EXPECT_EQ(toolAvailable(views[v], states[s], tool), flags[v * 3 + s] == QLatin1Char('1'))
                        << tool.toStdString() << " view " << v << " state " << s;
                }
            }
            ++covered;
        }
    }
    EXPECT_EQ(covered, 25);
    EXPECT_EQ(governedTools().size(), 25u);
}

TEST(ToolbarStates, TheStateComesFromTheEmptyAndLockedFlags)
{
    // empty, locked -> state, per view.
    EXPECT_EQ(toolState(ViewKind::Formulas, true, false), ToolState::Empty);
    EXPECT_EQ(toolState(ViewKind::Logs, true, false), ToolState::Empty);
    EXPECT_EQ(toolState(ViewKind::Chemicals, true, false), ToolState::Edit);
    EXPECT_EQ(toolState(ViewKind::Patients, true, false), ToolState::Edit);
    for (ViewKind v : {ViewKind::Formulas, ViewKind::Chemicals, ViewKind::Logs, ViewKind::Patients}) {
        EXPECT_EQ(toolState(v, true, true), ToolState::Empty);
        EXPECT_EQ(toolState(v, false, true), ToolState::Browse);
        EXPECT_EQ(toolState(v, false, false), ToolState::Edit);
    }
}

TEST_F(ShellFixture, TheTableSetsTheSharedToolsAndNothingElse)
{
    prepare();
    frmMain& w = started();
    ToolBands& bands = w.ActiveBar();
    bands.tool(QStringLiteral("MainBar"), QStringLiteral("cmdOptions")).setEnabled(false);
    applyToolTable(bands, ViewKind::Formulas, false, false);  // editing a formula
    EXPECT_FALSE(bands.tool(QStringLiteral("MainBar"), QStringLiteral("cmdPrint")).enabled());
    // The same report stays reachable through File, Print.
    EXPECT_TRUE(bands.tool(QStringLiteral("mnuPrint"), QStringLiteral("mnuWorksheet")).enabled());
    EXPECT_TRUE(bands.tool(QStringLiteral("mnuFile"), QStringLiteral("mnuPrint")).enabled());
    EXPECT_FALSE(bands.tool(QStringLiteral("MainBar"), QStringLiteral("cmdOptions")).enabled());
    EXPECT_FALSE(bands.tool(QStringLiteral("txtSearch")).lineEdit()->isEnabled());
}

// A test presses a tool as the user does, so a test that presses a tool the
// user is not offered fails there, and the command is not routed: in the
// main window and on the views' test host alike.  An offered tool passes.
TEST_F(ShellFixture, ATestThatPressesAToolTheUserIsNotOfferedFails)
{
    prepare();
    frmMain& w = started();
    w.ActiveBar().setToolEnabled(QStringLiteral("MainBar"), QStringLiteral("cmdSave"), false);
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdSave"));
        pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdNext"));
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    const std::string said = failures.GetTestPartResult(0).message();
    EXPECT_NE(said.find("MainBar/cmdSave is not available"), std::string::npos) << said;
    EXPECT_EQ(journal, QStringList({"Formulas:cmdNext|"}));
}

TEST(ViewTestHostGuard, ATestThatPressesAToolTheTableMadeUnavailableFails)
{
    struct Listener : CommandListener {
        void m_frmMain_btnClick(const QString& strKey, const QString&) override { heard << strKey; }
        QStringList heard;
    } listener;
    ViewTestHost host;
    host.bus().subscribe(&listener);
    applyToolTable(host, ViewKind::Chemicals, false, true);  // browsing: Save is not offered
    EXPECT_NONFATAL_FAILURE(host.press(QStringLiteral("cmdSave")), "pressed the unavailable tool cmdSave");
    host.press(QStringLiteral("cmdEdit"));
    EXPECT_EQ(listener.heard, QStringList({QStringLiteral("cmdEdit")}));
    host.bus().unsubscribe(&listener);
}

// Every indexed column falls as the key rises, so a key set read in the
// order of any index (lots, NDCs, phone numbers, names) comes out backwards.
// Each view browses its table in key order, the Formulas view by name with
// equal names in key order.
TEST_F(ShellFixture, EveryViewBrowsesInItsOwnOrderWhateverTheIndexesSay)
{
    prepare([](clsOptions& o) { o.setShowPatients(1); },
            [](AppContext& boot) {
                const QSqlDatabase db = boot.openDB();
                const char* const rows[][3] = {{"Zinc", "9", "Z9"}, {"Mint", "5", "M5"}, {"Aloe", "1", "A1"}};
                for (const auto& r : rows) {
                    const QVariantList v = {QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2])};
                    execSql(db,
                            QStringLiteral("INSERT INTO Chemical (chm_Name, chm_NDC, chm_Lot, chm_GUID) "
                                           "VALUES (?, ?, ?, ?)"),
                            {v[0], v[1], v[2], v[0]});
                    execSql(db,
                            QStringLiteral("INSERT INTO Log (log_Name, log_NDC, log_Lot, log_Date) "
                                           "VALUES (?, ?, ?, '2024-03-0' || ? || ' 10:00:00')"),
                            {v[0], v[1], v[2], v[1]});
                    execSql(db,
                            QStringLiteral("INSERT INTO Patient (pat_LName, pat_FName, pat_Phone) VALUES (?, ?, ?)"),
                            {v[0], v[2], v[1]});
                }
                // Two formulas of one name, the later with the smaller NDC.
                for (const char* const f : {"Zinc|9", "Aloe|5", "Aloe|1"}) {
                    const QStringList parts = QString::fromLatin1(f).split(QLatin1Char('|'));
                    execSql(db,
                            QStringLiteral("INSERT INTO Formula (frm_Name, frm_NDC, frm_Desc, frm_GUID) "
                                           "VALUES (?, ?, ?, ?)"),
                            {parts[0], parts[1], parts[1], f});
                }
            });
    viewFactory = [this](ViewNumber n, frmMain& m) { return makeRecordView(ctx, n, m); };
    started();

    const struct {
        const char* tool;
        const char* box;
        QStringList browsed;
    } views[] = {
        {"cmdFormulas", "txtfrm_Desc", {"5", "1", "9"}},
        {"cmdChemicals", "txtchm_Name", {"Zinc", "Mint", "Aloe"}},
        {"cmdLogs", "txtlog_Name", {"Zinc", "Mint", "Aloe"}},
        {"cmdPatients", "txtpat_LName", {"Zinc", "Mint", "Aloe"}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.tool);
        pressTool(*main, QStringLiteral("FormBar"), QLatin1String(v.tool));
        auto* box = main->view(main->currentView())->window()->findChild<QLineEdit*>(QLatin1String(v.box));
        ASSERT_NE(box, nullptr);
        QStringList browsed;
        pressTool(*main, QStringLiteral("MainBar"), QStringLiteral("cmdFirst"));
        for (int i = 0; i < 3; ++i) {
            browsed << box->text();
            pressTool(*main, QStringLiteral("MainBar"), QStringLiteral("cmdNext"));
        }
        EXPECT_EQ(browsed, v.browsed);
        pressTool(*main, QStringLiteral("MainBar"), QStringLiteral("cmdLast"));
        EXPECT_EQ(box->text(), v.browsed.last());
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

#include "test_view_frame.moc"
