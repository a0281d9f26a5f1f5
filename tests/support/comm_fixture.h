#pragma once

// A link on the simulated mixer: everything a test of clsComm needs, on a
// manual clock that starts at 10:00:00.

#include "cls_comm.h"
#include "error_reporter.h"
#include "fakes.h"
#include "mix_times.h"
#include "mixer_sim.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vlm::test {

// The English formula type and jar size lists, as the control fills them.
inline void fillFormulaLists(ctl::ControlState& state)
{
    const char* types[] = {"Combination Mix", "Emulsion +", "Emulsion", "Normal", "Suspension < 2%",
                           "Suspension > 2%", "Gel",        "Paste",    "Powder", "Manual"};
    const char* sizes[] = {"Combination Mix", "15 ml",  "20 ml",  "30 ml",  "50 ml",
                           "100 ml",          "200 ml", "300 ml", "500 ml", "1000 ml"};
    for (int i = 0; i < 10; ++i) {
        state.g_FormulaTypes[i] = QString::fromLatin1(types[i]);
        state.g_JarSizes[i] = QString::fromLatin1(sizes[i]);
    }
}

// Records the link's events as text, in order: "functionStatus(0,1)".
class EventLog : public ctl::CommListener {
public:
    QStringList events;
    ctl::XmlDoc lastDoc;
    int mixDones = 0;
    // Runs after each event is recorded.
    std::function<void(const QString&)> onEvent;

    void shaftStatus(bool e) override { add(QStringLiteral("shaftStatus(%1)").arg(int(e))); }
    void machineStatus(bool m, double p) override
    {
        add(QStringLiteral("machineStatus(%1,%2)").arg(int(m)).arg(p, 0, 'g', 6));
    }
    void data1Loaded(bool l) override { add(QStringLiteral("data1Loaded(%1)").arg(int(l))); }
    void data2Loaded(bool l) override { add(QStringLiteral("data2Loaded(%1)").arg(int(l))); }
    void timerStatus(bool a) override { add(QStringLiteral("timerStatus(%1)").arg(int(a))); }
    void functionStatus(bool a, bool s) override
    {
        add(QStringLiteral("functionStatus(%1,%2)").arg(int(a)).arg(int(s)));
    }
    void mixDone(const ctl::XmlDoc& doc) override
    {
        lastDoc = doc;
        ++mixDones;
        add(doc ? QStringLiteral("mixDone(doc)") : QStringLiteral("mixDone(none)"));
    }
    void deviceMalfunction() override { add(QStringLiteral("deviceMalfunction")); }

private:
    void add(const QString& e)
    {
        events << e;
        if (onEvent)
            onEvent(e);
    }
};

// The simulated mixer on a manual clock, and a control state wired to it:
// everything the link and the device model need besides themselves.
struct SimBench {
    SimBench() : clock(36000.0), pump(sim, clock)
    {
        state.g_Err = &err;
        state.clock = &clock;
        state.prompter = &prompter;
        state.pump = &pump;
        state.folder = home.path();
        state.portFactory = [this] {
            auto made = std::make_unique<SimPort>(sim, clock);
            port = made.get();
            return std::unique_ptr<SerialPort>(std::move(made));
        };
        state.fillNameTables();
        ctl::BuildTimeIndexs(state);
        fillFormulaLists(state);
    }

    ~SimBench()
    {
        // Ports closed by the link are deleted by the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The commands the mixer received after the first `skip`.
    std::vector<int> commandsFrom(std::size_t skip) const
    {
        const std::vector<int> all = sim.commands();
        return std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(std::min(skip, all.size())), all.end());
    }

    TempHome home;
    ErrorReporter err;
    ManualClock clock;
    MixerSim sim;
    SimPump pump;
    ScriptedPrompter prompter;
    // Links and device models share the ownership of the state.
    std::shared_ptr<ctl::ControlState> sharedState = std::make_shared<ctl::ControlState>();
    ctl::ControlState& state = *sharedState;
    SimPort* port = nullptr;  // the last port a link made
};

class CommFixture : public ::testing::Test, protected SimBench {
protected:
    CommFixture() { comm = ctl::clsComm::create(sharedState, &events); }

    ~CommFixture() override
    {
        if (comm)
            comm->release();
        comm.reset();
    }

    // Opens the link on the simulator; the mixer answers unless told not to.
    bool start() { return comm->startVelmoran(1); }

    EventLog events;
    std::shared_ptr<ctl::clsComm> comm;
};

}  // namespace vlm::test
