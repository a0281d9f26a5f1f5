// Benchmark of the command exchange over a real serial port: the simulated
// mixer serves a pseudo-terminal at the line speed of the mixer (10 bits a
// byte at 19200 baud) and the link talks to it through the termios port.
// For each command it prints the exchange time against the wire time of
// frame and reply, and the processor time the link used while it waited.
//
// Not a test: run it by hand, on a quiet machine.
//     build/bin/bench_link [repetitions]
#include "mix_program.h"
#include "pty_link.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <time.h>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

constexpr double kByteTime = 10.0 / 19200.0;
constexpr double kDelay = 0.005;  // the simulated mixer's own delay before it answers

double threadCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Row {
    const char* name;
    std::int32_t command;
    Bytes data;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    MixerSim::Timing timing;
    timing.byteTime = kByteTime;
    timing.replyDelay = kDelay;
    PtyLink pty(8, timing);
    clsComm* link = pty.link.get();
    if (!link->startVelmoran(8)) {
        std::fprintf(stderr, "the link did not start\n");
        return 1;
    }
    const double gap = link->quietGap();

    const Row rows[] = {
        {"cStatus", cStatus, {}},
        {"cStatus2", cStatus2, {}},
        {"cMotorStatus", cMotorStatus, {}},
        {"cReadVersion", cReadVersion, {}},
        {"cSelectPreSet", cSelectPreSet, {3, 5, 0}},
        {"cReadLastID", cReadLastID, {}},
        {"cGetProgram", cGetProgram, {}},
        {"cSetProgram", cSetProgram, encodeProgram(2, 1, {{25, 50, 60, 0}, {30, 100, 120, 0}})},
    };

    std::printf("19200 baud, %.2f ms a byte; mixer delay %.1f ms; quiet gap after a reply %.2f ms; %d runs each\n",
                kByteTime * 1e3, kDelay * 1e3, gap * 1e3, repetitions);
    std::printf("%-14s %6s %9s %11s %11s %11s %8s %9s\n", "command", "bytes", "wire ms", "exchange ms",
                "target ms", "less gap", "cpu ms", "cpu %");
    bool allMet = true;
    for (const Row& row : rows) {
        std::vector<double> wall;
        double cpuTotal = 0.0, wallTotal = 0.0;
        std::size_t bytes = 0;
        for (int i = 0; i < repetitions; ++i) {
            QElapsedTimer timer;
            const double cpu0 = threadCpu();
            timer.start();
            const bool ok = link->SendCommand(row.command, 0, row.data.empty() ? nullptr : &row.data);
            const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            cpuTotal += threadCpu() - cpu0;
            wallTotal += seconds;
            if (!ok) {
                std::fprintf(stderr, "%s was not answered\n", row.name);
                return 1;
            }
            wall.push_back(seconds);
            bytes = (row.data.empty() ? 2 : row.data.size() + 2)
                + pty.server.withSim([](MixerSim& s) { return s.lastReplySize; });
        }
        std::sort(wall.begin(), wall.end());
        const double median = wall[wall.size() / 2];
        const double wire = static_cast<double>(bytes) * kByteTime;
        const double target = 1.1 * wire + kDelay;
        const bool met = median - gap <= target;
        allMet = allMet && met;
        std::printf("%-14s %6zu %9.2f %11.2f %11.2f %11.2f %8.3f %8.2f%% %s\n", row.name, bytes, wire * 1e3,
                    median * 1e3, target * 1e3, (median - gap) * 1e3, cpuTotal / repetitions * 1e3,
                    100.0 * cpuTotal / wallTotal, met ? "" : "(over)");
    }

    // Waits with nothing coming: a silent mixer (the reply time-out) and a
    // CTS wait that no change ends (the event loop sleeps).
    pty.server.withSim([](MixerSim& s) { s.addFault(Fault::Silent); });
    link->setStatus(enFreespin);
    struct Wait {
        const char* name;
        std::function<void()> run;
    };
    const Wait waits[] = {
        {"reply wait, silent mixer (1 s)", [&] { link->SendCommand(cStatus2); }},
        {"CTS wait, no change (1 s)", [&] { link->waitforCTS(1, 1); }},
    };
    for (const Wait& w : waits) {
        QElapsedTimer timer;
        const double cpu0 = threadCpu();
        timer.start();
        w.run();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const double cpu = threadCpu() - cpu0;
        std::printf("%-34s %8.1f ms, cpu %.3f ms = %.3f%%\n", w.name, seconds * 1e3, cpu * 1e3,
                    100.0 * cpu / seconds);
    }
    pty.server.withSim([](MixerSim& s) { s.clearFaults(); });
    link->release();
    std::printf("exchange less the quiet gap within 1.1 x wire time + mixer delay: %s\n", allMet ? "yes" : "no");
    return 0;
}
