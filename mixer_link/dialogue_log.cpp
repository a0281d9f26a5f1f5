/*
 * Records the byte traffic of the mixer link as two XML logs. DecodeBuffer does nothing unless
 * g_Admin is set; otherwise it turns a frame or reply into hex text, masked if asked, and passes
 * it to UpdateCommandDoc for both directions and to UpdateRunDoc for replies. Each record carries
 * the link status name, the current screen name and a time of day, all taken from the shared
 * ControlState, and is built apart before it is appended, so a failed record leaves the logs
 * untouched. The logging methods catch their own failures and pass them to the state's error
 * reporter; the command log is saved after each record, the run log only by SaveXML.
 */
#include "dialogue_log.h"

#include "clock.h"
#include "error_reporter.h"
#include "frames.h"
#include "program_folder.h"
#include "xml_file.h"

#include <QLocale>

#include <cstring>
#include <stdexcept>

namespace vlm::ctl {

namespace {

// Children of the run log's root, in this order; every name used in kRunSections must be here, or
// UpdateRunDoc finds no section and reports an error.
const char* const kSections[] = {"CurrentMix", "Status1",  "Status2",   "MotorStatus",
                                 "DataSet1",   "DataSet2", "GetProgram"};

struct RunSection {
    std::int32_t command;
    const char* name;
    bool bits;
};

// Maps a command code to its run log section and says whether that record also gets the Bits
// attribute; replies to commands not listed get no run log record.
constexpr RunSection kRunSections[] = {
    {cGetCurrMix, "CurrentMix", false},  {cStatus, "Status1", true},       {cStatus2, "Status2", true},
    {cMotorStatus, "MotorStatus", true}, {cGetDataSet1, "DataSet1", true}, {cGetDataSet2, "DataSet2", false},
    {cGetProgram, "GetProgram", false},
};

void set(pugi::xml_node el, const char* name, const QString& value)
{
    el.append_attribute(name).set_value(value.toUtf8().constData());
}

}  // namespace

DialogueLog::DialogueLog(ControlState& state) : m_state(state)
{
    CreateRunDoc();
    CreateCommandDoc();
}

// Lowest bit first and always eight characters: 5 gives "10100000".
QString DialogueLog::BitString(std::int32_t value)
{
    QString out;
    for (int i = 0; i < 8; ++i) {
        out += (value % 2 != 0) ? QLatin1Char('1') : QLatin1Char('0');
        value /= 2;
    }
    return out;
}

QString DialogueLog::bits(const ExchangeView& view)
{
    // The third byte of the receive buffer (position 2, where the status replies carry their data)
    // is spelled out as bits; a buffer of fewer than three bytes gives "BEMPTY".
    if (view.buffer && view.buffer->size() > 2)
        return QStringLiteral("B") + BitString((*view.buffer)[2]);
    return QStringLiteral("BEMPTY");
}

QString DialogueLog::statusName(std::int32_t status) const
{
    // The throw reaches the catch of the calling Update method, which reports it and drops the
    // record.
    if (status < 0 || status >= kStatusCount)
        throw std::out_of_range("status outside the name table");
    return m_state.g_StatusNames[static_cast<std::size_t>(status)];
}

QString DialogueLog::screenName() const
{
    const int screen = m_state.m_intCurrScreen;
    if (screen < 0 || screen >= kScreenCount)
        throw std::out_of_range("screen outside the name table");
    return m_state.g_ScreenNames[static_cast<std::size_t>(screen)];
}

QString DialogueLog::timerText() const
{
    // A clock in the state takes precedence over the system clock.
    const double t = m_state.clock ? m_state.clock->timeOfDay() : SystemClock::instance().timeOfDay();
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Narrowed to float, then printed with seven significant digits in the system locale's decimal
    // sign and without group separators.
    return locale.toString(static_cast<double>(static_cast<float>(t)), 'g', 7);
}

void DialogueLog::report(const char* operation, const QString& description)
{
    if (m_state.g_Err)
        m_state.g_Err->report(QStringLiteral("clsComm:") + QLatin1String(operation), description);
}

void DialogueLog::DecodeBuffer(const Bytes& vBuf, bool bSending, bool bDebug, const ExchangeView& view, bool maskData)
{
    try {
        // Without service mode nothing is recorded, so the text is not even
        // built (this runs for every read of a reply).
        if (!m_state.g_Admin)
            return;
        QString text;
        // Masking keeps only the first byte, the command code, as hex and writes "** " for each
        // later byte, so a three-byte frame gives its code followed by "** ** ".
        if (maskData && !vBuf.empty())
            text = byteText(Bytes(vBuf.begin(), vBuf.begin() + 1))
                   + QStringLiteral("** ").repeated(static_cast<qsizetype>(vBuf.size() - 1));
        else
            text = byteText(vBuf);
        // A sent frame goes only to the command log; a reply goes to both logs, run log first.
        if (bSending) {
            UpdateCommandDoc(true, text, view);
        } else {
            UpdateRunDoc(text, bDebug, view);
            UpdateCommandDoc(false, text, view);
        }
    } catch (const std::exception& e) {
        report("DecodeBuffer", QString::fromUtf8(e.what()));
    }
}

void DialogueLog::UpdateRunDoc(const QString& sResponse, bool bDebug, const ExchangeView& view)
{
    try {
        const RunSection* section = nullptr;
        // Matched against the command of the exchange in progress; no match means the reply gets
        // no run log record.
        for (const RunSection& s : kRunSections) {
            if (s.command == view.currCommand)
                section = &s;
        }
        if (!section)
            return;
        // Build the whole record before appending it: one that cannot be
        // completed is not appended.
        pugi::xml_document scratch;
        pugi::xml_node rec = scratch.append_child("Response");
        set(rec, "Value", sResponse);
        if (section->bits)
            set(rec, "Bits", bits(view));
        set(rec, "Status", statusName(view.status));
        set(rec, "Screen", screenName());
        set(rec, "Timer", timerText());
        set(rec, "Debug", bDebug ? QStringLiteral("True") : QStringLiteral("False"));
        // The sections are the root's children (the records below them have
        // no children of their own).
        pugi::xml_node target = m_run.document_element().child(section->name);
        if (!target)
            throw std::runtime_error("run log section missing");
        target.append_copy(rec);
    } catch (const std::exception& e) {
        report("UpdateRunDoc", QString::fromUtf8(e.what()));
    }
}

void DialogueLog::UpdateCommandDoc(bool Send, const QString& strBytes, const ExchangeView& view)
{
    try {
        pugi::xml_document scratch;
        pugi::xml_node rec = scratch.append_child(Send ? "Send" : "Receive");
        set(rec, Send ? "Command" : "Response", strBytes);
        // In the command log only replies to cStatus and cStatus2 get Bits, while the run log also
        // adds them for MotorStatus and DataSet1.
        if (!Send && (view.currCommand == cStatus || view.currCommand == cStatus2))
            set(rec, "Bits", bits(view));
        set(rec, "Status", statusName(view.status));
        set(rec, "Screen", screenName());
        set(rec, "Timer", timerText());
        pugi::xml_node root = m_commands.document_element();
        // A missing or differently named root throws, so nothing is appended or saved.
        if (std::strcmp(root.name(), "VelmoranCommands") != 0)
            throw std::runtime_error("command log root missing");
        root.append_copy(rec);
        // Counted before saving so the writer knows how many trailing records are new; when a save
        // fails the count is not reset, and those records are passed again with the next save.
        ++m_unsavedCommands;
        SaveCommandDoc();
    } catch (const std::exception& e) {
        report("UpdateCommandDoc", QString::fromUtf8(e.what()));
    }
}

void DialogueLog::CreateRunDoc()
{
    // Resetting discards every earlier record; the root then holds one empty element per section
    // name.
    m_run.reset();
    pugi::xml_node root = m_run.append_child("DebugVelmoran");
    for (const char* name : kSections)
        root.append_child(name);
}

void DialogueLog::CreateCommandDoc()
{
    m_commands.reset();
    m_commands.append_child("VelmoranCommands");
    // The writer is reset and the unsaved count set to 0 together with the document, so all three
    // agree on an empty log.
    m_commandFile.reset();
    m_unsavedCommands = 0;
}

QString DialogueLog::runPath() const
{
    // An empty folder in the state falls back to the program folder.
    const QString folder = m_state.folder.isEmpty() ? ProgramFolder::path() : m_state.folder;
    return folder + QStringLiteral("/rundoc.xml");
}

QString DialogueLog::commandPath() const
{
    const QString folder = m_state.folder.isEmpty() ? ProgramFolder::path() : m_state.folder;
    return folder + QStringLiteral("/commanddoc.xml");
}

void DialogueLog::SaveXML()
{
    QString error;
    // The whole document is written each time; on failure it is reported and the log stays in
    // memory.
    if (!saveXmlAtomically(m_run, runPath(), false, &error))
        report("saveRunDoc", error);
}

void DialogueLog::SaveCommandDoc()
{
    QString error;
    if (m_commandFile.write(m_commands, m_unsavedCommands, commandPath(), &error))
        m_unsavedCommands = 0;
    else
        report("SaveCommandDoc", error);
}

}  // namespace vlm::ctl
