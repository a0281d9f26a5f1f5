/*
 * now() adds the monotonic elapsed time to the time of day read once at creation, so it keeps
 * counting past midnight.
 */
#include "clock.h"

#include <QTime>

namespace vlm {

SystemClock::SystemClock() : m_start(QTime::currentTime().msecsSinceStartOfDay() / 1000.0)
{
    m_timer.start();
}

double SystemClock::now() const
{
    return m_start + static_cast<double>(m_timer.nsecsElapsed()) / 1e9;
}

double SystemClock::timeOfDay() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

QDateTime SystemClock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

SystemClock& SystemClock::instance()
{
    // A function-local static is made once, on first use, even with several threads.
    static SystemClock clock;
    return clock;
}

}  // namespace vlm
