/*
 * Runs one serial conversation with the mixer. startVelmoran opens the port and logs on. Each
 * command then goes through SendCommand: exchange drains stale bytes, writes the frame and has
 * WaitForResponse collect a reply that passes its checksum, and waitforCTS pumps events until the
 * mixer toggles CTS. Each CTS change reaches Comm_OnComm, which advances the mix step and has
 * CheckStatus poll the commands that fit m_status. ParseReturn turns each reply into status
 * changes and listener events, while applyTimerRules and CheckMixTime keep the whole-second mix
 * timer. Public entries hold keepAlive, and release ends waits through m_released.
 */
#include "cls_comm.h"

#include "clock.h"
#include "error_reporter.h"
#include "event_pump.h"
#include "frames.h"
#include "prompter.h"
#include "serial_port.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vlm::ctl {

namespace {

// Warnings about dropped or ignored reply bytes go to this category, so they can be filtered apart
// from other logging.
Q_LOGGING_CATEGORY(lcLink, "vlm.link")

std::uint8_t at(const Bytes& resp, std::size_t pos)
{
    // A reply shorter than a parser expects throws std::out_of_range here instead of reading past
    // the end; the parsers' own catch blocks turn it into a report.
    if (pos >= resp.size())
        throw std::out_of_range("Subscript out of range");
    return resp[pos];
}

std::int32_t rounded(double seconds)
{
    // nearbyint uses the current rounding mode, ties to even by default, so 12.5 becomes 12 and
    // 13.5 becomes 14; mix times are kept in whole seconds.
    return static_cast<std::int32_t>(std::nearbyint(seconds));
}

const QString kPortMessage =
    QStringLiteral("It does not appear that the Velmoran is on or connected to the defined port.\r\n"
                   "Verify the appropriate port is defined under options and the Velmoran is \r\n"
                   "powered on, then restart the program.");

}  // namespace

const QString& portMessage()
{
    return kPortMessage;
}

Bytes accessCodeSetting(const ControlState& state)
{
    QByteArray code = state.accessCode;
    if (code.isEmpty())
        code = qgetenv("VELMORAN_ACCESS_CODE");
    if (code.isEmpty())
        code = QByteArray(kFactoryAccessCode);
    // Printable means 0x20 through 0x7E: a space passes, but a tab or any byte above 0x7E fails,
    // and where char is signed such bytes compare below 0x20.
    const bool printable = std::all_of(code.begin(), code.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    if (code.size() != 8 || !printable)
        throw std::invalid_argument("The mixer access code must be 8 printable ASCII characters");
    return Bytes(code.begin(), code.end());
}

std::shared_ptr<clsComm> clsComm::create(std::shared_ptr<ControlState> state, CommListener* listener)
{
    // The constructor binds m_state to *state, so a null state is refused here before it could be
    // dereferenced.
    if (!state)
        throw std::invalid_argument("A link needs the control's state");
    // Not make_shared: the object's memory is freed when the last owner
    // goes, not when the last weak reference does, so a use after that is
    // caught by the sanitizers.
    return std::shared_ptr<clsComm>(new clsComm(Private{}, std::move(state), listener));
}

clsComm::clsComm(Private, std::shared_ptr<ControlState> state, CommListener* listener)
    : m_sharedState(std::move(state)), m_state(*m_sharedState), m_log(m_state), m_listener(listener)
{
    try {
        // Every new link sets mix type and jar size to 3, overwriting whatever the shared state
        // held.
        m_state.g_MixType = 3;
        m_state.g_JarSize = 3;
        try {
            m_AccessCode = accessCodeSetting(m_state);
        } catch (...) {
            m_AccessCode = Bytes(kFactoryAccessCode, kFactoryAccessCode + 8);
            throw;
        }
    } catch (const std::exception& e) {
        report("Class_Initialize", e);
    }
}

clsComm::~clsComm()
{
    release();
}

double clsComm::now() const
{
    // An injected clock takes precedence, so tests can drive every time-out and the mix timer.
    return m_state.clock ? m_state.clock->now() : SystemClock::instance().now();
}

EventPump& clsComm::pump() const
{
    return m_state.pump ? *m_state.pump : QtEventPump::instance();
}

void clsComm::report(const char* operation, const std::exception& e) const
{
    // With no reporter set the error is dropped; the prefix tells the report which method of the
    // link trapped it.
    if (m_state.g_Err)
        m_state.g_Err->report(QStringLiteral("clsComm:") + QLatin1String(operation), e);
}

bool clsComm::portOpen() const
{
    return m_port && m_port->isOpen();
}

// --- Connection ---

bool clsComm::startVelmoran(std::int16_t nPort)
{
    // Held for the whole call: a CTS handler or listener run during the waits below may drop the
    // owner's pointer.
    auto self = keepAlive();
    if (m_released)
        return false;
    try {
        // Any earlier port is disconnected and handed to the event loop first, so its CTS signal
        // can no longer reach this link.
        closePort();
        m_port = m_state.portFactory ? m_state.portFactory() : termiosPortFactory()();
        if (!m_port)
            throw std::runtime_error("No serial port could be made");
        m_portNumber = nPort;

        // CTS changes reach Comm_OnComm for as long as this is our port.
        std::weak_ptr<clsComm> weak = weak_from_this();
        SerialPort* port = m_port.get();
        // Capturing a weak pointer and the raw port means a destroyed link is never touched and a
        // port that has since been replaced is ignored; using the port as context drops the
        // connection when it is deleted.
        QObject::connect(port, &SerialPort::ctsChanged, port, [weak, port] {
            if (auto link = weak.lock(); link && link->m_port.get() == port)
                link->Comm_OnComm();
        });

        // A factory may hand back a port that is already open; only a closed one is opened.
        if (!m_port->isOpen()) {
            try {
                m_port->open(nPort);
            } catch (const NumberedError& e) {
                // Only a missing or busy port counts as the mixer not being there; any other
                // numbered error goes to the outer catch and is reported.
                if (e.number() != kPortInvalid && e.number() != kPortAlreadyOpen)
                    throw;
                // Told once: a port that cannot be opened stays so until the
                // settings change, and the program says so at every power-on.
                if (!m_state.g_PortErrorShown && m_state.prompter) {
                    m_state.g_PortErrorShown = true;
                    m_state.prompter->message(kPortMessage, MsgButtons::OK, MsgIcon::Critical, m_state.appTitle);
                }
                // Set even without a prompter, so this condition never produces the message later.
                m_state.g_PortErrorShown = true;
                return false;
            }
        }
        return logon();
    } catch (const std::exception& e) {
        report("startVelmoran", e);
        return false;
    }
}

bool clsComm::logon()
{
    // The logon's own result does not matter: a mixer that answers
    // cReadVersion is connected.
    SendCommand(cProgrammer, 0, &m_AccessCode, 0, false);
    // An answer here also sets m_blnLinkUp inside exchange, which gates the final commands in
    // CleanManual and release.
    return SendCommand(cReadVersion, 0, nullptr, 0, false);
}

bool clsComm::logonProgrammer()
{
    auto self = keepAlive();
    try {
        // The logoff's result is ignored too; only the cReadVersion after the new logon decides
        // the return value.
        SendCommand(cLogoff, 0, nullptr, 0, false);
        return logon();
    } catch (const std::exception& e) {
        report("logonProgrammer", e);
        return false;
    }
}

void clsComm::CleanManual()
{
    auto self = keepAlive();
    // Clearing the flag makes a waitforCTS still on the stack count the current round as done and
    // move on.
    m_blnCTS = false;
    // A mixer that never answered gets no final commands: they would only
    // block the window for their time-outs.
    if (m_port && m_blnLinkUp) {
        SendCommand(cUnlockOK, 0, nullptr, 0, false);
        SendCommand(cLogoff, 0, nullptr, 0, false);
    }
    // The throw comes after the final commands, which are skipped anyway without a port; callers
    // must catch it.
    if (!m_port)
        throw std::logic_error("The serial port is already closed");
    if (m_port->isOpen())
        m_port->readAll();
    closePort();
    // A later startVelmoran must get cReadVersion answered again before release sends final
    // commands.
    m_blnLinkUp = false;
}

void clsComm::release()
{
    if (m_released)
        return;
    m_released = true;  // ends every wait still on the stack
    // Detached before the final commands, so their replies raise no events.
    m_listener = nullptr;
    try {
        m_blnCTS = false;
        if (m_port && m_port->isOpen() && m_blnLinkUp) {
            SendCommand(cUnlockOK, 0, nullptr, 0, false);
            SendCommand(cLogoff, 0, nullptr, 0, false);
        }
        closePort();
        // Saved after the close, so the log holds the final commands and their replies.
        m_log.SaveCommandDoc();
    } catch (const std::exception& e) {
        report("Class_Terminate", e);
    }
}

void clsComm::closePort()
{
    if (!m_port)
        return;
    // m_port is emptied before anything else, so code reached from the disconnect or close sees no
    // port.
    SerialPort* port = m_port.release();
    QObject::disconnect(port, nullptr, nullptr, nullptr);
    port->close();
    // Without a Qt application no event loop will run deleteLater, so the port is deleted at once.
    if (!QCoreApplication::instance()) {
        delete port;
        return;
    }
    // The port may be inside its own notification (a CTS change whose
    // handler released the link): let the event loop delete it.  Its code
    // is the control library's, so it holds the state until then.
    QObject::connect(port, &QObject::destroyed, [held = m_sharedState] { Q_UNUSED(held); });
    port->deleteLater();
}

bool clsComm::clearBuffer(const Bytes& data)
{
    auto self = keepAlive();
    // Refused rather than nested: a second exchange started from an event handler would reset
    // m_bytBuffer and m_CurrCommand under the one in progress.
    if (m_blnBusy)
        return false;
    bool result = false;
    try {
        // Passing false skips the source record and the timer rules, so this OK cannot start the
        // mix timer the way a SendCommand cOK can.
        result = exchange(cOK, &data, 0, false, false).result;
        if (result)
            waitforCTS(1, 30);
    } catch (const std::exception& e) {
        report("SendCommand", e);
    }
    return result;
}

// --- Exchange ---

bool clsComm::SendCommand(std::int32_t enuCommand, std::int16_t nWait, const Bytes* vData, std::int32_t lSource,
                          bool bDebug)
{
    auto self = keepAlive();
    bool result = false;
    try {
        result = exchange(enuCommand, vData, lSource, bDebug, true).result;
        if (result) {
            std::int16_t times = nWait;
            // By default nWait changes are awaited within 3 seconds in all; the three commands
            // below ignore nWait, e.g. cPlus waits for one change within 1 second.
            std::int32_t within = 3;
            switch (enuCommand) {
            case cEsc:
                times = 1;
                within = 3;
                break;
            case cPlus:
                times = 1;
                within = 1;
                break;
            case cOK:
                times = 1;
                within = 5;
                break;
            default: break;
            }
            // Any other command with nWait 0 gets no CTS wait at all.
            if (times >= 1)
                waitforCTS(times, within);
        }
    } catch (const std::exception& e) {
        report("SendCommand", e);
    }
    return result;
}

clsComm::Exchange clsComm::exchange(std::int32_t enuCommand, const Bytes* vData, std::int32_t lSource, bool bDebug,
                                    bool sendCommandRules)
{
    Exchange ex;
    m_blnBusy = true;
    // Whatever ends the exchange (a port that cannot be opened, an adapter
    // pulled out in the middle of a write), it is no longer in progress.
    auto notBusy = qScopeGuard([this] { m_blnBusy = false; });
    m_blnCTS = false;
    // Set before the frame goes out, since replyTimeout, fixedReplyLength, the log view and
    // ParseReturn all read m_CurrCommand.
    m_CurrCommand = enuCommand;
    m_lastAnswered = false;
    // Only the SendCommand path records the source; clearBuffer leaves m_Source from the previous
    // exchange, which ParseReturn reads for cReadLastID.
    if (sendCommandRules) {
        m_Source = lSource;
        if (lSource == 1)
            m_state.g_VlmCommand = enuCommand;
    }
    const Bytes frame = buildCommandSet(enuCommand, vData);
    // Without a port the exchange ends unanswered, after the state above has been set.
    if (!m_port)
        return ex;
    // A port closed since startVelmoran is reopened with the same number; a failure throws to the
    // caller's catch, and the scope guard clears m_blnBusy.
    if (!m_port->isOpen())
        m_port->open(m_portNumber);
    drainStale();
    // The log is told whether this frame is the logon, which carries the access code.
    m_log.DecodeBuffer(frame, true, false, view(), enuCommand == cProgrammer);
    m_port->write(frame);
    // Set once the frame is written, whatever the reply; the next answered cOK then starts the mix
    // timer.
    if (sendCommandRules && enuCommand == cOperateMix)
        m_blnMixStarted = true;

    ex.answered = WaitForResponse(ex.resp, bDebug);
    m_lastAnswered = ex.answered;
    ex.result = ex.answered;
    // A refusal still counts as answered and still passes through the rules below; only the return
    // value turns false. A reply under 3 bytes is treated as a refusal.
    if (enuCommand == cOperateMix && (ex.resp.size() < 3 || (ex.resp[1] == 0xFE && ex.resp[2] == 0xFE)))
        ex.result = false;  // the mixer refuses to start the mix
    // Cleared, and the guard dismissed, before the rules and parsing, so listener handlers run
    // from ParseReturn can start their own exchanges.
    m_blnBusy = false;
    notBusy.dismiss();

    // Only a reply that passed its checksum is acted on.
    if (ex.answered) {
        if (enuCommand == cReadVersion)
            m_blnLinkUp = true;
        if (sendCommandRules)
            applyTimerRules(enuCommand);
        // ParseReturn reads from byte 2 upward; shorter replies are not parsed.
        if (ex.resp.size() >= 4)
            ParseReturn(ex.resp);
    }
    return ex;
}

void clsComm::drainStale()
{
    const Bytes stale = m_port->readAll();
    if (stale.empty())
        return;
    // Bytes that came outside an exchange (a late reply, line noise) would
    // spoil the next reply: log them and drop them.
    m_log.DecodeBuffer(stale, false, false, ExchangeView{0, m_status, nullptr});
    qCWarning(lcLink, "dropped %d bytes that arrived outside an exchange: %s", static_cast<int>(stale.size()),
              qPrintable(byteText(stale)));
}

void clsComm::applyTimerRules(std::int32_t enuCommand)
{
    // The OK that starts the main mix (sent with the status enMixing) starts
    // the timer also when the mixer's report of a finished pregrind has
    // reset it since cOperateMix.
    if (enuCommand == cOK && (m_blnMixStarted || m_status == enMixing)) {
        m_lngStartMixTime = rounded(now());
        raise([](CommListener& l) { l.timerStatus(true); });
    }
    if (enuCommand == cEsc && m_status == enBreak) {
        // Used time adds up across breaks: started at 100, Esc at 160, with 30 already used, gives
        // 160 - 100 + 30 = 90.
        m_lngMixTimeUsed = rounded(now() - m_lngStartMixTime + m_lngMixTimeUsed);
        raise([](CommListener& l) { l.timerStatus(false); });
    }
    if (m_state.m_intCurrScreen == sBreakMix && enuCommand == cOK && m_status == enMixing) {
        m_lngStartMixTime = rounded(now());
        raise([](CommListener& l) { l.timerStatus(true); });
    }
}

double clsComm::replyTimeout() const
{
    // Seconds to wait for a reply, chosen by the command and the link status; e.g. cMotorStatus
    // gets 1 during pregrind, 3 while mounting, and 15 in statuses not listed.
    switch (m_CurrCommand) {
    case cEsc:
    case cReadLastID: return 5;
    case cGetDataSet1: return 3;
    case cMotorStatus:
        switch (m_status) {
        case enMount: return 3;
        case enPregrind: return 1;
        case enBreak:
        case enBreakPregrind: return 3;
        default: return 15;
        }
    case cStatus2:
        switch (m_status) {
        case enPregrind: return 2;
        case enMixing: return 3;
        case enBreak:
        case enBreakPregrind: return 5;
        case enFreespin: return 1;
        default: return 15;
        }
    default: break;
    }
    // Commands not listed above get 4 seconds, or 2 while a program with pregrind freespins.
    if (m_program.m_blnHasPreGrind && m_status == enFreespin)
        return 2;
    return 4;
}

bool clsComm::WaitForResponse(Bytes& resp, bool bDebug)
{
    try {
        m_bytBuffer.clear();
        // Rounded to a whole second: now 100.3 with a 4 second time-out gives 104, now 100.6 gives
        // 105, so the real wait varies by up to half a second.
        const double deadline = std::nearbyint(now() + replyTimeout());
        // A reply whose layout fixes its length is whole once it has that
        // length and passes the checksum.
        const std::size_t whole = fixedReplyLength(m_CurrCommand);
        // The longest buffer so far that passed the checksum.  Bytes may
        // still be on their way after a passing buffer (a reply whose first
        // bytes happen to pass, one longer than its layout), so it is taken
        // only after a quiet gap.
        Bytes best;
        bool matched = false;
        bool complete = false;
        double quietUntil = 0.0;
        for (;;) {
            const Bytes input = m_port->readAll();
            if (!input.empty()) {
                appendBuffer(m_bytBuffer, input);
                m_log.DecodeBuffer(m_bytBuffer, false, bDebug, view());
                // The checksum is tried on the whole buffer after every read, so a longer buffer
                // that passes replaces the shorter best.
                if (VerifyChecksum(m_bytBuffer)) {
                    best = m_bytBuffer;
                    matched = true;
                    complete = whole != 0 && best.size() == whole;
                }
                // Every read after a match restarts the quiet gap, whether or not the new buffer
                // passes: bytes still arriving push the take back, by about 5.2 ms with the
                // default gap.
                if (matched)
                    quietUntil = now() + m_quietGap;
            }
            const double t = now();
            // A match is taken at once at the exact fixed length, otherwise after the quiet gap or
            // at the deadline; bytes beyond best are logged and dropped.
            if (matched && (complete || t >= quietUntil || t >= deadline)) {
                if (best.size() < m_bytBuffer.size())
                    qCWarning(lcLink, "ignored %d bytes after the reply to %02X: %s",
                              static_cast<int>(m_bytBuffer.size() - best.size()), m_CurrCommand,
                              qPrintable(byteText(Bytes(m_bytBuffer.begin() + static_cast<std::ptrdiff_t>(best.size()),
                                                        m_bytBuffer.end()))));
                resp = best;
                // Counts answered cReadLastID replies; ParseReturn takes a polled one only after
                // more than one, and Comm_OnComm stops re-asking at 3.
                if (m_CurrCommand == cReadLastID)
                    ++m_nReadLastID;
                m_bytBuffer.assign(1, 0);
                return true;
            }
            if (!matched && t >= deadline) {
                // With no match the raw bytes are still handed back, and exchange checks their
                // length for a cOperateMix refusal.
                resp = m_bytBuffer;
                if (!m_bytBuffer.empty())
                    qCWarning(lcLink, "reply to %02X failed its checksum and was ignored: %s", m_CurrCommand,
                              qPrintable(byteText(m_bytBuffer)));
                m_blnBusy = false;
                m_bytBuffer.assign(1, 0);
                return false;
            }
            // Both checks above returned once their time was up, so the wait passed here is always
            // positive.
            m_port->waitForReadyRead((matched ? std::min(quietUntil, deadline) : deadline) - t);
        }
    } catch (const std::exception& e) {
        report("WaitForResponse", e);
    }
    return false;
}

bool clsComm::waitforCTS(std::int16_t nTimes, std::int32_t nWait)
{
    auto self = keepAlive();
    // Example: now 10.4 with nWait 3 gives an end at 13 for all rounds together.
    const double end = std::nearbyint(now()) + nWait;
    // A released link, or one whose port is gone, can get no CTS change.
    auto over = [&] { return m_state.g_StopWait != 0 || m_released || !m_port || now() >= end; };
    int count = 0;
    for (;;) {
        // Each round arms the flag. Comm_OnComm, CleanManual or release clears it, which ends the
        // inner loop. A round ended by over() is counted too, but the loop then breaks.
        m_blnCTS = true;
        while (m_blnCTS && !over())
            pump().processEvents(end - now());
        ++count;
        if (count == nTimes || over())
            break;
    }
    return true;
}

void clsComm::CheckMixTime()
{
    auto self = keepAlive();
    try {
        double percent = 0.0;
        if (m_status == enMixing && m_program.m_lngTotalMixTime != 0)
            percent = (now() - m_lngStartMixTime + m_lngMixTimeUsed) / m_program.m_lngTotalMixTime;
        if (m_status != enMixing)
            return;
        // Below 1.02 the mix still counts as running, so 1.01 is reported as mixing; at 1.02 or
        // more the status moves to freespin and the timer stops.
        if (percent < 1.02) {
            raise([percent](CommListener& l) { l.machineStatus(true, percent); });
        } else {
            m_status = enFreespin;
            raise([percent](CommListener& l) { l.machineStatus(true, percent); });
            raise([](CommListener& l) { l.timerStatus(false); });
        }
    } catch (const std::exception& e) {
        report("CheckMixTime", e);
    }
}

// --- Status polling and events ---

void clsComm::Comm_OnComm()
{
    auto self = keepAlive();
    if (m_released)
        return;
    try {
        // Each CTS change while mixing or freespinning adds 0.4 to the step; ParseReturn compares
        // it with the last step index for cStatus2.
        if (m_status == enMixing || m_status == enFreespin)
            m_dblMixStep += 0.4;
        // The polls call SendCommand and so replace m_CurrCommand; they are skipped while mounting
        // or after cReset or cPlus.
        if (m_status != enMount && m_CurrCommand != cReset && m_CurrCommand != cPlus)
            CheckStatus();
        // Cleared after the polls, so a waitforCTS on the stack counts this change only once they
        // are done.
        m_blnCTS = false;
    } catch (const std::exception& e) {
        report("Comm_OnComm", e);
        return;
    }
    // After the end of a mix, ask for its data until a polled reply is taken.
    if (m_CurrCommand == cReadLastID && m_status == enData && m_nReadLastID < 3)
        SendCommand(cReadLastID, 3, nullptr, 0, false);
}

void clsComm::CheckStatus()
{
    auto self = keepAlive();
    try {
        // Lets pending events run before the polls begin.
        pump().processEvents(0.0);
        auto poll = [this](std::int32_t command, std::int16_t nWait = 0) {
            SendCommand(command, nWait, nullptr, 0, false);
        };
        // Statuses not listed, such as enPreProgram, send nothing.
        switch (m_status) {
        case enMount:
        case enBreak:
            poll(cMotorStatus);
            poll(cStatus2);
            break;
        case enPregrind:
            poll(cMotorStatus);
            poll(cStatus2);
            poll(cStatus);
            break;
        case enMixing:
            poll(cStatus2);
            poll(cStatus);
            break;
        case enFreespin: poll(cStatus); break;
        case enData:
            // After a mix, waits 2 seconds and then asks for its data with up to three CTS waits.
            pump().sleep(2.0);
            poll(cReadLastID, 3);
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        report("CheckStatus", e);
    }
}

void clsComm::resetMixTimer()
{
    // Step, start, used time and the started flag are cleared together, so only a later
    // cOperateMix or enMixing lets the next cOK restart the timer.
    m_dblMixStep = 0.0;
    m_lngStartMixTime = 0;
    m_blnMixStarted = false;
    m_lngMixTimeUsed = 0;
}

void clsComm::ParseReturn(const Bytes& resp)
{
    try {
        // bit(n) reads bit n of reply byte 2; a reply too short throws into the catch below, which
        // reports it and raises no event.
        auto bit = [&resp](int n) { return ((at(resp, 2) >> n) & 1) != 0; };
        switch (m_CurrCommand) {
        case cReadVersion: m_state.g_HardwareVersion = parseVersion(resp); break;
        case cReadLastID:
            // A cReadLastID sent with source 1 is taken at once. A polled one is taken only with
            // at least 16 bytes and on the second or later answered poll, and the count then
            // starts over.
            if (m_Source == 1) {
                const XmlDoc doc = parseID(resp, m_state);
                raise([&doc](CommListener& l) { l.mixDone(doc); });
            } else if (resp.size() >= 16 && m_nReadLastID > 1) {
                m_nReadLastID = 0;
                const XmlDoc doc = parseID(resp, m_state);
                raise([&doc](CommListener& l) { l.mixDone(doc); });
            }
            break;
        case cGetProgram:
            // A fresh program clears used time and the started flag; m_programReads lets callers
            // see that a new read-back came.
            m_blnMixStarted = false;
            m_lngMixTimeUsed = 0;
            m_programRead = true;
            ++m_programReads;
            try {
                // A parse failure is reported, but the read still counts in m_programRead and
                // m_programReads.
                parseMix(resp, m_state.g_TimeIndexs, m_program);
            } catch (const std::exception& e) {
                report("parseMix", e);
            }
            break;
        case cGetDataSet1:
            // Both bit 0 and bit 1 clear is reported as a malfunction.
            if (!bit(0) && !bit(1))
                raise([](CommListener& l) { l.deviceMalfunction(); });
            break;
        case cMotorStatus: {
            const bool engaged = bit(7);
            raise([engaged](CommListener& l) { l.shaftStatus(engaged); });
            break;
        }
        case cStatus: {
            const bool b2 = bit(2), b3 = bit(3), b4 = bit(4);
            bool active = false, successful = false, reset = false;
            // Bits 2, 3 and 4: all clear while mixing or freespinning means the mix ended; only
            // bit 2 means active and successful; only bit 3 means successful with a reset; bits 3
            // and 4 mean a reset only. Other patterns report false, false without a reset.
            if (!b2 && !b3 && !b4 && (m_status == enMixing || m_status == enFreespin)) {
                successful = reset = true;  // the mix has ended
            } else if (b2 && !b3 && !b4) {
                active = successful = true;
            } else if (!b2 && b3 && !b4) {
                successful = reset = true;
            } else if (!b2 && b3 && b4) {
                reset = true;
            }
            if (reset)
                resetMixTimer();
            raise([active, successful](CommListener& l) { l.functionStatus(active, successful); });
            break;
        }
        case cStatus2: {
            const bool mixing = bit(6);
            // Example: 5 steps give a highest index of 4, so a step of 4.0 after 10 CTS changes
            // still moves to enMixing, but 4.4 does not.
            if (mixing && m_status != enBreak && m_state.g_VlmCommand != cEsc) {
                if (!m_state.g_CustomMix) {
                    if (!m_programRead)
                        throw std::out_of_range("Subscript out of range: no program read back yet");
                    const double highest = static_cast<double>(m_program.m_Steps.size()) - 1.0;
                    if (m_dblMixStep <= highest)
                        m_status = enMixing;
                }
            } else if (!mixing && m_status == enBreak && m_state.g_VlmCommand == cEsc) {
                // Bit 6 clear during a break after Esc reports the function as neither active nor
                // successful.
                raise([](CommListener& l) { l.functionStatus(false, false); });
            }
            const bool set1 = bit(0), set2 = bit(1);
            raise([set1](CommListener& l) { l.data1Loaded(set1); });
            raise([set2](CommListener& l) { l.data2Loaded(set2); });
            break;
        }
        default: break;
        }
    } catch (const std::exception& e) {
        report("ParseReturn", e);
    }
}

QString clsComm::parseVersion(const Bytes& resp)
{
    try {
        // Each digit is an ASCII byte minus 48, so byte 0x32 gives 2.
        auto digit = [&resp](std::size_t pos) { return QString::number(static_cast<int>(at(resp, pos)) - 48); };
        // Bytes 3, 5, 6 and 7 as '1', '2', '0' and 'a' give "1.20a"; byte 4 is skipped.
        return digit(3) + QLatin1Char('.') + digit(5) + digit(6) + QChar(static_cast<char16_t>(at(resp, 7)));
    } catch (const std::exception& e) {
        report("parseVersion", e);
        // A short reply gives an empty version, which ParseReturn stores.
        return {};
    }
}

}  // namespace vlm::ctl
