/*
 * Supplies the Qt implementation of PanelTimer behind a factory, so the panel asks the factory for
 * timers and tests can pass another. Each timer wraps a QTimer owned by the given parent. It
 * watches the QTimer through a QPointer, so it acts as stopped once the parent has deleted it.
 */
#include "panel_timer.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace vlm::ctl {

namespace {

class QtPanelTimer : public PanelTimer {
public:
    QtPanelTimer(QObject* parent, double seconds, std::function<void()> tick) : m_timer(new QTimer(parent))
    {
        // Seconds are rounded to milliseconds: 2 gives 2000 ms.
        m_timer->setInterval(static_cast<int>(std::lround(seconds * 1000.0)));
        // The QTimer is the context object, so the tick connection ends when the QTimer is
        // deleted.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(tick));
    }
    // Does nothing if the parent has already deleted the QTimer.
    ~QtPanelTimer() override { delete m_timer.data(); }

    void start() override
    {
        if (m_timer && !m_timer->isActive())
            m_timer->start();
    }
    void stop() override
    {
        if (m_timer)
            m_timer->stop();
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    QPointer<QTimer> m_timer;
};

}  // namespace

PanelTimerFactory qtPanelTimerFactory(QObject* parent)
{
    return [parent](double seconds, std::function<void()> tick) -> std::unique_ptr<PanelTimer> {
        return std::make_unique<QtPanelTimer>(parent, seconds, std::move(tick));
    };
}

}  // namespace vlm::ctl
