#pragma once

namespace vlm {

// How a wait lets the rest of the program run: the waits of the control
// library that must keep the window alive (the CTS waits, the status poll)
// go through this, so tests can run them without real time passing.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Delivers the pending events (window input, timers, serial-line
    // changes); when none is pending, waits at most `maxWaitSeconds` for one.
    virtual void processEvents(double maxWaitSeconds = 0.0) = 0;
    // A plain pause: no event is delivered.
    virtual void sleep(double seconds) = 0;
};

// The pump of the running program: Qt's event loop.
class QtEventPump : public EventPump {
public:
    void processEvents(double maxWaitSeconds = 0.0) override;
    void sleep(double seconds) override;

    static QtEventPump& instance();
};

}  // namespace vlm
