#pragma once

// The Logs view as the device window calls it after every finished mix.

#include <QString>

namespace vlm::app {

class MixLogger {
public:
    virtual ~MixLogger() = default;
    virtual void addLog(const QString& newLog, const QString& xmlResults) = 0;
};

}  // namespace vlm::app
