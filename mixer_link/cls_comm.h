#pragma once

#include "control_state.h"
#include "dialogue_log.h"
#include "mix_program.h"
#include "results_doc.h"

#include <memory>

namespace vlm {
class EventPump;
class SerialPort;
}  // namespace vlm

namespace vlm::ctl {

// The logon code the mixer expects with cProgrammer, used when neither
// ControlState::accessCode nor $VELMORAN_ACCESS_CODE gives one.
inline constexpr char kFactoryAccessCode[] = "VLMPRG01";

// The 8 bytes sent with cProgrammer: ControlState::accessCode when set, else
// $VELMORAN_ACCESS_CODE when set, else kFactoryAccessCode.  Throws
// std::invalid_argument for a code that is not 8 printable ASCII characters.
Bytes accessCodeSetting(const ControlState& state);

// The message shown (once) when the mixer is not on the configured port: by
// the link when the port cannot be opened, by the panel when the mixer does
// not answer.  Not translated.
const QString& portMessage();

// Receives the events of the link, synchronously, on the control's thread.
// A handler may run further exchanges, pump events, and even release the
// link: the link stays valid until its own methods have returned.
class CommListener {
public:
    virtual ~CommListener() = default;
    virtual void shaftStatus(bool /*Engaged*/) {}
    virtual void machineStatus(bool /*Mixing*/, double /*Percent*/) {}
    virtual void data1Loaded(bool /*Loaded*/) {}
    virtual void data2Loaded(bool /*Loaded*/) {}
    virtual void timerStatus(bool /*Active*/) {}
    virtual void functionStatus(bool /*Active*/, bool /*Successful*/) {}
    virtual void mixDone(const XmlDoc& /*MixID*/) {}
    virtual void deviceMalfunction() {}
};

// The serial link to the mixer: logon and logoff, one command exchange at a
// time (frame out, reply in, then a wait for the mixer's CTS signal), the
// status poll on every CTS change, the mix timer, and the events that the
// replies raise.
//
// Lifetime: make it with create() and keep the shared_ptr.  Waits inside the
// link pump events, so the owner may let go of the link (power off, reset,
// closing) while one of its methods is still on the stack: every such method
// holds a reference to the link until it returns.  The owner ends the link
// with release() (the final commands, the port closed, the command log
// saved, no more events) and then drops its pointer; the destructor
// releases a link that the owner did not release.
//
// The link shares the ownership of the state it is given: the state (and
// whatever owns it, such as the panel's core) lives until the link is gone,
// and a port the link closed holds it until the event loop has deleted the
// port.  So whoever made the state can tell from it whether code of the
// link may still run (the control library is not unloaded before).
class clsComm : public std::enable_shared_from_this<clsComm> {
public:
    static std::shared_ptr<clsComm> create(std::shared_ptr<ControlState> state, CommListener* listener = nullptr);
    ~clsComm();
    clsComm(const clsComm&) = delete;
    clsComm& operator=(const clsComm&) = delete;

    // Events go to `listener` (or nowhere when null).
    void setListener(CommListener* listener) { m_listener = listener; }

    // --- Connection ---
    // Makes a new serial port (ControlState::portFactory), opens port nPort,
    // logs on and reads the firmware version.  True when the mixer answered
    // cReadVersion.  A port that does not exist or is in use shows the port
    // message once and sets g_PortErrorShown.
    bool startVelmoran(std::int16_t nPort);
    // cLogoff, cProgrammer, cReadVersion; the cReadVersion result.
    bool logonProgrammer();
    // Closes the connection but keeps the link object (before a reset).
    // Throws when there is no port.
    void CleanManual();
    // Ends the link: detaches the listener, ends every wait in progress, sends
    // cUnlockOK and cLogoff when the mixer has answered cReadVersion, closes
    // the port and saves the command log.  Later calls do nothing.
    void release();
    // cOK with `data` as one exchange, then a wait for one CTS change within
    // 30 seconds; refused (false) while an exchange is in progress.
    bool clearBuffer(const Bytes& data);

    // --- Properties ---
    LinkStatus Status() const { return m_status; }
    void setStatus(LinkStatus status) { m_status = status; }
    double MixStep() const { return m_dblMixStep; }
    void setMixStep(double step) { m_dblMixStep = step; }
    bool HasPreGrind() const { return m_program.m_blnHasPreGrind; }

    // --- Exchange ---
    // One exchange.  nWait: CTS changes to wait for after an answered command
    // other than cEsc, cPlus and cOK (which have their own waits).  lSource 1
    // records the command in g_VlmCommand.  True when a reply passed its
    // checksum (and, for cOperateMix, was not a refusal).
    bool SendCommand(std::int32_t enuCommand, std::int16_t nWait = 0, const Bytes* vData = nullptr,
                     std::int32_t lSource = 0, bool bDebug = false);
    bool SendCommand(std::int32_t enuCommand, std::int16_t nWait, const Bytes& vData, std::int32_t lSource = 0,
                     bool bDebug = false)
    {
        return SendCommand(enuCommand, nWait, &vData, lSource, bDebug);
    }
    // Pumps events until nTimes CTS changes came, nWait seconds passed,
    // g_StopWait was set or the link was released.  Always true.
    bool waitforCTS(std::int16_t nTimes, std::int32_t nWait);
    // The 2-second tick of the mix timer while a mix runs.
    void CheckMixTime();

    // --- Dialogue logs ---
    void SaveXML() { m_log.SaveXML(); }
    void CreateRunDoc() { m_log.CreateRunDoc(); }
    const DialogueLog& dialogueLog() const { return m_log; }
    DialogueLog& dialogueLog() { return m_log; }

    // --- Read-only state ---
    bool isBusy() const { return m_blnBusy; }
    std::int32_t currCommand() const { return m_CurrCommand; }
    // The exchange most recently begun got a reply that passed its checksum
    // (a cOperateMix that the mixer refused was answered; one it never
    // answered was not).
    bool lastAnswered() const { return m_lastAnswered; }
    bool portOpen() const;
    // The mixer answered cReadVersion on this link.
    bool linkStarted() const { return m_blnLinkUp; }
    bool released() const { return m_released; }
    const ProgramReadBack& program() const { return m_program; }
    // cGetProgram replies read so far: tells whether program() is new.
    std::uint32_t programReads() const { return m_programReads; }

    // A passing reply is taken once the line has been quiet this long after
    // it, so that a reply whose first bytes happen to pass the checksum is
    // not cut short: 10 character times at 19200 baud.  A reply whose layout
    // fixes its length (fixedReplyLength) is taken at once when it has that
    // length and passes; one shorter or longer than that waits for the gap.
    static constexpr double kDefaultQuietGap = 10 * 10.0 / 19200.0;
    void setQuietGap(double seconds) { m_quietGap = seconds; }
    double quietGap() const { return m_quietGap; }

private:
    struct Private {};

public:
    clsComm(Private, std::shared_ptr<ControlState> state, CommListener* listener);

private:
    struct Exchange {
        bool answered = false;  // a reply passed the checksum
        bool result = false;    // what SendCommand returns
        Bytes resp;
    };
    Exchange exchange(std::int32_t enuCommand, const Bytes* vData, std::int32_t lSource, bool bDebug, bool timerRules);
    bool logon();
    bool WaitForResponse(Bytes& resp, bool bDebug);
    double replyTimeout() const;
    void drainStale();
    void applyTimerRules(std::int32_t enuCommand);
    void Comm_OnComm();
    void CheckStatus();
    void ParseReturn(const Bytes& resp);
    QString parseVersion(const Bytes& resp);
    void resetMixTimer();
    void closePort();
    ExchangeView view() const { return {m_CurrCommand, m_status, &m_bytBuffer}; }
    double now() const;
    EventPump& pump() const;
    void report(const char* operation, const std::exception& e) const;
    std::shared_ptr<clsComm> keepAlive() { return weak_from_this().lock(); }
    template <class F>
    void raise(F&& f)
    {
        if (CommListener* l = m_listener)
            f(*l);
    }

    const std::shared_ptr<ControlState> m_sharedState;  // first: it goes last
    ControlState& m_state;
    DialogueLog m_log;
    CommListener* m_listener = nullptr;
    std::unique_ptr<SerialPort> m_port;  // "Comm": the serial port control
    std::int16_t m_portNumber = 0;
    Bytes m_AccessCode;

    // The exchange most recently begun.
    std::int32_t m_CurrCommand = 0;
    std::int32_t m_Source = 0;
    bool m_blnBusy = false;
    bool m_lastAnswered = false;
    bool m_blnCTS = false;
    Bytes m_bytBuffer;
    std::int16_t m_nReadLastID = 0;

    // Mix timer and program read back.
    bool m_blnMixStarted = false;
    std::int32_t m_lngStartMixTime = 0;
    std::int32_t m_lngMixTimeUsed = 0;
    ProgramReadBack m_program;
    bool m_programRead = false;
    std::uint32_t m_programReads = 0;
    double m_dblMixStep = 0.0;

    LinkStatus m_status = enPreProgram;
    bool m_blnLinkUp = false;
    bool m_released = false;
    double m_quietGap = kDefaultQuietGap;
};

}  // namespace vlm::ctl
