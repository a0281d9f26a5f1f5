#pragma once

#include <functional>
#include <memory>

class QObject;

namespace vlm::ctl {

// The panel's repeating timer (the 2-second tick of a running mix).  The
// running program uses a QTimer; tests put one on their simulated clock.
// A timer stops when it is destroyed.
class PanelTimer {
public:
    virtual ~PanelTimer() = default;
    virtual void start() = 0;  // starting a running timer does nothing
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Makes a stopped timer that calls `tick` every `seconds`.
using PanelTimerFactory = std::function<std::unique_ptr<PanelTimer>(double seconds, std::function<void()> tick)>;

// A QTimer, owned by `parent` (and stopped with it).
PanelTimerFactory qtPanelTimerFactory(QObject* parent);

}  // namespace vlm::ctl
