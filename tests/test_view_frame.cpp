// What the record views share: the controls each view locks, the toolbar
// table of every view, the order in which each view browses its table and
// the rows another workstation adds to a table that was empty; and the
// tests' own guard that a test presses only a tool the table offers.
#include "another_writer.h"
#include "database.h"
#include "error_reporter.h"
#include "frm_chemical.h"
#include "frm_formula.h"
#include "frm_log.h"
#include "frm_patient.h"
#include "held_database.h"
#include "lock_list.h"
#include "record_fixture.h"
#include "record_grid.h"
#include "record_views_fixture.h"
#include "report_samples.h"
#include "told_once.h"
#include "toolbar_states.h"
#include "view_controls.h"
#include "view_test_host.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest-spi.h>

#include <functional>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// A lock property as the lock sets it: the name, else the same name with a
// lower case first letter (Qt's own readOnly).  Enabled is the control's own
// setting, which holds also on a page that is disabled as a whole.
bool lockProperty(const QWidget* control, const char* property)
{
    if (QByteArray(property) == "Enabled")
        return !control->testAttribute(Qt::WA_ForceDisabled);
    QVariant value = control->property(property);
    if (!value.isValid()) {
        QByteArray lower(property);
        lower[0] = char(QChar::toLower(uint(lower[0])));
        value = control->property(lower.constData());
    }
    EXPECT_TRUE(value.isValid()) << property;
    return value.toBool();
}

}  // namespace

// The list decides what is locked: a control's name plays no part.
TEST(LockList, EachListedControlTakesItsPropertyWhateverItsName)
{
    QWidget window;
    auto* box = new QLineEdit(&window);  // no name at all
    auto* memo = named<QPlainTextEdit>(&window, "memo");
    auto* pick = named<PickBox>(&window, "lstKinds");
    auto* grid = named<RecordGrid>(&window, "lines");
    auto* upDown = new QSpinBox(&window);
    auto* button = named<QPushButton>(&window, "btnAdd");
    // Named as locked controls used to be, but not listed.
    auto* txtOther = named<QLineEdit>(&window, "txtOther");
    auto* cboOther = named<PickBox>(&window, "cboOther");
    auto* grdOther = named<RecordGrid>(&window, "grdOther");
    auto* cmdOther = named<QPushButton>(&window, "cmdOther");
    auto* updOther = named<QSpinBox>(&window, "updOther");
    grdOther->setAllowUpdate(true);

    LockList list;
    list.readOnly({box, memo});
    list.locked({pick});
    list.noUpdate({grid});
    list.disabled({upDown, button});
    for (bool lock : {true, false, true, false}) {
        SCOPED_TRACE(lock ? "lock" : "unlock");
        list.apply(lock);
        EXPECT_EQ(box->isReadOnly(), lock);
        EXPECT_EQ(memo->isReadOnly(), lock);
        EXPECT_EQ(pick->isLocked(), lock);
        EXPECT_EQ(grid->allowUpdate(), !lock);
        EXPECT_EQ(upDown->isEnabled(), !lock);
        EXPECT_EQ(button->isEnabled(), !lock);

        EXPECT_FALSE(txtOther->isReadOnly());
        EXPECT_FALSE(cboOther->isLocked());
        EXPECT_TRUE(grdOther->allowUpdate());
        EXPECT_TRUE(cmdOther->isEnabled());
        EXPECT_TRUE(updOther->isEnabled());
    }
}

TEST(LockList, AControlWithoutThePropertyIsAnError)
{
    QWidget window;
    auto* plain = new QWidget(&window);
    LockList list;
    list.readOnly({plain});
    EXPECT_THROW(list.apply(true), NumberedError);
}

namespace {

// Whether the user types into, picks from, edits or presses the widget: a
// box, a list, a grid, an up-down or a button, and not a part of another
// control (the line edit of a list or an up-down, the scroll bars of a grid
// or a memo, the scroll buttons of a tab bar, the buttons of a line edit).
bool isInput(const QWidget* w, const QWidget* view)
{
    for (const QWidget* p = w->parentWidget(); p && p != view; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p)
            || qobject_cast<const QLineEdit*>(p))
            return false;
    }
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QTableView*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w);
}

// The property that locks a control of that kind, and its value when locked:
// boxes read only, pick lists Locked, grids without AllowUpdate, up-downs and
// buttons disabled.
std::pair<QByteArray, bool> lockOf(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return {"ReadOnly", true};
    if (qobject_cast<const PickBox*>(w))
        return {"Locked", true};
    if (qobject_cast<const RecordGrid*>(w))
        return {"AllowUpdate", false};
    return {"Enabled", false};
}

// The four record views on the test host, each over an empty database.
struct RecordViews : RecordFixture {
    // Loads `view`, selects it with its switch `tool` and gives its line box
    // `box`.
    QLineEdit* loadWithBox(RecordView& view, const char* tool, const char* box)
    {
        view.Form_Load();
        host.select(view, QLatin1String(tool));
        auto* found = view.findChild<QLineEdit*>(QLatin1String(box));
        EXPECT_NE(found, nullptr) << box;
        return found;
    }

    ViewTestHost host;
};

}  // namespace

// Every control the user could change is in the view's lock list with the
// property of its kind; lockForm locks each of them and unlockForm opens
// each again, but for the controls that the view keeps locked while editing.
TEST_F(RecordViews, EachViewLocksEveryControlTheUserCanChange)
{
    const struct {
        const char* view;
        std::function<std::unique_ptr<RecordView>()> make;
        QStringList stayLocked;  // by unlockForm
    } views[] = {
        {"Formulas", [&] { return std::make_unique<frmFormula>(ctx, host); }, {"txtfrm_Cost", "txtfrm_AWP"}},
        {"Chemicals", [&] { return std::make_unique<frmChemical>(ctx, host); }, {}},
        {"Logs",
         [&] { return std::make_unique<frmLog>(ctx, host); },
         // Only the initials and the notes are edited.
         {"txtlog_Name", "txtlog_Strength", "txtlog_Quantity", "txtlog_Units", "txtlog_NDC", "txtlog_Lot",
          "txtlog_Date", "txtlog_Cost", "txtlog_AWP", "txtlog_Type", "txtlog_JarSize", "txtlog_PreGrind",
          "txtlog_FreeSpin", "grdIngredients"}},
        {"Patients", [&] { return std::make_unique<frmPatient>(ctx, host); }, {}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        const std::unique_ptr<RecordView> view = v.make();
        view->Form_Load();
        const LockList& list = view->lockList();
        for (const QWidget* w : view->findChildren<QWidget*>()) {
            if (isInput(w, view.get())) {
                EXPECT_NE(list.find(w), nullptr)
                    << w->metaObject()->className() << " " << w->objectName().toStdString();
            }
        }
        for (const LockedControl& c : list.controls()) {
            SCOPED_TRACE(c.control->objectName().toStdString());
            EXPECT_TRUE(view->isAncestorOf(c.control));
            const auto [property, onLock] = lockOf(c.control);
            EXPECT_EQ(QByteArray(c.property), property);
            EXPECT_EQ(c.onLock, onLock);
        }

        view->unlockForm();
        for (const LockedControl& c : list.controls()) {
            const bool stays = v.stayLocked.contains(c.control->objectName());
            EXPECT_EQ(lockProperty(c.control, c.property), stays ? c.onLock : !c.onLock)
                << "unlocked " << c.control->objectName().toStdString();
        }
        view->lockForm();
        for (const LockedControl& c : list.controls()) {
            EXPECT_EQ(lockProperty(c.control, c.property), c.onLock)
                << "locked " << c.control->objectName().toStdString();
        }
    }
}

namespace {

// The toolbar table, written out as the matrix of the views' tables: for each
// tool, a string of 20 flags (Formulas, Chemicals, Logs, Patients, Current
// Formula; each empty, browse, edit, blank).  The blank state is a table with
// rows whose record shown is the blank one (a search that found nothing).
// The Current Formula view's table is fixed: the same in every state.
struct Row {
    QStringList tools;
    const char* flags;
};

const Row kMatrix[] = {
    {{"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"}, "0101 0101 0101 0101 0000"},
    {{"cmdEdit", "cmdDelete"}, "0100 0100 0100 0100 0000"},
    {{"cmdSearch", "txtSearch"}, "0101 0101 0101 0101 1111"},
    {{"cmdPrint", "cmdExport"}, "0100 0100 0100 0100 1111"},
    {{"cmdNew"}, "1101 1101 0000 1101 0000"},
    {{"cmdSave", "cmdCancel"}, "0010 0010 0010 0010 0000"},
    {{"cmdCopy"}, "0100 0000 0000 0000 0000"},
    {{"cmdMake"}, "0100 0000 0000 0100 0000"},
    {{"mnuWorksheet", "mnuWorksheetx"}, "0110 0000 0000 0000 1111"},
    {{"mnuFormulaLog", "mnuFormulaLogx"}, "0000 0000 0110 0000 0000"},
    {{"mnuLabel", "mnuLabelx"}, "0000 0000 0110 0110 0000"},
    {{"mnuReport", "mnuReportx"}, "0000 0111 0110 0110 0000"},
    {{"mnuJarReport", "mnuJarReportx"}, "0000 0000 0110 0000 0000"},
};

}  // namespace

TEST(ToolbarStates, EveryViewStateAndToolFollowsTheTable)
{
    const ViewKind views[] = {ViewKind::Formulas, ViewKind::Chemicals, ViewKind::Logs, ViewKind::Patients,
                              ViewKind::CurrentFormula};
    const ToolState states[] = {ToolState::Empty, ToolState::Browse, ToolState::Edit, ToolState::Blank};
    int covered = 0;
    for (const Row& row : kMatrix) {
        const QString flags = QString::fromLatin1(row.flags).remove(QLatin1Char(' '));
        for (const QString& tool : row.tools) {
            EXPECT_TRUE(isGovernedTool(tool)) << tool.toStdString();
            for (int v = 0; v < 5; ++v) {
                for (int s = 0; s < 4; ++s) {
                    EXPECT_EQ(toolAvailable(views[v], states[s], tool), flags[v * 4 + s] == QLatin1Char('1'))
                        << tool.toStdString() << " view " << v << " state " << s;
                }
            }
            ++covered;
        }
    }
    EXPECT_EQ(covered, 25);
    EXPECT_EQ(governedTools().size(), 25u);
    EXPECT_FALSE(isGovernedTool(QStringLiteral("cmdOptions")));
}

TEST(ToolbarStates, TheStateComesFromTheEmptyLockedAndShownFlags)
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
        // The blank record of a table with rows; an empty table stays empty.
        EXPECT_EQ(toolState(v, false, true, false), ToolState::Blank);
        EXPECT_EQ(toolState(v, true, true, false), ToolState::Empty);
        EXPECT_EQ(toolState(v, false, false, false), ToolState::Edit);
    }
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
TEST_F(RecordViews, EveryViewBrowsesInItsOwnOrderWhateverTheIndexesSay)
{
    const char* const rows[][3] = {{"Zinc", "9", "Z9"}, {"Mint", "5", "M5"}, {"Aloe", "1", "A1"}};
    for (const auto& r : rows) {
        const QVariantList v = {QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2])};
        run(QStringLiteral("INSERT INTO Chemical (chm_Name, chm_NDC, chm_Lot, chm_GUID) VALUES (?, ?, ?, ?)"),
            {v[0], v[1], v[2], v[0]});
        run(QStringLiteral("INSERT INTO Log (log_Name, log_NDC, log_Lot, log_Date) "
                           "VALUES (?, ?, ?, '2024-03-0' || ? || ' 10:00:00')"),
            {v[0], v[1], v[2], v[1]});
        run(QStringLiteral("INSERT INTO Patient (pat_LName, pat_FName, pat_Phone) VALUES (?, ?, ?)"),
            {v[0], v[2], v[1]});
    }
    // Two formulas of one name, the later with the smaller NDC.
    for (const char* const f : {"Zinc|9", "Aloe|5", "Aloe|1"}) {
        const QStringList parts = QString::fromLatin1(f).split(QLatin1Char('|'));
        run(QStringLiteral("INSERT INTO Formula (frm_Name, frm_NDC, frm_Desc, frm_GUID) VALUES (?, ?, ?, ?)"),
            {parts[0], parts[1], parts[1], f});
    }

    const struct {
        const char* tool;
        const char* box;
        std::function<std::unique_ptr<RecordView>()> make;
        QStringList browsed;
    } views[] = {
        {"cmdFormulas", "txtfrm_Desc", [&] { return std::make_unique<frmFormula>(ctx, host); }, {"5", "1", "9"}},
        {"cmdChemicals",
         "txtchm_Name",
         [&] { return std::make_unique<frmChemical>(ctx, host); },
         {"Zinc", "Mint", "Aloe"}},
        {"cmdLogs", "txtlog_Name", [&] { return std::make_unique<frmLog>(ctx, host); }, {"Zinc", "Mint", "Aloe"}},
        {"cmdPatients",
         "txtpat_LName",
         [&] { return std::make_unique<frmPatient>(ctx, host); },
         {"Zinc", "Mint", "Aloe"}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.tool);
        const std::unique_ptr<RecordView> view = v.make();
        QLineEdit* box = loadWithBox(*view, v.tool, v.box);
        ASSERT_NE(box, nullptr);
        QStringList browsed;
        host.press(QStringLiteral("cmdFirst"));
        for (int i = 0; i < 3; ++i) {
            browsed << box->text();
            host.press(QStringLiteral("cmdNext"));
        }
        EXPECT_EQ(browsed, v.browsed);
        host.press(QStringLiteral("cmdLast"));
        EXPECT_EQ(box->text(), v.browsed.last());
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

namespace {

// A record view whose clearForm and record name the test reaches.
template <class View>
struct Clearable : View {
    using View::View;
    static void clear(RecordView& v) { static_cast<Clearable&>(v).clearForm(); }
    static QString name(RecordView& v) { return static_cast<Clearable&>(v).recordName(); }
};

// The text a box shows: a line or a memo.
QString boxText(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

}  // namespace

// Clearing a view (before New, after a delete) empties every box it lists,
// whatever the record showed, and drops the record; the Formulas view keeps
// its record object and gives its boxes their defaults.
TEST_F(RecordViews, ClearingAViewEmptiesEveryBoxItListsAndDropsItsRecord)
{
    ctx.gOptions->setDefCurrency(QStringLiteral("$"));
    const reports::ReportContext lists = reportTestContext();
    ctx.gFormulaTypes = lists.formulaTypes;
    ctx.gJarSizes = lists.jarSizes;
    run(QStringLiteral("INSERT INTO Chemical (chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, "
                       "chm_Form, chm_GUID, chm_Supplier) VALUES ('Zinc', 'g', 'L1', '51', 12500, 20000, 'dry', "
                       "'powder', 'G-Zinc', 'Acme')"));
    run(QStringLiteral("INSERT INTO Formula (frm_Name, frm_Desc, frm_Strength, frm_Units, frm_Instructions, "
                       "frm_Quantity, frm_JarSize, frm_FormType, frm_NDC, frm_GUID) "
                       "VALUES ('Cream A', 'soft', '2%', 'g', 'stir', 30, 4, 5, '0003-1', 'G-A')"));
    run(QStringLiteral("INSERT INTO Log (FormulaID, log_Name, log_Strength, log_Units, log_Quantity, log_JarSize, "
                       "log_FormType, log_NDC, log_Date, log_Lot, log_Initials, log_Verified, log_Cost, log_AWP, "
                       "log_Notes) VALUES (1, 'Cream A', '2%', 'g', 30, 4, 5, '0003-1', '2025-04-30 14:05:00', "
                       "'L7', 'AB', 'CD', 52500, 60000, 'fine')"));
    run(QStringLiteral("INSERT INTO Patient (pat_LName, pat_FName, pat_Address1, pat_Address2, pat_City, pat_State, "
                       "pat_Zip, pat_Country, pat_BDay, pat_Phone, pat_Fax, pat_Notes) VALUES ('Kent', 'Jo', "
                       "'1 Main St', 'Flat 2', 'Springfield', 'IL', '62701', 'US', '1970-01-02 00:00:00', "
                       "'555-1', '555-2', 'no lanolin')"));
    const struct {
        const char* view;
        std::function<std::unique_ptr<RecordView>()> make;
        void (*clear)(RecordView&);
        QString (*name)(RecordView&);
        QString keptName;                  // the record name after clearing
        QHash<QString, QString> defaults;  // boxes cleared to a value
    } views[] = {
        {"Formulas",
         [&] { return std::make_unique<Clearable<frmFormula>>(ctx, host); },
         Clearable<frmFormula>::clear,
         Clearable<frmFormula>::name,
         QStringLiteral("Cream A"),
         {{"txtfrm_Quantity", "0"}, {"txtfrm_Units", "MLS"}, {"txtfrm_Cost", "$ 0.00"}, {"txtfrm_AWP", "$ 0.00"}}},
        {"Chemicals",
         [&] { return std::make_unique<Clearable<frmChemical>>(ctx, host); },
         Clearable<frmChemical>::clear,
         Clearable<frmChemical>::name,
         QString(),
         {{"txtchm_Cost", "$ 0.00"}, {"txtchm_AWP", "$ 0.00"}}},
        {"Logs",
         [&] { return std::make_unique<Clearable<frmLog>>(ctx, host); },
         Clearable<frmLog>::clear,
         Clearable<frmLog>::name,
         QString(),
         {}},
        {"Patients",
         [&] { return std::make_unique<Clearable<frmPatient>>(ctx, host); },
         Clearable<frmPatient>::clear,
         Clearable<frmPatient>::name,
         QString(),
         {}},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        const std::unique_ptr<RecordView> view = v.make();
        view->Form_Load();
        QStringList shown;
        for (const LockedControl& c : view->lockList().controls()) {
            if (!boxText(c.control).isEmpty())
                shown << c.control->objectName();
        }
        EXPECT_GE(shown.size(), 7) << shown.join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(v.name(*view).isEmpty());

        v.clear(*view);
        for (const QString& name : shown) {
            const auto* box = view->findChild<QWidget*>(name);
            EXPECT_EQ(boxText(box), v.defaults.value(name)) << name.toStdString();
        }
        EXPECT_EQ(v.name(*view), v.keptName);
    }
}

namespace {

// Another program changes the database: a connection of its own to the same
// file runs `sql` and closes.
void changedByAnotherProgram(const QString& path, const QString& sql)
{
    const QString name = QStringLiteral("another program");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        execSql(other, sql);
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

// Cancel reads the record again from the database: what another program
// stored after the record was shown replaces both what the view showed and
// what the user typed, in every view.
TEST_F(RecordViews, CancelShowsTheRecordAsStoredNowAlsoWhatAnotherProgramChanged)
{
    run(QStringLiteral("INSERT INTO Formula (frm_Name, frm_Desc, frm_GUID) VALUES ('Cream A', 'soft', 'G-A')"));
    run(QStringLiteral("INSERT INTO Chemical (chm_Name, chm_GUID) VALUES ('Zinc', 'G-Zinc')"));
    run(QStringLiteral("INSERT INTO Log (log_Name, log_Date, log_Initials) "
                       "VALUES ('Cream A', '2025-04-30 14:05:00', 'AB')"));
    run(QStringLiteral("INSERT INTO Patient (pat_LName, pat_FName) VALUES ('Kent', 'Jo')"));
    const struct {
        const char* tool;
        std::function<std::unique_ptr<RecordView>()> make;
        const char* box;
        const char* shown;   // as loaded
        const char* change;  // the other program's
        const char* stored;  // shown after Cancel
    } views[] = {
        {"cmdFormulas", [&] { return std::make_unique<frmFormula>(ctx, host); }, "txtfrm_Desc", "soft",
         "UPDATE Formula SET frm_Desc = 'firm'", "firm"},
        {"cmdChemicals", [&] { return std::make_unique<frmChemical>(ctx, host); }, "txtchm_Name", "Zinc",
         "UPDATE Chemical SET chm_Name = 'Zinc oxide'", "Zinc oxide"},
        {"cmdLogs", [&] { return std::make_unique<frmLog>(ctx, host); }, "txtlog_Initials", "AB",
         "UPDATE Log SET log_Initials = 'CD'", "CD"},
        {"cmdPatients", [&] { return std::make_unique<frmPatient>(ctx, host); }, "txtpat_FName", "Jo",
         "UPDATE Patient SET pat_FName = 'Joanna'", "Joanna"},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.tool);
        const std::unique_ptr<RecordView> view = v.make();
        QLineEdit* box = loadWithBox(*view, v.tool, v.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QLatin1String(v.shown));

        changedByAnotherProgram(ctx.gOptions->DBLocation(), QLatin1String(v.change));
        host.press(QStringLiteral("cmdEdit"));
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("XYZ"));
        EXPECT_EQ(box->text(), QStringLiteral("XYZ"));
        host.press(QStringLiteral("cmdCancel"));

        EXPECT_TRUE(view->formLocked());
        EXPECT_EQ(box->text(), QLatin1String(v.stored));
    }
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

namespace {

// The four record views loaded on one host over empty tables, as on a
// second workstation started before the first mix was logged and the first
// patient added.
struct EmptyAtStartUp : RecordViewsFixture {
    void SetUp() override
    {
        for (ViewNumber n : kViews)
            load(n);
    }
    static constexpr ViewNumber kViews[] = {ViewFormulas, ViewChemicals, ViewLogs, ViewPatients};
    static ViewKind kindOf(ViewNumber n)
    {
        switch (n) {
        case ViewFormulas: return ViewKind::Formulas;
        case ViewChemicals: return ViewKind::Chemicals;
        case ViewLogs: return ViewKind::Logs;
        case ViewPatients: return ViewKind::Patients;
        case ViewCurrent: break;
        }
        return ViewKind::CurrentFormula;
    }
    // The name of the record a view shows, as its boxes and the caption show
    // it, with the number of keys the view browses.
    QString shown(ViewNumber n)
    {
        QString name;
        switch (n) {
        case ViewFormulas: name = view<frmFormula>(n)->txtfrm_Name->text(); break;
        case ViewChemicals: name = view<frmChemical>(n)->txtchm_Name->text(); break;
        case ViewLogs: name = view<frmLog>(n)->txtlog_Name->text(); break;
        case ViewPatients: name = view<frmPatient>(n)->txtpat_LName->text(); break;
        case ViewCurrent: break;
        }
        if (!host.caption.contains(name))
            name += QStringLiteral(", caption ") + host.caption;
        return name + QStringLiteral(" of ") + QString::number(views[n]->keySet().size());
    }
    // The tools the toolbar offers that the view's empty state does not, and
    // those it does not offer that the state does.
    QStringList unlikeTheEmptyState(ViewNumber n)
    {
        QStringList unlike;
        for (const GovernedTool& t : governedTools()) {
            const QString tool = QLatin1String(t.tool);
            if (host.enabled(tool) != toolAvailable(kindOf(n), ToolState::Empty, tool))
                unlike << tool;
        }
        return unlike;
    }
};

}  // namespace

// A view whose table was empty reads its keys again when it is chosen and
// before a record command (a search): the rows another workstation has added since show with
// the tools to browse and search them, in every view, also in a view that was
// listening while they were added.  A view whose table is still empty stays
// as it was, with the empty state's tools, and nothing is told.
TEST_F(EmptyAtStartUp, AViewFindsTheRowsAnotherWorkstationAddedWhenChosenAndBySearch)
{
    for (ViewNumber n : kViews) {
        select(n);
        EXPECT_EQ(shown(n), QStringLiteral(" of 0")) << switchOf(n);
        EXPECT_EQ(unlikeTheEmptyState(n), QStringList()) << switchOf(n);
    }
    // The Patients view listening, another workstation logs the first mix
    // and adds the first patient.
    AnotherWriter other(ctx.gOptions->DBLocation());
    EXPECT_EQ(other.run(QStringLiteral("INSERT INTO Log (log_Name, log_Lot, log_Date) "
                                       "VALUES ('Zinc salve', 'L-1', '2025-05-20 10:00:00')")),
              QString());
    EXPECT_EQ(other.run(QStringLiteral("INSERT INTO Patient (pat_LName, pat_FName) VALUES ('Kent', 'Jo')")), QString());
    // A search that reaches the listening view reads its keys first.
    host.bus().raise(QStringLiteral("txtSearch"), QStringLiteral("kent"));
    EXPECT_EQ(shown(ViewPatients), QStringLiteral("Kent of 1"));
    const struct {
        ViewNumber view;
        const char* shown;  // when chosen
        const char* added;  // then added by the other workstation, and searched
        const char* found;
    } cases[] = {
        // Still empty: as before.
        {ViewFormulas, " of 0", nullptr, nullptr},
        {ViewChemicals, " of 0", nullptr, nullptr},
        {ViewLogs, "Zinc salve of 1",
         "INSERT INTO Log (log_Name, log_Lot, log_Date) VALUES ('Urea cream', 'L-2', '2025-05-21 10:00:00')",
         "Urea cream of 1"},
        {ViewPatients, "Kent of 1", "INSERT INTO Patient (pat_LName, pat_FName) VALUES ('Moe', 'Bob')", "Moe of 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(switchOf(c.view));
        select(c.view);
        EXPECT_EQ(shown(c.view), QLatin1String(c.shown));
        if (!c.added) {
            EXPECT_EQ(unlikeTheEmptyState(c.view), QStringList());
            continue;
        }
        EXPECT_FALSE(views[c.view]->isEmpty());
        for (const char* tool : {"cmdFirst", "cmdNext", "cmdSearch", "txtSearch", "cmdEdit"})
            EXPECT_TRUE(host.enabled(QLatin1String(tool))) << tool;
        // A row added after the view was chosen is found by a search.
        EXPECT_EQ(other.run(QLatin1String(c.added)), QString());
        const QString found = QLatin1String(c.found);
        host.press(QStringLiteral("txtSearch"), found.section(QLatin1Char(' '), 0, 0).toLower());
        EXPECT_EQ(shown(c.view), found);
    }
    // The first formula and chemical: found when their views are chosen.
    EXPECT_EQ(other.run(QStringLiteral("INSERT INTO Formula (frm_Name, frm_Quantity, frm_GUID) "
                                       "VALUES ('Zinc salve', 100, 'G-1')")),
              QString());
    EXPECT_EQ(other.run(QStringLiteral("INSERT INTO Chemical (chm_Name, chm_GUID) VALUES ('Zinc oxide', 'G-2')")),
              QString());
    select(ViewFormulas);
    EXPECT_EQ(shown(ViewFormulas), QStringLiteral("Zinc salve of 1"));
    EXPECT_TRUE(host.enabled(QStringLiteral("cmdMake")));
    select(ViewChemicals);
    EXPECT_EQ(shown(ViewChemicals), QStringLiteral("Zinc oxide of 1"));
    host.press(QStringLiteral("cmdNext"));
    EXPECT_EQ(shown(ViewChemicals), QStringLiteral("Zinc oxide of 1"));
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// An empty view chosen while another program holds the database says so
// once and stays as it was (nothing is taken as read: the table may hold rows
// another workstation added); chosen again once the database is free, it
// shows the rows added meanwhile.
TEST_F(EmptyAtStartUp, AViewChosenWhileTheDatabaseIsHeldShowsTheRowsOnceItIsFree)
{
    AnotherWriter other(ctx.gOptions->DBLocation());
    EXPECT_EQ(other.run(QStringLiteral("INSERT INTO Log (log_Name, log_Lot, log_Date) "
                                       "VALUES ('Zinc salve', 'L-1', '2025-05-20 10:00:00')")),
              QString());
    {
        HeldDatabase held(ctx.gOptions->DBLocation(), ctx.openDB());
        select(ViewLogs);
        EXPECT_EQ(shown(ViewLogs), QStringLiteral(" of 0"));
        EXPECT_EQ(unlikeTheEmptyState(ViewLogs), QStringList());
    }
    expectToldOnce(prompter, "The record could not be read.", "The database is busy: another program is using it.");
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("frmLog:getData")});  // in the error log
    prompter.shown.clear();
    select(ViewLogs);
    EXPECT_EQ(shown(ViewLogs), QStringLiteral("Zinc salve of 1"));
    EXPECT_TRUE(host.enabled(QStringLiteral("txtSearch")));
}
