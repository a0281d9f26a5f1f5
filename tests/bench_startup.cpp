// Benchmark of the program's start-up over the database of a busy pharmacy:
// from the creation of the program-wide objects to the main window shown
// with the mixer panel initialised and switched on (the control library's
// test build, on its simulated mixer).  Printed next to the time a bare
// QMainWindow takes to show, against the target of 1 s.
//
// Not a test: run it by hand, on a quiet machine.
//     build/bin/bench_startup [repetitions]
#include "app_fakes.h"
#include "busy_pharmacy.h"
#include "cls_options.h"
#include "control_host.h"
#include "frm_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vlm;
using namespace vlm::test;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    TempHome home;
    {
        ErrorReporter err;
        ScriptedPrompter prompter;
        FakeShellDialogs dialogs;
        app::AppContext boot(err, prompter, dialogs);
        boot.createOptions();
        QElapsedTimer seeding;
        seeding.start();
        seedBusyPharmacy(boot.openDB());
        std::printf("seeded %d logs, %d formulas, %d chemicals, %d patients in %.1f s\n", kLogs, kFormulas, kChemicals,
                    kPatients, double(seeding.elapsed()) / 1000.0);
    }
    ControlRegistry registry(home.file(QStringLiteral("controls.json")));
    registry.registerServer(QStringLiteral(VLMCTL_SIM_PATH));

    std::vector<double> startUp, bare;
    for (int i = 0; i < runs; ++i) {
        {
            QElapsedTimer t;
            t.start();
            ErrorReporter err;
            ScriptedPrompter prompter;
            FakeShellDialogs dialogs;
            app::AppContext ctx(err, prompter, dialogs);
            app::frmMain::Setup setup;
            setup.registry = &registry;
            app::frmMain window(ctx, std::move(setup));
            window.Form_Load();
            window.show();
            if (!QTest::qWaitForWindowExposed(&window) || window.ended() || !err.reports().empty()) {
                std::fprintf(stderr, "start-up failed: %s\n", qPrintable(err.tags().join(QLatin1Char(','))));
                return 1;
            }
            startUp.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        {
            QElapsedTimer t;
            t.start();
            QMainWindow window;
            window.resize(1100, 720);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                return 1;
            bare.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    // The first run of each also loads the libraries, the fonts and the
    // database file from a cold cache: it is what a user waits for.
    std::printf("%-34s %10s %10s %10s\n", "", "first ms", "median ms", "target ms");
    std::printf("%-34s %10.1f %10.1f %10.0f\n", "start-up to the main window shown", startUp.front(), median(startUp),
                1000.0);
    std::printf("%-34s %10.1f %10.1f\n", "a bare QMainWindow shown", bare.front(), median(bare));
    return 0;
}
