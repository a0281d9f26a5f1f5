#pragma once

#include "control_state.h"
#include "growing_xml_file.h"

#include <pugixml.hpp>

namespace vlm::ctl {

// What the logs need to know of the exchange in progress.
struct ExchangeView {
    std::int32_t currCommand = 0;   // command of the exchange most recently begun
    std::int32_t status = 0;        // the link status
    const Bytes* buffer = nullptr;  // the receive buffer (for the Bits attribute)
};

// The two logs of the dialogue with the mixer, kept for service:
// commanddoc.xml (every frame sent and every state of a reply being
// collected) and rundoc.xml (replies to seven status and data commands, by
// command).  Records are made only in service mode (g_Admin).  The command
// log is on disk after every record; a record costs the same however long
// the log has grown (only the new records are written).  The run log is
// written whole, when asked.
class DialogueLog {
public:
    explicit DialogueLog(ControlState& state);

    // With `maskData` every byte after the command code is written as "**"
    // (a frame that carries the mixer's logon code).
    void DecodeBuffer(const Bytes& vBuf, bool bSending, bool bDebug, const ExchangeView& view, bool maskData = false);
    void UpdateRunDoc(const QString& sResponse, bool bDebug, const ExchangeView& view);
    void UpdateCommandDoc(bool Send, const QString& strBytes, const ExchangeView& view);
    void CreateRunDoc();
    void CreateCommandDoc();
    void SaveXML();
    void SaveCommandDoc();

    static QString BitString(std::int32_t value);

    const pugi::xml_document& runDoc() const { return m_run; }
    const pugi::xml_document& commandDoc() const { return m_commands; }
    QString runPath() const;
    QString commandPath() const;

private:
    QString statusName(std::int32_t status) const;
    QString screenName() const;
    QString timerText() const;
    static QString bits(const ExchangeView& view);
    void report(const char* operation, const QString& description);

    ControlState& m_state;
    pugi::xml_document m_run;
    pugi::xml_document m_commands;
    GrowingXmlFile m_commandFile;
    std::size_t m_unsavedCommands = 0;  // records of the command log not yet on disk
};

}  // namespace vlm::ctl
