#pragma once

#include "command_bus.h"
#include "date_range_dialog.h"
#include "hosted_view.h"
#include "label_dialog.h"
#include "report_presenter.h"
#include "report_services.h"
#include "tool_bands.h"
#include "view_host.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QLockFile;
class QSqlDatabase;

namespace vlm {
class ControlRegistry;
}

namespace vlm::app {

class AppContext;
class DatabaseUpdater;
class FormulaMaker;
class MixLogger;
class clsFormula;
class frmStarting;
class frmVelmoran;
class MakeDialogs;

// The main window: start-up (Form_Load), the menus, toolbars and the bands
// that host the device window and the record views, the command router that
// passes every tool on as a command to the listening windows, the
// view switch, and the closing steps.  It is the views' host: what they ask
// of it is ViewHost.
class frmMain : public QMainWindow, public ViewHost {
    Q_OBJECT
public:
    // Makes the record view of a number (null: the program has none yet).
    using ViewFactory = std::function<std::unique_ptr<HostedView>(ViewNumber, frmMain&)>;

    struct Setup {
        // The registry that makes the mixer panel control.
        ControlRegistry* registry = nullptr;
        // The control library registered when the registry does not know the
        // panel's ProgID yet; by default libvlmctl.so beside the program.
        QString controlLibrary;
        ViewFactory views;
        // Where reports go; by default preview windows over the main window
        // and spreadsheet files.
        std::unique_ptr<reports::ReportPresenter> presenter;
        // The label dialog of the label sheets; by default frmSelPrint.
        std::unique_ptr<reports::LabelDialog> labelDialog;
        // Makes the date-range dialog of the date-range reports; by default
        // frmReportDate.
        reports::NewDateRangeDialog newDateRangeDialog;
        // The quantity and log-initials dialogs the views ask, which outlive
        // the window; by default frmMake and frmInitials
        // (ProgramMakeDialogs).
        MakeDialogs* makeDialogs = nullptr;
    };

    static const QString kProductName;  // "Velmoran Control Panel"

    frmMain(AppContext& ctx, Setup setup, QWidget* parent = nullptr);
    ~frmMain() override;

    // Start-up, in its fixed order; every failing step is reported and the
    // next one runs.  Afterwards ended() tells whether the program ended
    // (a second instance).
    void Form_Load();
    bool ended() const { return m_ended; }
    bool serviceMode() const { return m_serviceMode; }

    // The command router.
    void ActiveBar_ToolClick(Tool& tool);
    // ActiveBar_ToolClick with the tool of that band, as other windows call it.
    void clickTool(const QString& band, const QString& tool) override;
    void ActiveBar_ToolKeyPress(Tool& tool, int& KeyAscii);
    void SetCurrentForm(int NewForm);
    void enableForm();
    void Form_Activate();
    void translateForm();

    // Closing: the query (true: Cancel, keep running) and the unload, which
    // ends the program.
    bool Form_QueryUnload();
    void Form_Unload();

    AppContext& ctx() const { return m_ctx; }
    int currentView() const { return m_currentView; }

    // ViewHost
    ToolBands& ActiveBar() override { return m_bands; }
    CommandBus& bus() override { return m_bus; }
    // The window's caption.
    void setCaption(const QString& caption) override { setWindowTitle(caption); }
    reports::ReportServices& reportServices() override { return *m_reports; }
    FormulaMaker* formulaMaker() const override;
    // The device window's panel.
    MixerPanel* mixerPanel() const override;
    MakeDialogs& makeDialogs() override { return *m_setup.makeDialogs; }

    // The device window, the view of a number and the Logs view (as the
    // device window logs a mix); null while the window has none.
    frmVelmoran* deviceWindow() const { return m_velmoran.get(); }
    // The window that shows the program starting, until the main window
    // shows itself; null before and after.
    frmStarting* startingWindow() const { return m_starting.get(); }
    HostedView* view(int number) const;
    MixLogger* mixLogger() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void refreshForm();
    void selectView(int number);
    void startUpStep(const std::function<void()>& step);
    // Shows what start-up does now in the starting window.
    void showStartUpStep(const QString& step);
    // The database after the update script: what it could not do is told.
    void tellUpdateProblem();
    // The update script on a database first opened after start-up.
    void updateLate(QSqlDatabase& db);
    // Tells that the language file could not be written, from the event loop
    // and only once no message box is up: it never comes before the message
    // about what the user asked for (an export on a full disk, say).
    void tellLanguageNotSaved(const QString& path, const QString& reason);
    QString T(const QString& english) const;

    AppContext& m_ctx;
    Setup m_setup;
    ToolBands m_bands;
    CommandBus m_bus;
    std::unique_ptr<reports::ReportServices> m_reports;
    std::unique_ptr<MakeDialogs> m_ownMakeDialogs;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<DatabaseUpdater> m_dbUpdater;
    std::unique_ptr<frmVelmoran> m_velmoran;
    std::unique_ptr<frmStarting> m_starting;
    std::array<std::unique_ptr<HostedView>, 5> m_views;
    int m_currentView = ViewFormulas;
    bool m_serviceMode = false;
    bool m_ended = false;
    bool m_startingUp = false;
};

}  // namespace vlm::app
