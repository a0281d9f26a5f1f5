#pragma once

#include <QElapsedTimer>

namespace vlm {

// Time as the control library reads it.  now() counts seconds with a fraction
// and never jumps back, also across midnight: it starts at the time of day at
// which the clock was created and then follows a monotonic timer.
// timeOfDay() is the wall clock's seconds since local midnight (for logs).
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual double timeOfDay() const = 0;
};

class SystemClock : public Clock {
public:
    SystemClock();
    double now() const override;
    double timeOfDay() const override;

    static SystemClock& instance();

private:
    double m_start;
    QElapsedTimer m_timer;
};

// A clock that only moves when told to; for tests.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0.0) : m_now(start) {}
    double now() const override { return m_now; }
    double timeOfDay() const override { return m_now; }
    void set(double t) { m_now = t; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};

} // namespace vlm
