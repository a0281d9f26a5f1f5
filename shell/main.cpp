// The program: the main window's start-up, then the event loop.
#include "app_context.h"
#include "control_host.h"
#include "error_reporter.h"
#include "frm_main.h"
#include "product_name.h"
#include "program_dialogs.h"
#include "view_factory.h"
#include "widget_prompter.h"
#include "window_placement.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QSettings takes its storage place from these two names.
    QApplication::setApplicationName(vlm::programName());
    QApplication::setOrganizationName(vlm::programName());

    vlm::ErrorReporter err;
    vlm::WidgetPrompter prompter;
    vlm::app::ProgramDialogs dialogs;
    vlm::app::AppContext ctx(err, prompter, dialogs);
    // The registry is declared before the window, so it outlives the window, which keeps a pointer
    // to it through setup.
    vlm::ControlRegistry registry;

    vlm::app::frmMain::Setup setup;
    setup.registry = &registry;
    setup.views = [&ctx](vlm::app::ViewNumber number, vlm::app::frmMain& main) {
        return vlm::app::makeRecordView(ctx, number, main);
    };
    vlm::app::frmMain window(ctx, std::move(setup));
    window.Form_Load();
    // Start-up can end the program inside Form_Load; the window is then never shown and the event
    // loop is never entered.
    if (window.ended())
        return 0;
    // The window is placed before show so that it opens where placeMainWindow puts it.
    vlm::app::placeMainWindow(window, window.screen()->availableGeometry());
    window.show();
    return app.exec();
}
