/*
 * The program's main window: it builds named bands and tools for the menus, the toolbars and the
 * areas that host windows, runs start-up as a series of guarded steps, sends menu and button
 * clicks through one router, and ends the program when it closes. The constructor fills in any
 * missing Setup parts and calls buildLayout. Form_Load must run after that, since its steps look
 * up bands and tools by name. Each step goes through startUpStep, so a failure is reported and
 * start-up carries on. m_ended is shared by start-up, the router and closing: once it is set,
 * nothing more is routed and the next close is accepted at once.
 */
#include "frm_main.h"
#include "product_name.h"

#include "app_context.h"
#include "cls_language.h"
#include "cls_options.h"
#include "control_host.h"
#include "database_updater.h"
#include "error_reporter.h"
#include "formula_maker.h"
#include "frm_about.h"
#include "frm_report_date.h"
#include "frm_sel_print.h"
#include "frm_starting.h"
#include "frm_velmoran.h"
#include "mix_logger.h"
#include "panel_host.h"
#include "preview_presenter.h"
#include "program_folder.h"
#include "program_make_dialogs.h"
#include "serial_port.h"
#include "service_code.h"
#include "shell_dialogs.h"
#include "tool_pictures.h"
#include "window_placement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSysInfo>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>

#include <signal.h>

#ifndef VELMORAN_VERSION
// Used only when the build does not define a version; the text goes to the error reporter in
// start-up step 4.
#define VELMORAN_VERSION "1.0.0"
#endif

namespace vlm::app {

// Computed once during static initialisation; every translated title below passes it or
// productName() through T() again.
const QString frmMain::kProductName = productName();

namespace {

// One row ties a view number to the five names it needs: its child band under "Forms", its own
// band in the view column, the tool that hosts its window, its title, and its FormBar button.
struct ViewRow {
    // Compared with the ViewNumber values, and used as the index into m_views.
    int number;
    const char* childBand;  // in "Forms"
    // Band in the view column whose tool selectView fills with the view's window.
    const char* viewBand;
    const char* tool;  // the window-hosting tool
    const char* title;
    // Checkable FormBar button that SetCurrentForm presses while this view is current.
    const char* formBarButton;
};

// In the order start-up creates them.
const ViewRow kViews[] = {
    {ViewCurrent, "Current", "CurrentFormula", "frmCurrent", "Current Formula", "cmdCurrent"},
    {ViewFormulas, "Formulas", "Formulas", "frmFormula", "Formulas", "cmdFormulas"},
    {ViewChemicals, "Chemicals", "Chemicals", "frmChemical", "Chemicals", "cmdChemicals"},
    {ViewLogs, "Logs", "Logs", "frmLog", "Logs", "cmdLogs"},
    {ViewPatients, "Patients", "Patients", "frmPatient", "Patients", "cmdPatients"},
};

// Searches the five rows in a line. For a number outside the table it throws NumberedError 5,
// which the caller's try block reports.
const ViewRow& rowOf(int number)
{
    for (const ViewRow& r : kViews) {
        if (r.number == number)
            return r;
    }
    throw NumberedError(5, QStringLiteral("There is no view %1").arg(number));
}

// Turns the UTF-8 names and captions from the static tables into QString.
QString qs(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

// Every Setup part the caller left empty gets a default here. The presenter, the label dialog and
// the date-range factory then move into ReportServices, so those three Setup members are empty
// afterwards. Only registry, controlLibrary, views and makeDialogs are read from m_setup later.
frmMain::frmMain(AppContext& ctx, Setup setup, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_setup(std::move(setup))
{
    if (!m_setup.presenter) {
        reports::PrintDialogs printing;
        // The default print-failure handler: a failed print to a file is told as a file not
        // written, and a failed print to a printer gets a critical box naming the target and the
        // reason.
        printing.tellFailed = [&ctx](const QString& target, bool toFile, const QString& reason) {
            if (toFile) {
                ctx.tellFileNotWritten(target, reason);
                return;
            }
            ctx.message(ctx.T(QStringLiteral("The report could not be printed on:")) + QLatin1Char('\n') + target
                            + QLatin1Char('\n') + reason,
                        MsgButtons::OK, MsgIcon::Critical, ctx.title);
        };
        m_setup.presenter = std::make_unique<reports::PreviewPresenter>(this, std::move(printing));
    }
    if (!m_setup.labelDialog)
        m_setup.labelDialog = std::make_unique<reports::SelPrintDialog>(ctx);
    if (!m_setup.newDateRangeDialog)
        m_setup.newDateRangeDialog = [&ctx] { return std::make_unique<reports::frmReportDate>(ctx); };
    // makeDialogs is a plain pointer. When none is given, the window owns a default in
    // m_ownMakeDialogs, so the pointer stays valid exactly as long as the window.
    if (!m_setup.makeDialogs) {
        m_ownMakeDialogs = std::make_unique<ProgramMakeDialogs>();
        m_setup.makeDialogs = m_ownMakeDialogs.get();
    }
    m_reports = std::make_unique<reports::ReportServices>(std::move(m_setup.presenter), std::move(m_setup.labelDialog),
                                                          std::move(m_setup.newDateRangeDialog));
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProductName);
    // All bands and tools exist once this returns, which Form_Load and translateForm need because
    // they look them up by name.
    buildLayout();
}

// The views and the device window are destroyed first. Then the hooks that capture this window are
// cleared in the context and the catalogue, so nothing calls back into a window that no longer
// exists.
frmMain::~frmMain()
{
    // The views and the device window go before the bands that host them.
    for (auto& v : m_views)
        v.reset();
    m_velmoran.reset();
    // Without this, a database opened after the window is gone would call updateLate on it.
    m_ctx.whenOpened = nullptr;
    // The catalogue outlives the window that tells its failed saves.
    if (m_ctx.gLang)
        m_ctx.gLang->setOnSaveFailed({});
}

// Translates through the catalogue held by the context.
QString frmMain::T(const QString& english) const
{
    return m_ctx.T(english);
}

// --- Layout ---

void frmMain::buildLayout()
{
    // Runs before the first toolPicture call below, so every button is made after the theme is
    // chosen.
    selectIconTheme();

    // The menus.
    Band& mainMenu = m_bands.addBand(QStringLiteral("mnuMain"), BandKind::MenuBar);
    // The main band wraps the window's own menu bar, not a QMenu, so submenu adds its entries to
    // the bar.
    mainMenu.setMenuBar(menuBar());
    mainMenu.setCaption(QStringLiteral("Main Menu"));

    // Each popup band owns a QMenu parented to the window and named after the band.
    auto popup = [this](const QString& name, const QString& caption) -> Band& {
        Band& band = m_bands.addBand(name, BandKind::Popup);
        auto* menu = new QMenu(caption, this);
        menu->setObjectName(name);
        band.setMenu(menu);
        band.setCaption(caption);
        return band;
    };
    // Adds one routed menu entry. The click handler holds a reference to the tool, so it relies on
    // the tool staying at the address addTool returned for as long as the window lives.
    auto item = [this](Band& band, const QString& name, const QString& caption) -> Tool& {
        auto* action = new QAction(caption, this);
        band.menu()->addAction(action);
        Tool& tool = band.addTool(name, action);
        connect(action, &QAction::triggered, this, [this, &tool] { ActiveBar_ToolClick(tool); });
        return tool;
    };
    // Reuses the popup's own menu action, so the same QMenu opens from the parent band, and the
    // caption given here is the text shown in the parent. Nothing is connected: opening a submenu
    // routes no command.
    auto submenu = [](Band& band, const QString& name, Band& opens, const QString& caption) -> Tool& {
        QAction* action = opens.menu()->menuAction();
        action->setText(caption);
        if (band.menu())
            band.menu()->addAction(action);
        else
            band.menuBar()->addAction(action);
        return band.addTool(name, action);
    };

    Band& print = popup(QStringLiteral("mnuPrint"), QStringLiteral("&Print"));
    Band& exportBand = popup(QStringLiteral("mnuExport"), QStringLiteral("&Export"));
    // Each report gets one entry in Print and one in Export. The export names add "x", for example
    // mnuWorksheet and mnuWorksheetx, so the name raised on the bus tells printing from exporting.
    const char* const reports[][2] = {{"mnuWorksheet", "&Worksheet"},
                                      {"mnuReport", "&Report"},
                                      {"mnuLabel", "&Label"},
                                      {"mnuJarReport", "&Jar Report"},
                                      {"mnuFormulaLog", "&Formula Log"}};
    for (size_t i = 0; i < std::size(reports); ++i) {
        // Separators go only between entries, so five reports give four separators in each menu.
        if (i) {
            print.menu()->addSeparator();
            exportBand.menu()->addSeparator();
        }
        item(print, qs(reports[i][0]), qs(reports[i][1]));
        item(exportBand, qs(reports[i][0]) + QLatin1Char('x'), qs(reports[i][1]));
    }

    Band& file = popup(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    // A tool named mnuPrint inside the File band, which opens the band of the same name.
    submenu(file, QStringLiteral("mnuPrint"), print, QStringLiteral("&Print"));
    file.menu()->addSeparator();
    item(file, QStringLiteral("mnuOptions"), QStringLiteral("&Options"));
    file.menu()->addSeparator();
    submenu(file, QStringLiteral("mnuExport"), exportBand, QStringLiteral("E&xport"));
    file.menu()->addSeparator();
    item(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"));

    Band& forms = popup(QStringLiteral("mnuForms"), QStringLiteral("Forms"));
    const char* const formItems[][2] = {{"mnuCurrentFormula", "C&urrent Formula"},
                                        {"mnuFormulas", "&Formulas"},
                                        {"mnuChemicals", "&Chemicals"},
                                        {"mnuLogs", "&Logs"},
                                        {"mnuPatients", "&Patients"}};
    for (size_t i = 0; i < std::size(formItems); ++i) {
        if (i)
            forms.menu()->addSeparator();
        item(forms, qs(formItems[i][0]), qs(formItems[i][1]));
    }

    Band& help = popup(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    item(help, QStringLiteral("mnuUpdate"), QStringLiteral("&Update Velmoran"));
    help.menu()->addSeparator();
    item(help, QStringLiteral("mnuAbout"), QStringLiteral("&About"));

    // The main menu entries are added last, after their menus are filled; the Forms band is shown
    // as "Activities".
    submenu(mainMenu, QStringLiteral("mnuFile"), file, QStringLiteral("&File"));
    submenu(mainMenu, QStringLiteral("mnuActivities"), forms, QStringLiteral("&Activities"));
    submenu(mainMenu, QStringLiteral("mnuHelp"), help, QStringLiteral("&Help"));

    // The toolbars.
    auto toolbar = [this](const QString& name) -> Band& {
        // Each toolbar band wraps a fixed QToolBar named after the band, with 32-pixel pictures.
        Band& band = m_bands.addBand(name, BandKind::Toolbar);
        auto* bar = addToolBar(name);
        bar->setObjectName(name);
        bar->setMovable(false);
        // Pictures large enough to tell apart at a glance.
        bar->setIconSize(QSize(32, 32));
        band.setToolBar(bar);
        return band;
    };
    // The picture is looked up by tool name, and the tip is both the action's text and the tool's
    // tooltip.
    auto button = [this](Band& band, const QString& name, const QString& tip) -> Tool& {
        auto* action = new QAction(toolPicture(name), tip, this);
        band.toolBar()->addAction(action);
        Tool& tool = band.addTool(name, action);
        tool.setToolTip(tip);
        connect(action, &QAction::triggered, this, [this, &tool] { ActiveBar_ToolClick(tool); });
        return tool;
    };
    // The action carries the popup's menu, and InstantPopup makes a click open that menu at once.
    // The tool itself gets no click connection: the commands come from the menu entries, which are
    // routed through item.
    auto dropDown = [this](Band& band, const QString& name, const QString& tip, Band& opens) -> Tool& {
        auto* action = new QAction(toolPicture(name), tip, this);
        action->setMenu(opens.menu());
        band.toolBar()->addAction(action);
        if (auto* b = qobject_cast<QToolButton*>(band.toolBar()->widgetForAction(action)))
            b->setPopupMode(QToolButton::InstantPopup);
        Tool& tool = band.addTool(name, action);
        tool.setToolTip(tip);
        return tool;
    };

    Band& formBar = toolbar(QStringLiteral("FormBar"));
    // Text shows under each picture, so the five view switches read as labelled buttons.
    formBar.toolBar()->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const char* const switches[][2] = {{"cmdCurrent", "Current Formula"},
                                       {"cmdFormulas", "Formulas"},
                                       {"cmdChemicals", "Chemicals"},
                                       {"cmdLogs", "Logs"},
                                       {"cmdPatients", "Patients"}};
    for (size_t i = 0; i < std::size(switches); ++i) {
        if (i)
            formBar.toolBar()->addSeparator();
        Tool& t = button(formBar, qs(switches[i][0]), qs(switches[i][1]));
        // Checkable so that the button can show a pressed state while its view is current.
        t.action()->setCheckable(true);
    }

    // Places MainBar on a new row below FormBar.
    addToolBarBreak();
    Band& mainBar = toolbar(QStringLiteral("MainBar"));
    button(mainBar, QStringLiteral("cmdFirst"), QStringLiteral("First Record"));
    button(mainBar, QStringLiteral("cmdPrevious"), QStringLiteral("Previous Record"));
    button(mainBar, QStringLiteral("cmdNext"), QStringLiteral("Next Record"));
    button(mainBar, QStringLiteral("cmdLast"), QStringLiteral("Last Record"));
    mainBar.toolBar()->addSeparator();
    button(mainBar, QStringLiteral("cmdMake"), QStringLiteral("&Make Formula"));
    mainBar.toolBar()->addSeparator();
    button(mainBar, QStringLiteral("cmdNew"), QStringLiteral("New Record"));
    button(mainBar, QStringLiteral("cmdEdit"), QStringLiteral("Edit Record"));
    button(mainBar, QStringLiteral("cmdSave"), QStringLiteral("Save Record"));
    button(mainBar, QStringLiteral("cmdCopy"), QStringLiteral("Copy Record"));
    button(mainBar, QStringLiteral("cmdCancel"), QStringLiteral("Cancel Edit"));
    button(mainBar, QStringLiteral("cmdDelete"), QStringLiteral("Delete Record"));
    mainBar.toolBar()->addSeparator();
    dropDown(mainBar, QStringLiteral("cmdPrint"), QStringLiteral("Print"), print);
    mainBar.toolBar()->addSeparator();
    button(mainBar, QStringLiteral("cmdSearch"), QStringLiteral("Find"));
    {
        // The search box is a widget action held by the txtSearch tool. cmdSearch and
        // ActiveBar_ToolKeyPress read its text through that tool.
        auto* edit = new QLineEdit(this);
        edit->setAccessibleName(QStringLiteral("Search"));
        edit->setMaximumWidth(200);
        QAction* action = mainBar.toolBar()->addWidget(edit);
        Tool& tool = mainBar.addTool(QStringLiteral("txtSearch"), action);
        tool.setLineEdit(edit);
        connect(edit, &QLineEdit::returnPressed, this, [this, &tool] {
            // 13 is the carriage-return code, the only key ActiveBar_ToolKeyPress acts on, so
            // pressing Return searches as if the key had been typed.
            int key = 13;
            ActiveBar_ToolKeyPress(tool, key);
        });
    }
    mainBar.toolBar()->addSeparator();
    button(mainBar, QStringLiteral("cmdOptions"), QStringLiteral("&Options"));
    mainBar.toolBar()->addSeparator();
    dropDown(mainBar, QStringLiteral("cmdExport"), QStringLiteral("Export"), exportBand);

    // The window-hosting bands: the device window on the left, the selected
    // view beside it.  "Forms" parks the views until one is selected.
    auto* central = new QWidget(this);
    // Holds two parts side by side: the device window on the left and the view column beside it.
    central->setObjectName(QStringLiteral("centralArea"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    // Each hosting area is a widget with a margin-free vertical layout, so a hosted window fills
    // it.
    auto area = [](QWidget* parent, const QString& name) {
        auto* w = new QWidget(parent);
        w->setObjectName(name);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        return w;
    };
    // Stretch 0 and top alignment keep the device window at its own size. The view column gets
    // stretch 1 and takes the rest of the width.
    Band& velmoran = m_bands.addBand(QStringLiteral("Velmoran"), BandKind::WindowHost);
    velmoran.setCaption(productName());
    velmoran.setArea(area(central, QStringLiteral("Velmoran")));
    row->addWidget(velmoran.area(), 0, Qt::AlignTop);
    // A placeholder action; start-up step 13 puts the device window into this tool.
    velmoran.addTool(QStringLiteral("frmVelmoran"), new QAction(this));

    auto* viewColumn = new QWidget(central);
    auto* column = new QVBoxLayout(viewColumn);
    column->setContentsMargins(0, 0, 0, 0);
    row->addWidget(viewColumn, 1);

    // The Forms area stays hidden. Its child bands only hold the view windows made at start-up.
    Band& formsHost = m_bands.addBand(QStringLiteral("Forms"), BandKind::WindowHost);
    formsHost.setCaption(QStringLiteral("Forms"));
    formsHost.setArea(area(central, QStringLiteral("Forms")));
    formsHost.area()->hide();
    // One child band per view, all sharing the same hidden area.
    for (const ViewRow& r : kViews) {
        Band& child = m_bands.addChildBand(formsHost, qs(r.childBand), BandKind::WindowHost);
        child.setArea(formsHost.area());
        child.addTool(qs(r.tool), new QAction(this));
    }
    // One band per view in the column, each hidden until SetCurrentForm shows the current one.
    for (const ViewRow& r : kViews) {
        Band& band = m_bands.addBand(qs(r.viewBand), BandKind::ViewBand);
        band.setArea(area(viewColumn, qs(r.viewBand)));
        column->addWidget(band.area(), 1);
        band.area()->hide();
        band.addTool(qs(r.tool), new QAction(this));
    }
    setCentralWidget(central);
}

// --- Start-up ---

namespace {

// How often a failure of the language file that waits for a message box to
// close looks again.
constexpr int kLanguageTellRetryMs = 200;

// Whether the lock of the one instance that could not be taken is held by a
// program that still runs.  A lock left by a program that has ended is
// removed by the lock itself, except in a folder that cannot be written.
bool heldByARunningProgram(const QLockFile& lock)
{
    // Any other error, such as a permission error in a folder that cannot be written, counts as
    // not held. Form_Load then treats it as an unwritable folder, not a second instance.
    if (lock.error() != QLockFile::LockFailedError)
        return false;
    qint64 pid = 0;
    QString host;
    QString program;
    if (!lock.getLockInfo(&pid, &host, &program))
        return true;  // an instance that is starting and writing its lock
    if (host != QSysInfo::machineHostName())
        return true;  // a program on another machine sharing the folder
    // Signal 0 only tests whether the process exists. EPERM means it exists but belongs to another
    // user. A pid of 0 or below counts as not running.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

// A std::exception thrown by the step is reported under "frmMain:Form_Load" and start-up goes on
// with the next step. Other exception types are not caught here.
void frmMain::startUpStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:Form_Load"), e);
    }
}

// Deferred to the event loop. While start-up runs it tries again on the next pass; while another
// message box is modal it tries again every 200 ms. The message therefore never opens over another
// box or in the middle of start-up.
void frmMain::tellLanguageNotSaved(const QString& path, const QString& reason)
{
    QTimer::singleShot(0, this, [this, path, reason] {
        // Not inside start-up either, whose starting window lets events
        // through while it paints.
        if (m_startingUp || qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QTimer::singleShot(m_startingUp ? 0 : kLanguageTellRetryMs, this,
                               [this, path, reason] { tellLanguageNotSaved(path, reason); });
            return;
        }
        m_ctx.tellFileNotWritten(path, reason);
    });
}

// Numbered steps run in a fixed order. The lock comes before the database, the settings before
// anything that reads them, the device window before its lists, and the views before the first
// view is selected. A failed step leaves its member unset, and later steps either test for that or
// fail and are reported in turn.
void frmMain::Form_Load()
{
    // Shipped files (the update script, the service code) come first, and
    // the lock of the one instance is taken before anything touches the
    // database.
    ProgramFolder::installShipped();
    // The lock file lives in the program folder, so instances sharing that folder exclude each
    // other.
    m_lock = std::make_unique<QLockFile>(ProgramFolder::filePath(QStringLiteral("velmoran.lock")));
    // A stale time of 0 turns off the age test, so a lock is never taken over merely for being
    // old.
    m_lock->setStaleLockTime(0);
    // tryLock(0) tries once and does not wait.
    const bool onlyInstance = m_lock->tryLock(0);
    // A lock that cannot be made in a folder that cannot be written is no
    // second instance.
    const bool otherInstance = !onlyInstance && heldByARunningProgram(*m_lock);
    // What is wrong with the database is told once in all of start-up.
    AppContext::OpenFailureToldOnce toldOnce(m_ctx);
    // The unique_ptr's deleter sets m_startingUp back to false on every return, including the
    // early one for a second instance.
    m_startingUp = true;
    const std::unique_ptr<bool, void (*)(bool*)> startUpEnds(&m_startingUp, [](bool* on) { *on = false; });

    // 1 and 2: the connection (closed) and the reporter come with the context.
    // 3: the settings.  A second instance does not lay down a first run.
    startUpStep([&] {
        // A second instance creates settings only if options.xml already exists. Later steps check
        // gOptions and fall back to defaults, for example language 0 and an empty store name.
        if (onlyInstance || QFileInfo::exists(ProgramFolder::filePath(QStringLiteral("options.xml"))))
            m_ctx.createOptions();
    });
    // 4: the reporter's properties.
    startUpStep([&] {
        m_ctx.gErr->setProgram(ProgramFolder::path(), kProductName, QStringLiteral(VELMORAN_VERSION));
        QString store, phone;
        if (m_ctx.gOptions) {
            store = m_ctx.gOptions->StoreName();
            phone = m_ctx.gOptions->Phone();
        }
        m_ctx.gErr->setCompany(QString(), store, phone);
    });
    // 5: service mode.
    startUpStep([&] {
        if (m_ctx.gOptions)
            m_serviceMode = isServiceCode(m_ctx.gOptions->Admin(), serviceCode());
    });
    // 6: the catalogue in the configured language.
    startUpStep([&] {
        m_ctx.gLang = std::make_unique<clsLanguage>(LanguageBuild::Program, m_ctx.gErr, ProgramFolder::path());
        m_ctx.gLang->setLanguage(m_ctx.gOptions ? std::int32_t(m_ctx.gOptions->Language()) : 0);
    });
    // One instance only: a second one ends here, before the database; so
    // does a program whose folder cannot be written.
    if (!onlyInstance) {
        // Both cases set m_ended and end the program, so the later steps, the router and closing
        // do nothing more.
        if (otherInstance) {
            m_ctx.message(T(QStringLiteral("Velmoran control panel is already running, only one instance allowed.")),
                          MsgButtons::OK, MsgIcon::Critical, m_ctx.title);
        } else {
            QString text = T(QStringLiteral("The program folder cannot be written:")) + QLatin1Char('\n')
                           + QDir::toNativeSeparators(ProgramFolder::path());
            if (const QString reason = ProgramFolder::writeProblem(); !reason.isEmpty())
                text += QLatin1Char('\n') + reason;
            m_ctx.gErr->report(QStringLiteral("frmMain:Form_Load"), text, QStringLiteral("75"));
            m_ctx.message(text, MsgButtons::OK, MsgIcon::Critical, m_ctx.title);
        }
        m_ended = true;
        m_ctx.endProgram();
        return;
    }
    // The program shows at once that it is starting: the database and a
    // mixer that does not answer can hold it for several seconds.
    startUpStep([&] {
        // If the serial device path cannot be found, the error is reported and the starting window
        // shows just "Mixer port:".
        const QString program = T(kProductName);
        QString port = T(QStringLiteral("Mixer port:"));
        try {
            const int number = m_ctx.gOptions ? m_ctx.gOptions->CommPort() : 0;
            port += QStringLiteral(" COM%1 (%2)").arg(number).arg(QDir::toNativeSeparators(serialDevicePath(number)));
        } catch (const std::exception& e) {
            m_ctx.gErr->report(QStringLiteral("frmMain:Form_Load"), e);
        }
        // This window is destroyed in showEvent once the main window appears; until then,
        // showStartUpStep updates its text.
        m_starting = std::make_unique<frmStarting>(program, port);
        showStartUpStep(T(QStringLiteral("Opening the database...")));
    });
    // The language file: one that cannot be read is told once; a save of it
    // that fails is told from here on.
    startUpStep([&] {
        if (!m_ctx.gLang)
            return;
        // An unreadable file is told at once with its path and the reason; the texts stay in
        // English.
        if (const QString problem = m_ctx.gLang->readError(); !problem.isEmpty()) {
            m_ctx.message(T(QStringLiteral("The language file could not be read, so the texts are shown in English. "
                                           "The file was left as it is:"))
                              + QLatin1Char('\n') + m_ctx.gLang->translationPath() + QLatin1Char('\n') + problem,
                          MsgButtons::OK, MsgIcon::Warning, m_ctx.title);
        }
        // Told from the event loop, not from inside whatever asked for a text.
        m_ctx.gLang->setOnSaveFailed(
            [this](const QString& path, const QString& reason) { tellLanguageNotSaved(path, reason); });
    });
    // 7 to 9: the database version and the update script.  The database
    // may lack columns that the script adds; one that still lacks them
    // afterwards is told and not used.
    {
        // The guard lives only until the closing brace of this block, so it covers just the
        // version read, the update and the late-update hook.
        AppContext::OlderDatabaseAllowed forTheUpdate(m_ctx);
        QString version;
        // If the settings are missing or the read fails, version stays empty.
        startUpStep([&] {
            if (m_ctx.gOptions)
                version = m_ctx.gOptions->DBVersion();
        });
        startUpStep([&] { m_dbUpdater = std::make_unique<DatabaseUpdater>(*m_ctx.gErr); });
        bool opened = false;
        startUpStep([&] {
            if (!m_dbUpdater)
                return;
            // opened records whether the database could be opened now; it decides below whether a
            // late update is needed.
            QSqlDatabase conn = m_ctx.openDB();
            opened = conn.isOpen();
            // When the script reports success, the version as ApplyScript leaves it is stored in
            // the settings.
            if (m_dbUpdater->ApplyScript(conn, ProgramFolder::filePath(QStringLiteral("dbupdate.xml")), version))
                m_ctx.gOptions->setDBVersion(version);
            // Runs whether or not the script succeeded, and tells any problem the updater
            // recorded.
            tellUpdateProblem();
        });
        // A database that could not be opened now (another program holds it)
        // is brought up to date when it is opened later.
        if (m_dbUpdater && !opened)
            m_ctx.whenOpened = [this](QSqlDatabase& db) { updateLate(db); };
    }
    // Start-up stops here if the program was ended while the steps above ran.
    if (m_ended)
        return;
    // 11: the window's texts.
    translateForm();
    // 12: the device window with its control.
    showStartUpStep(T(QStringLiteral("Starting the mixer panel...")));
    startUpStep([&] {
        // The registry is required. If the control's ProgId has no library yet, the library next
        // to the executable, or the one given in Setup, is registered first. Only then is the
        // control made and set up with the store, the port, the language, the speed and the
        // service mode from the settings.
        m_velmoran = std::make_unique<frmVelmoran>(m_ctx, *this);
        ControlRegistry* registry = m_setup.registry;
        if (!registry)
            throw NumberedError(91, QStringLiteral("There is no control registry"));
        const QString progId = QString::fromLatin1(frmVelmoran::kProgId);
        if (registry->libraryFor(progId).isEmpty()) {
            const QString library = m_setup.controlLibrary.isEmpty()
                                        ? QCoreApplication::applicationDirPath() + QStringLiteral("/libvlmctl.so")
                                        : m_setup.controlLibrary;
            QString error;
            registry->setOnSaveFailed(
                [this](const QString& path, const QString& reason) { m_ctx.tellFileNotWritten(path, reason); });
            const bool registered = registry->registerServer(library, &error);
            // The save-failure hook captures this window, so it is set only while registration
            // runs.
            registry->setOnSaveFailed({});  // the registry outlives the window
            if (!registered)
                throw NumberedError(
                    429, QStringLiteral("The control library %1 cannot be registered: %2").arg(library, error));
        }
        m_velmoran->createControl(*registry);
        PanelHost& panel = m_velmoran->ctlVelmoran1();
        panel.setCompanyInfo(m_ctx.gOptions->StoreName(), QString(), m_ctx.gOptions->Phone());
        panel.Init_Control(m_ctx.gOptions->CommPort(), m_ctx.gOptions->Language(), m_ctx.gOptions->OverrideSpeed(),
                           m_ctx.gLang->translationPath(), m_serviceMode);
    });
    // 13: host the device window.
    startUpStep([&] {
        // Puts the device window into the placeholder tool made in buildLayout.
        Tool& tool = m_bands.tool(QStringLiteral("Velmoran"), QStringLiteral("frmVelmoran"));
        tool.setHostedWindow(m_velmoran.get());
        tool.setSecondText(productName());
        tool.setToolTip(QStringLiteral("Velmoran"));
    });
    // 14: the control's lists.
    startUpStep([&] { m_ctx.gFormulaTypes = m_velmoran->ctlVelmoran1().FormulaTypes(); });
    startUpStep([&] { m_ctx.gJarSizes = m_velmoran->ctlVelmoran1().JarSizes(); });
    startUpStep([&] { m_ctx.gTimeIndexs = m_velmoran->ctlVelmoran1().TimeIndexs(); });
    // 15: the record views.  Without a database they say so once for all.
    const bool showPatients = [&] {
        try {
            return m_ctx.gOptions && m_ctx.gOptions->ShowPatients() != 0;
        } catch (const std::exception& e) {
            m_ctx.gErr->report(QStringLiteral("frmMain:Form_Load"), e);
            return false;
        }
    }();
    // When patients are hidden, their m_views slot stays empty. view(ViewPatients) then returns
    // null, and SetCurrentForm uses that to keep the patients band hidden.
    for (const ViewRow& r : kViews) {
        if (r.number == ViewPatients && !showPatients)
            continue;
        startUpStep([&] {
            Tool& tool = m_bands.band(QStringLiteral("Forms")).childBand(qs(r.childBand)).tool(qs(r.tool));
            // Without a views factory, no view windows are made and the tools only get their
            // texts.
            if (m_setup.views)
                m_views[size_t(r.number)] = m_setup.views(ViewNumber(r.number), *this);
            if (HostedView* v = m_views[size_t(r.number)].get())
                tool.setHostedWindow(v->window());
            tool.setSecondText(qs(r.title));
            tool.setToolTip(qs(r.title));
        });
    }
    startUpStep([&] {
        // Turns the patients button and menu entry off together with the view, so neither can
        // select an empty slot.
        m_bands.tool(QStringLiteral("FormBar"), QStringLiteral("cmdPatients")).setEnabled(showPatients);
        m_bands.tool(QStringLiteral("mnuForms"), QStringLiteral("mnuPatients")).setEnabled(showPatients);
    });
    // 16 to 19: listen, open the Formulas view, refresh, switch the panel on.
    startUpStep([&] {
        // The device window is missing if step 12 failed; the error is reported and the listener
        // stays off.
        if (!m_velmoran)
            throw NumberedError(91, QStringLiteral("There is no device window"));
        m_velmoran->setListener(true);
    });
    // Opens the Formulas view through the router, so it runs the same selectView, bus raise and
    // refresh as a user's click.
    startUpStep([&] { clickTool(QStringLiteral("FormBar"), QStringLiteral("cmdFormulas")); });
    refreshForm();
    showStartUpStep(T(QStringLiteral("Trying the mixer...")));
    // Switches the panel on last, after the listener and the first view are in place.
    startUpStep([&] { m_velmoran->ctlVelmoran1().cmdPower_Click(); });
}

// Called through whenOpened for a database that could not be opened at start-up. It repeats the
// update step on that connection and reports failures under "frmMain:openDB".
void frmMain::updateLate(QSqlDatabase& db)
{
    try {
        QString version = m_ctx.gOptions ? m_ctx.gOptions->DBVersion() : QString();
        if (m_dbUpdater
            && m_dbUpdater->ApplyScript(db, ProgramFolder::filePath(QStringLiteral("dbupdate.xml")), version))
            m_ctx.gOptions->setDBVersion(version);
        tellUpdateProblem();
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:openDB"), e);
    }
}

// Does nothing before the starting window exists or after showEvent has destroyed it.
void frmMain::showStartUpStep(const QString& step)
{
    if (m_starting)
        m_starting->setStep(step);
}

// Does nothing unless the updater recorded a problem. If the database location cannot be read, the
// message is shown with an empty path line.
void frmMain::tellUpdateProblem()
{
    if (!m_dbUpdater || m_dbUpdater->problem().isEmpty())
        return;
    QString path;
    try {
        path = QDir::toNativeSeparators(m_ctx.gOptions->DBLocation());
    } catch (const std::exception&) {
    }
    m_ctx.tellOpenFailure(T(QStringLiteral("The database could not be brought up to date:")) + QLatin1Char('\n') + path
                              + QLatin1Char('\n') + m_dbUpdater->problem(),
                          MsgIcon::Warning, m_ctx.title);
}

// --- Menus and toolbars ---

void frmMain::translateForm()
{
    // Every caption and tooltip is passed through T() again. Any exception stops the remaining
    // texts and is reported once.
    try {
        auto tip = [this](const char* band, const char* tool, const char* text) {
            m_bands.tool(qs(band), qs(tool)).setToolTip(T(qs(text)));
        };
        auto caption = [this](const char* band, const char* tool, const char* text) {
            m_bands.tool(qs(band), qs(tool)).setCaption(T(qs(text)));
        };
        auto bandCaption = [this](const char* band, const char* text) {
            m_bands.band(qs(band)).setCaption(T(qs(text)));
        };

        const QString program = T(productName());
        // A placeholder title; selectView replaces it when a view is chosen.
        setWindowTitle(program + QStringLiteral(": ") + T(QStringLiteral("Current Formula")));
        tip("FormBar", "cmdCurrent", "Current Formula");
        tip("FormBar", "cmdFormulas", "Formulas");
        tip("FormBar", "cmdChemicals", "Chemicals");
        tip("FormBar", "cmdLogs", "Logs");
        tip("FormBar", "cmdPatients", "Patients");
        tip("MainBar", "cmdFirst", "First Record");
        tip("MainBar", "cmdPrevious", "Previous Record");
        tip("MainBar", "cmdNext", "Next Record");
        tip("MainBar", "cmdLast", "Last Record");
        tip("MainBar", "cmdEdit", "Edit Record");
        tip("MainBar", "cmdSave", "Save Record");
        tip("MainBar", "cmdCopy", "Copy Record");
        tip("MainBar", "cmdCancel", "Cancel Edit");
        tip("MainBar", "cmdNew", "New Record");
        tip("MainBar", "cmdDelete", "Delete Record");
        tip("MainBar", "cmdSearch", "Find");
        tip("MainBar", "cmdPrint", "Print");
        tip("MainBar", "cmdExport", "Export");
        // The Export names get the same "x" suffix as in buildLayout, so both menus are found by
        // the same table.
        for (const char* band : {"mnuPrint", "mnuExport"}) {
            const QString x = qs(band) == QLatin1String("mnuExport") ? QStringLiteral("x") : QString();
            const std::pair<const char*, const char*> items[] = {{"mnuLabel", "&Label"},
                                                                 {"mnuWorksheet", "&Worksheet"},
                                                                 {"mnuFormulaLog", "&Formula Log"},
                                                                 {"mnuReport", "&Report"},
                                                                 {"mnuJarReport", "&Jar Report"}};
            for (const auto& [tool, text] : items)
                m_bands.tool(qs(band), qs(tool) + x).setCaption(T(qs(text)));
        }
        caption("mnuForms", "mnuCurrentFormula", "C&urrent Formula");
        caption("mnuForms", "mnuFormulas", "&Formulas");
        caption("mnuForms", "mnuChemicals", "&Chemicals");
        caption("mnuForms", "mnuLogs", "&Logs");
        caption("mnuForms", "mnuPatients", "&Patients");
        tip("MainBar", "cmdMake", "&Make Formula");
        tip("MainBar", "cmdOptions", "&Options");
        bandCaption("mnuFile", "&File");
        bandCaption("mnuPrint", "&Print");
        bandCaption("mnuExport", "&Export");
        caption("mnuFile", "mnuPrint", "&Print");
        caption("mnuFile", "mnuOptions", "&Options");
        caption("mnuFile", "mnuExit", "E&xit");
        caption("mnuFile", "mnuExport", "&Export");
        bandCaption("mnuHelp", "&Help");
        caption("mnuHelp", "mnuUpdate", "&Update Velmoran");
        caption("mnuHelp", "mnuAbout", "&About");
        caption("mnuMain", "mnuFile", "&File");
        caption("mnuMain", "mnuHelp", "&Help");
        caption("mnuMain", "mnuActivities", "&Activities");
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:translateForm"), e);
    }
}

// --- The command router ---

void frmMain::clickTool(const QString& band, const QString& tool)
{
    ActiveBar_ToolClick(m_bands.tool(band, tool));
}

// Commands that belong to the window are handled first: exit, about, options and the view
// switches. Every tool name, including those, is then raised on m_bus with its parameter, and the
// window is refreshed. Each of these stages returns early if the program has ended.
void frmMain::ActiveBar_ToolClick(Tool& tool)
{
    if (m_ended)
        return;
    try {
        const QString name = tool.name();
        QString parameter;
        if (name == QLatin1String("cmdSearch")) {
            // Only Find carries a parameter, the search box text; every other name is raised with
            // an empty one.
            parameter = m_bands.tool(QStringLiteral("txtSearch")).text();
        } else if (name == QLatin1String("mnuExit")) {
            // close() runs closeEvent straight away. If the close was refused, routing goes on and
            // mnuExit is still raised on the bus.
            close();
            if (m_ended)
                return;  // the program has ended: nothing more is routed
        } else if (name == QLatin1String("mnuAbout")) {
            // Modal: routing waits until the About box closes.
            frmAbout about(m_ctx, this);
            about.exec();
        } else if (name == QLatin1String("cmdOptions") || name == QLatin1String("mnuOptions")) {
            m_ctx.dialogs->showOptions(m_ctx);
        } else if (name == QLatin1String("cmdCurrent") || name == QLatin1String("mnuCurrentFormula")) {
            selectView(ViewCurrent);
        } else if (name == QLatin1String("cmdFormulas") || name == QLatin1String("mnuFormulas")) {
            selectView(ViewFormulas);
        } else if (name == QLatin1String("cmdChemicals") || name == QLatin1String("mnuChemicals")) {
            selectView(ViewChemicals);
        } else if (name == QLatin1String("cmdLogs") || name == QLatin1String("mnuLogs")) {
            selectView(ViewLogs);
        } else if (name == QLatin1String("cmdPatients") || name == QLatin1String("mnuPatients")) {
            selectView(ViewPatients);
        }
        // A handler on the bus may end the program, so m_ended is checked before and after
        // raising.
        if (m_ended)
            return;
        m_bus.raise(tool.name(), parameter);
        if (m_ended)
            return;
        refreshForm();
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:ActiveBar_ToolClick"), e);
    }
}

// Acts only on Return in the search box. It raises txtSearch with the typed text, then clears the
// box and refreshes unless the program has ended.
void frmMain::ActiveBar_ToolKeyPress(Tool& tool, int& KeyAscii)
{
    if (m_ended)
        return;
    try {
        if (tool.name() != QLatin1String("txtSearch") || KeyAscii != 13)
            return;
        const QString text = m_bands.tool(QStringLiteral("txtSearch")).text();
        m_bus.raise(tool.name(), text);
        if (m_ended)
            return;
        m_bands.tool(QStringLiteral("txtSearch")).setText(QString());
        refreshForm();
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:ActiveBar_ToolKeyPress"), e);
    }
}

// SetCurrentForm runs first and shows the band; the view's window is then put into it. For
// Formulas the title becomes "<program>: Formulas  :  <caption name>". The current-formula view
// gets no caption-name part.
void frmMain::selectView(int number)
{
    SetCurrentForm(number);
    const ViewRow& r = rowOf(number);
    Tool& tool = m_bands.tool(qs(r.viewBand), qs(r.tool));
    HostedView* v = view(number);
    if (v)
        tool.setHostedWindow(v->window());
    tool.setSecondText(qs(r.title));
    tool.setToolTip(qs(r.title));
    tool.setSelected(true);
    QString caption = T(productName());
    caption += QStringLiteral(": ") + T(qs(r.title));
    if (number != ViewCurrent)
        caption += QStringLiteral("  :  ") + (v ? v->captionName() : QString());
    setWindowTitle(caption);
}

// Shows only the band of NewForm; the patients band stays hidden when no patients view was made.
// Only the chosen view listens, and only its FormBar button is pressed. A number outside the table
// hides every band.
void frmMain::SetCurrentForm(int NewForm)
{
    try {
        m_currentView = NewForm;
        const bool showPatients = view(ViewPatients) != nullptr;
        for (const ViewRow& r : kViews)
            m_bands.band(qs(r.viewBand)).setShown(r.number == NewForm && (r.number != ViewPatients || showPatients));
        for (int number : {ViewCurrent, ViewFormulas, ViewChemicals, ViewLogs, ViewPatients}) {
            if (HostedView* v = view(number))
                v->setListener(number == NewForm);
        }
        for (int number : {ViewFormulas, ViewCurrent, ViewChemicals, ViewLogs, ViewPatients}) {
            const ViewRow& r = rowOf(number);
            m_bands.tool(QStringLiteral("FormBar"), qs(r.formBarButton)).setPressed(number == NewForm);
        }
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:SetCurrentForm"), e);
    }
}

// Asks the layout to recompute its sizes, then enables whatever is listening.
void frmMain::refreshForm()
{
    try {
        if (QWidget* c = centralWidget())
            c->updateGeometry();
        enableForm();
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:refreshForm"), e);
    }
}

// Only enables, never disables: the listening view, normally the current one, and the device
// window when it listens.
void frmMain::enableForm()
{
    try {
        for (int number : {ViewFormulas, ViewCurrent, ViewChemicals, ViewLogs, ViewPatients}) {
            if (HostedView* v = view(number); v && v->Listener())
                v->window()->setEnabled(true);
        }
        if (m_velmoran && m_velmoran->Listener())
            m_velmoran->setEnabled(true);
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:enableForm_Error"), e);
    }
}

// Unlike enableForm, this enables every view window that exists and the device window, listening
// or not. Each gets its own try, so one failure does not skip the rest.
void frmMain::Form_Activate()
{
    auto enable = [this](QWidget* w) {
        try {
            if (w)
                w->setEnabled(true);
        } catch (const std::exception& e) {
            m_ctx.gErr->report(QStringLiteral("frmMain:Form_Activate"), e);
        }
    };
    enable(view(ViewCurrent) ? view(ViewCurrent)->window() : nullptr);
    enable(m_velmoran.get());
    for (int number : {ViewFormulas, ViewChemicals, ViewLogs, ViewPatients})
        enable(view(number) ? view(number)->window() : nullptr);
}

// Runs on every show, but after the first one the starting window is already gone.
void frmMain::showEvent(QShowEvent* event)
{
    // The main window is there: the starting window has done its work.
    m_starting.reset();
    QMainWindow::showEvent(event);
}

void frmMain::changeEvent(QEvent* event)
{
    // Only gaining activation runs Form_Activate; losing it does nothing here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QMainWindow::changeEvent(event);
}

// Any number outside m_views, such as -1, gives null instead of an index error.
HostedView* frmMain::view(int number) const
{
    if (number < 0 || number >= int(m_views.size()))
        return nullptr;
    return m_views[size_t(number)].get();
}

FormulaMaker* frmMain::formulaMaker() const
{
    // Null when the current-formula view was not made or is of another type.
    return dynamic_cast<FormulaMaker*>(view(ViewCurrent));
}

MixerPanel* frmMain::mixerPanel() const
{
    return m_velmoran ? &m_velmoran->ctlVelmoran1() : nullptr;
}

MixLogger* frmMain::mixLogger() const
{
    return dynamic_cast<MixLogger*>(view(ViewLogs));
}

// --- Closing ---

bool frmMain::Form_QueryUnload()
{
    bool cancel = true;
    try {
        for (int number : {ViewFormulas, ViewChemicals, ViewLogs, ViewPatients}) {
            if (HostedView* v = view(number); v && v->closeForm() == 2)
                return true;
        }
        if (m_velmoran)
            m_velmoran->closeForm();
        cancel = false;
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:Form_QueryUnload"), e);
    }
    return cancel;
}

// Order matters: m_ended is set before the lock is released and the program ends, so no click
// routed meanwhile runs.
void frmMain::Form_Unload()
{
    // The program ends at once: no window or object runs its own closing
    // steps, nothing more is saved, and nothing is routed any more.
    m_ended = true;
    if (m_lock)
        m_lock->unlock();
    m_ctx.endProgram();
}

// Once the program has ended, a close is accepted without asking. Otherwise the views may refuse
// it. The window's placement is saved before the end, and a failed save is told but does not stop
// the close.
void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_ended) {
        event->accept();
        return;
    }
    if (Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    if (QString error; !rememberPlacement(*this, &error))
        m_ctx.tellFileNotWritten(placementFile(), error);
    Form_Unload();
}

}  // namespace vlm::app
