#include "command_bus.h"

#include <algorithm>

namespace vlm::app {

void CommandBus::subscribe(CommandListener* listener)
{
    if (listener && !isSubscribed(listener))
        m_listeners.push_back(listener);
}

void CommandBus::unsubscribe(CommandListener* listener)
{
    std::erase(m_listeners, listener);
}

bool CommandBus::isSubscribed(const CommandListener* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void CommandBus::raise(const QString& strKey, const QString& strSearch)
{
    // The list may change under every call: look for the next window that
    // has not had this event yet, afresh each time.
    std::vector<const CommandListener*> delivered;
    for (;;) {
        CommandListener* next = nullptr;
        for (CommandListener* l : m_listeners) {
            if (std::find(delivered.begin(), delivered.end(), l) == delivered.end()) {
                next = l;
                break;
            }
        }
        if (!next)
            return;
        delivered.push_back(next);
        next->m_frmMain_btnClick(strKey, strSearch);
    }
}

}  // namespace vlm::app
