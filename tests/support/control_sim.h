#pragma once

// The simulated mixer wired into a panel control: its serial ports, its
// clock, its event pump, its message boxes and its 2-second timer.  Used by
// the panel tests and by the test build of the control library.

#include "ctl_velmoran.h"
#include "fakes.h"
#include "mixer_sim.h"

#include <functional>
#include <memory>

namespace vlm::test {

// The panel's timer on the simulated clock.
class SimPanelTimer : public ctl::PanelTimer {
public:
    SimPanelTimer(SimPump& pump, double seconds, std::function<void()> tick)
        : m_pump(pump), m_seconds(seconds), m_tick(std::move(tick))
    {
    }
    ~SimPanelTimer() override { stop(); }
    void start() override
    {
        if (m_id == 0)
            m_id = m_pump.startTimer(m_seconds, m_tick);
    }
    void stop() override
    {
        if (m_id != 0)
            m_pump.stopTimer(m_id);
        m_id = 0;
    }
    bool isActive() const override { return m_id != 0; }

private:
    SimPump& m_pump;
    double m_seconds;
    std::function<void()> m_tick;
    int m_id = 0;
};

struct ControlSim {
    ControlSim() : clock(36000.0), pump(sim, clock) {}
    ControlSim(const ControlSim&) = delete;
    ControlSim& operator=(const ControlSim&) = delete;

    // Everything the panel would take from the machine comes from here.
    void install(ctl::ctlVelmoran& panel)
    {
        ctl::ControlState& state = panel.state();
        state.clock = &clock;
        state.pump = &pump;
        state.prompter = &prompter;
        state.portFactory = SimPort::factory(sim, clock);
        panel.setTimerFactory([this](double seconds, std::function<void()> tick) {
            return std::unique_ptr<ctl::PanelTimer>(new SimPanelTimer(pump, seconds, std::move(tick)));
        });
    }

    // Runs the program's main loop until `done` or `seconds` have passed.
    void runUntil(const std::function<bool()>& done, double seconds)
    {
        const double end = clock.now() + seconds;
        while (!done() && clock.now() < end)
            pump.processEvents(1.0);
    }

    MixerSim sim;
    ManualClock clock;
    SimPump pump;
    ScriptedPrompter prompter;
};

}  // namespace vlm::test
