#pragma once

#include "ctl_velmoran.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vlm::ctl {

// ProgID and class id of the panel.
inline constexpr char kCtlVelmoranProgId[] = "VlmCtl.ctlVelmoran";
inline constexpr char kCtlVelmoranClassId[] = "{48068D3D-0E23-463F-BF4A-4B51C0A540A4}";

// Makes the panels of a control library and counts those alive: the library
// may be unloaded only when none is and nothing of a panel still runs (a
// member of a deleted panel still waiting, its device model or link, a port
// not yet deleted: ctlVelmoran::coresInUse).
class CtlVelmoranMaker {
public:
    // A new panel for kCtlVelmoranProgId (prepared by `prepare` when given);
    // null for any other ProgID or when the panel cannot be made.
    QWidget* make(const QString& progId, QWidget* parent, const std::function<void(ctlVelmoran&)>& prepare = {}) const
    {
        if (progId != QLatin1String(kCtlVelmoranProgId))
            return nullptr;
        try {
            auto* panel = new ctlVelmoran(parent);
            if (prepare)
                prepare(*panel);
            ++*m_live;
            QObject::connect(panel, &QObject::destroyed, [live = m_live] { --*live; });
            return panel;
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    bool canUnload() const { return *m_live == 0 && ctlVelmoran::coresInUse() == 0; }

private:
    std::shared_ptr<int> m_live = std::make_shared<int>(0);
};

}  // namespace vlm::ctl
