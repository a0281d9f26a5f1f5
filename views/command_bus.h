#pragma once

#include <QString>

#include <vector>

namespace vlm::app {

// A window that takes the main window's commands: m_frmMain_btnClick gets
// the name of each tool pressed and the search text.
class CommandListener {
public:
    virtual ~CommandListener() = default;
    virtual void m_frmMain_btnClick(const QString& strKey, const QString& strSearch) = 0;
};

// Delivers each command of the main window (the tool's name and the search
// text) to the windows that listen, in the order they subscribed.
//
// A handler may subscribe and unsubscribe windows while an event is being
// delivered (a view's Make switches the listening view from inside its
// handler): a window that subscribes during a delivery also receives that
// event, a window that unsubscribes before its turn is skipped, and no
// window receives one event twice, also when it unsubscribes and subscribes
// again meanwhile.  Deliveries may nest; each keeps its own account.
class CommandBus {
public:
    CommandBus() = default;
    CommandBus(const CommandBus&) = delete;
    CommandBus& operator=(const CommandBus&) = delete;

    // Subscribing a window that is subscribed already changes nothing.
    void subscribe(CommandListener* listener);
    void unsubscribe(CommandListener* listener);
    // A window's Listener property: subscribes it (true) or drops it.
    void setSubscribed(CommandListener* listener, bool on) { on ? subscribe(listener) : unsubscribe(listener); }
    bool isSubscribed(const CommandListener* listener) const;
    int count() const { return int(m_listeners.size()); }

    void raise(const QString& strKey, const QString& strSearch);

private:
    std::vector<CommandListener*> m_listeners;
};

}  // namespace vlm::app
