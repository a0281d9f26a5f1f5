#pragma once

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>

namespace vlm {

// Time as both deliverables read it.  now() counts seconds with a fraction
// and never jumps back, also across midnight: it starts at the time of day at
// which the clock was created and then follows a monotonic timer; the link
// takes its time-outs and waits on it.  timeOfDay() is the wall clock's
// seconds since local midnight (for logs).  currentDateTime() is the local
// date and time that records are stamped with (a log, a prescription).
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual double timeOfDay() const = 0;
    virtual QDateTime currentDateTime() const = 0;
};

class SystemClock : public Clock {
public:
    SystemClock();
    double now() const override;
    double timeOfDay() const override;
    QDateTime currentDateTime() const override;

    static SystemClock& instance();

private:
    double m_start;
    QElapsedTimer m_timer;
};

// A clock that only moves when told to; for tests.  now() counts the
// seconds from the midnight that starts `day`, so the date follows it.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0.0, QDate day = QDate(2025, 6, 2)) : m_now(start), m_day(day) {}
    double now() const override { return m_now; }
    double timeOfDay() const override { return m_now; }
    QDateTime currentDateTime() const override
    {
        return QDateTime(m_day, QTime(0, 0)).addMSecs(static_cast<qint64>(m_now * 1000.0));
    }
    void set(double t) { m_now = t; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
    QDate m_day;
};

}  // namespace vlm
