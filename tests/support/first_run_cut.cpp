// A first run of the program that ends at the step given on its command line
// (a number of clsOptions::FirstRunStep) the way a power cut or a kill would:
// at once, with nothing after it run and nothing cleaned up.  It exits with
// kCutShort when it met the step, 0 when the first run went to its end.  The
// program folder comes from $VELMORAN_HOME; the wizard answers language 3.
#include "app_fakes.h"
#include "cls_options.h"
#include "error_reporter.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {
constexpr int kCutShort = 77;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const int stopAt = std::atoi(argv[1]);
    vlm::app::clsOptions::setFirstRunProbe([stopAt](vlm::app::clsOptions::FirstRunStep step) {
        if (static_cast<int>(step) == stopAt) {
            std::fflush(nullptr);
            _exit(kCutShort);
        }
    });

    vlm::ErrorReporter err;
    vlm::test::ScriptedPrompter prompter;
    vlm::test::FakeShellDialogs dialogs;
    dialogs.language = 3;
    vlm::app::AppContext ctx(err, prompter, dialogs);
    ctx.createOptions();
    return err.reports().empty() ? 0 : 1;
}
