// Benchmark of the command exchange over a real serial port: the simulated
// mixer serves a pseudo-terminal at the line speed of the mixer (10 bits a
// byte at 19200 baud) and the link talks to it through the termios port.
// For each command it prints the exchange time against the wire time of
// frame and reply, and the processor time the link used while it waited.
// Then the cost of the command log in service mode: one exchange with a log
// of 20,000 records against the same exchange with service mode off.
//
// Not a test: run it by hand, on a quiet machine.
//     build/bin/bench_link [repetitions]
#include "frames.h"
#include "mix_program.h"
#include "pty_link.h"
#include "xml_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <time.h>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

constexpr double kByteTime = 10.0 / 19200.0;
constexpr double kDelay = 0.005;  // the simulated mixer's own delay before it answers
constexpr int kLogRecords = 20000;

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

// Median wall time and mean processor time of `runs` calls, in seconds.
struct Timing {
    double median = 0.0;
    double cpu = 0.0;
    double wallTotal = 0.0;
};

Timing measure(int runs, const std::function<bool()>& once)
{
    std::vector<double> wall;
    double cpuTotal = 0.0;
    Timing t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpu0 = threadCpu();
        timer.start();
        if (!once()) {
            std::fprintf(stderr, "a command was not answered\n");
            std::exit(1);
        }
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        cpuTotal += threadCpu() - cpu0;
        t.wallTotal += seconds;
        wall.push_back(seconds);
    }
    std::sort(wall.begin(), wall.end());
    t.median = wall[wall.size() / 2];
    t.cpu = cpuTotal / runs;
    return t;
}

}  // namespace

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
        {"cGetDataSet1", cGetDataSet1, {}},
        {"cReadVersion", cReadVersion, {}},
        {"cReadLastID", cReadLastID, {}},
        {"cGetProgram", cGetProgram, {}},
        {"cSelectPreSet", cSelectPreSet, {3, 5, 0}},
        {"cSetProgram", cSetProgram, encodeProgram(2, 1, {{25, 50, 60, 0}, {30, 100, 120, 0}})},
    };

    std::printf("19200 baud, %.2f ms a byte; mixer delay %.1f ms; quiet gap after a reply of open length %.2f ms; "
                "%d runs each\n",
                kByteTime * 1e3, kDelay * 1e3, gap * 1e3, repetitions);
    std::printf("%-14s %6s %9s %11s %11s %-10s %11s %8s %9s\n", "command", "bytes", "wire ms", "exchange ms",
                "target ms", "taken", "less gap", "cpu ms", "cpu %");
    bool allMet = true;
    for (const Row& row : rows) {
        const Timing t = measure(repetitions, [&] {
            return link->SendCommand(row.command, 0, row.data.empty() ? nullptr : &row.data);
        });
        const std::size_t bytes = (row.data.empty() ? 2 : row.data.size() + 2)
                                  + pty.server.withSim([](MixerSim& s) { return s.lastReplySize; });
        const double wire = static_cast<double>(bytes) * kByteTime;
        const double target = 1.1 * wire + kDelay;
        const bool fixed = fixedReplyLength(row.command) != 0;
        // Replies of a fixed length must meet the target as they are; the
        // others are shown less the quiet gap they wait for.
        const double compared = fixed ? t.median : t.median - gap;
        const bool met = compared <= target;
        if (fixed)
            allMet = allMet && met;
        std::printf("%-14s %6zu %9.2f %11.2f %11.2f %-10s %11s %8.3f %8.2f%% %s\n", row.name, bytes, wire * 1e3,
                    t.median * 1e3, target * 1e3, fixed ? "at once" : "after gap",
                    fixed ? "" : qPrintable(QString::number((t.median - gap) * 1e3, 'f', 2)), t.cpu * 1e3,
                    100.0 * t.cpu * repetitions / t.wallTotal, met ? "" : "(over)");
    }
    std::printf("exchange of every reply of fixed length within 1.1 x wire time + mixer delay: %s\n",
                allMet ? "yes" : "no");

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
        std::printf("%-34s %8.1f ms, cpu %.3f ms = %.3f%%\n", w.name, seconds * 1e3, cpu * 1e3, 100.0 * cpu / seconds);
    }
    pty.server.withSim([](MixerSim& s) { s.clearFaults(); });
    link->setStatus(enPreProgram);

    // The command log in service mode: every frame and every read of a reply
    // adds a record to commanddoc.xml.
    std::printf("\ncommand log in service mode, one cStatus exchange (median of %d; records of the exchange "
                "included):\n",
                repetitions);
    auto statusExchange = [&] { return link->SendCommand(cStatus); };
    DialogueLog& log = link->dialogueLog();
    const QString logFile = log.commandPath();
    const Bytes reply{0x06, 0xA1, 0x10, 0xB1};
    const ExchangeView view{cStatus, enMixing, &reply};
    auto oneRecord = [&] {
        log.DecodeBuffer(reply, false, false, view);
        return true;
    };
    auto report = [&](const char* what) {
        const Timing exchange = measure(repetitions, statusExchange);
        const Timing record = measure(repetitions, oneRecord);
        std::printf("  %-40s exchange %6.2f ms (cpu %.3f ms); one more record %.3f ms\n", what, exchange.median * 1e3,
                    exchange.cpu * 1e3, record.median * 1e3);
        return exchange.median;
    };
    pty.state.g_Admin = false;
    const Timing off = measure(repetitions, statusExchange);
    std::printf("  %-40s exchange %6.2f ms (cpu %.3f ms)\n", "service mode off", off.median * 1e3, off.cpu * 1e3);
    pty.state.g_Admin = true;
    log.CreateCommandDoc();
    report("service mode on, new log");
    while (std::distance(log.commandDoc().document_element().begin(), log.commandDoc().document_element().end())
           < kLogRecords)
        log.DecodeBuffer(reply, false, false, view);
    const double on = report(qPrintable(QStringLiteral("service mode on, %1 records (%2 MB)")
                                            .arg(kLogRecords)
                                            .arg(static_cast<double>(QFileInfo(logFile).size()) / 1e6, 0, 'f', 1)));
    const Timing whole = measure(5, [&] { return saveXmlAtomically(log.commandDoc(), logFile); });
    std::printf("  %-40s %6.2f ms (what every record cost before)\n", "the whole log written once", whole.median * 1e3);
    std::printf("  service mode adds %.2f ms to an exchange after %d records\n", (on - off.median) * 1e3, kLogRecords);

    link->release();
    return 0;
}
