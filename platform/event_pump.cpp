/*
 * Runs Qt's event loop for waits, either delivering pending events or sleeping in the dispatcher
 * until one arrives or a timer fires.
 */
#include "event_pump.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace vlm {

void QtEventPump::processEvents(double maxWaitSeconds)
{
    // Zero, negative and NaN waits all take this path, since each fails the > 0 test.
    if (!(maxWaitSeconds > 0.0)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Sleep in the event dispatcher until something happens; the timer
    // bounds the sleep.
    QTimer wake;
    wake.setSingleShot(true);
    // ceil keeps a tiny positive wait from becoming 0 ms: 0.0004 s gives 1 ms.
    wake.start(static_cast<int>(std::ceil(maxWaitSeconds * 1000.0)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtEventPump::sleep(double seconds)
{
    if (seconds > 0.0)
        QThread::usleep(static_cast<unsigned long>(seconds * 1e6));
}

QtEventPump& QtEventPump::instance()
{
    static QtEventPump pump;
    return pump;
}

}  // namespace vlm
