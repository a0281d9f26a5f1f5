#pragma once

#include "cls_comm.h"
#include "cls_display.h"
#include "panel_formula.h"
#include "prompter.h"

#include <memory>
#include <optional>

class QLabel;

namespace vlm::ctl {

// The types of mix the panel knows: 9 runs a program the panel uploads.
constexpr std::int16_t kManualType = 9;

// Receives the device model's events, synchronously, on the control's
// thread.  A handler may send keys, pump events and even release the device
// model: the model stays valid until its own methods have returned, and
// raises nothing more once released.
class VelmoranListener {
public:
    virtual ~VelmoranListener() = default;
    // The mix timer started (`Active`) or stopped: the panel's 2-second timer
    // should call CheckMixTime while it runs.
    virtual void timerStatus(bool /*Active*/) {}
    // The data of the last mix came in (no document when it could not be
    // read).
    virtual void mixDone(const XmlDoc& /*MixID*/) {}
    // The screen now shown (also ControlState::m_intCurrScreen).
    virtual void screenChange(std::int16_t /*nScreen*/) {}
    // A wait of the screen machine ended because ControlState::g_StopWait
    // was set; the flag is still set while this runs and cleared after.
    virtual void StoppedWait(std::int16_t /*nResult*/) {}
    // The keys that apply (takesKey) may have changed: the screen moved, a
    // start began or ended, or the main mix started.  Raised also where no
    // screenChange follows (inside a wait); the handler must not pump events.
    virtual void keysChanged() {}
};

// The device model: mirrors the mixer's panel.  It knows which screen the
// mixer shows (ControlState::m_intCurrScreen, which only it writes), turns
// the panel's keys into link status moves and commands, follows the mixer
// through its screens as the link reports its state, paints the display and
// starts mixes.
//
// Lifetime: make it with create() and keep the shared_ptr.  Its waits pump
// events, so the owner may let go of it (power off, closing) while one of
// its methods is still on the stack: every such method holds a reference
// until it returns, and the methods on the stack end quietly once the model
// is released.  The owner calls release() (the link sends its final
// commands and closes the port) and then drops its pointer; the destructor
// releases a model that the owner did not release.  Like the link, the model
// holds the state it is given until it is gone.
class clsVelmoran : public CommListener, public std::enable_shared_from_this<clsVelmoran> {
public:
    // `display` replaces the painter (tests follow the pages with it).
    static std::shared_ptr<clsVelmoran> create(std::shared_ptr<ControlState> state,
                                               VelmoranListener* listener = nullptr,
                                               std::unique_ptr<clsDisplay> display = nullptr);
    ~clsVelmoran() override;
    clsVelmoran(const clsVelmoran&) = delete;
    clsVelmoran& operator=(const clsVelmoran&) = delete;

    void setListener(VelmoranListener* listener) { m_listener = listener; }
    // Ends the device model: the link first (final commands, port closed,
    // command log saved), then the painter; no event after this.  Later
    // calls do nothing.
    void release();
    bool released() const { return m_released; }

    // --- Panel ---
    // Binds the display, opens the link on port nPort and shows sStartUp.
    // False when the mixer did not answer (screen sIntro, status enStarting).
    bool startVelmoran(std::int16_t nPort, QLabel* lblInstructions, QLabel* lblStatus);
    // A panel key or command: the status moves of the current screen, the
    // command, then the screen machine.  A failed send puts the moves back
    // (an Escape on sMount that fails still leads to the intro, with status
    // enPreProgram).  True when the mixer answered.  A panel key (OK, Plus,
    // Minus, Escape, Get last ID) that does not apply on the screen shown
    // (takesKey) is not sent: false, and the panel stays where the mixer is.
    // With bDebug (the service tab's raw commands) every command is sent.
    bool sendCommand(std::int32_t nCommand, bool bDebug = false);
    // Whether a panel key applies on the screen shown, by the one table of
    // the panel's keys (cls_velmoran.cpp); any other command applies.  The
    // panel's buttons, its keyboard and the program's OK all ask this.
    bool takesKey(std::int32_t nCommand) const;
    // The pregrind of the current mix runs: its cycles or its free spin.
    bool pregrindRunning() const;
    // The panel's Escape (button and key): on sStartPosition, while a key's
    // run is on its way to the start position or waits for the mixer to get
    // there, the Escape is deferred (g_StopWait 3: the wait ends and
    // StoppedWait asks for the Escape); otherwise it is sent at once.
    void pressEscape();
    // The mixing data shown are left without the OK that acknowledges them,
    // as when the program does not log the data that Get last ID read: the
    // link is idle again (enPreProgram), so that OK on the start-up screen
    // starts the next formula.  Anywhere else nothing changes.
    void leaveMixingData();
    // The screen machine: nScreen > 0 moves to that screen first (29 shows
    // sIntro); then the screen's rules run with key nCommand (0: its entry).
    void changeScreen(std::int32_t nCommand, std::int32_t nScreen);

    // --- Mixes ---
    // Hands the formula to the mixer: a preset selection, or a custom
    // program uploaded and checked by reading it back; then the read-backs
    // and cOperateMix, leaving the mixer waiting for the jar (sMount).  A
    // start that fails tells the user and leaves status and screen as they
    // were.
    void startMix(std::shared_ptr<clsFormula> formula);
    // The custom program of the formula's mix document; none (reported)
    // when the document cannot be turned into one.
    std::optional<Bytes> formatMix(const clsFormula& formula);
    // A pause of up to nWait seconds that keeps events running; ends early
    // when g_StopWait is set.
    void clearBuffer(std::int32_t nWait);

    // --- Properties ---
    std::int16_t MixType() const { return m_state.g_MixType; }
    void setMixType(std::int16_t type) { m_state.g_MixType = type; }
    std::int16_t JarSize() const { return m_state.g_JarSize; }
    void setJarSize(std::int16_t size) { m_state.g_JarSize = size; }
    std::int16_t CurrScreen() const { return m_state.m_intCurrScreen; }
    // The one writer of the screen shown (ControlState::m_intCurrScreen):
    // a move tells the listener that the keys may have changed
    // (keysChanged).  The screen machine moves it; the panel puts it back on
    // the start-up screen (Clear Formula, Get last ID).
    void setCurrScreen(std::int16_t screen);
    // The link status; enPreProgram once the link is closed.
    LinkStatus CommStatus() const { return m_comm ? m_comm->Status() : enPreProgram; }
    bool preGrindDone() const { return m_blnPreGrindDone; }
    // A start (startMix) is under way: the mixer is being programmed.
    bool starting() const { return m_blnStarting; }
    bool linkStarted() const { return m_blnLinkStarted; }
    const XmlDoc& lastResults() const { return m_Results; }
    // The link (none after CleanUp or release) and the painter.
    const std::shared_ptr<clsComm>& link() const { return m_comm; }
    clsDisplay* display() const { return m_display.get(); }

    // --- Service ---
    // Closes the link (CleanManual) and lets go of it and the painter; the
    // model stays but can send nothing more.
    void CleanUp();
    void SaveXML();
    void NewXML();
    // The 2-second tick of the panel's timer while a mix runs.
    void CheckMixTime();

    // --- The link's events ---
    void timerStatus(bool Active) override;
    void functionStatus(bool Active, bool Successful) override;
    void machineStatus(bool Mixing, double Percent) override;
    void mixDone(const XmlDoc& MixID) override;

private:
    struct Private {};

public:
    clsVelmoran(Private, std::shared_ptr<ControlState> state, VelmoranListener* listener,
                std::unique_ptr<clsDisplay> display);

private:
    // Thrown inside the model when it finds itself released after a wait or
    // an event; caught quietly where the operation began.
    struct Released {};
    enum class Pass { Exit, Again, End };
    struct Running;

    Pass runPass(std::int32_t& nCommand, bool& bKeepSelection);
    bool sendUnchecked(std::int32_t nCommand, bool bDebug);
    void startMixUnchecked(const std::shared_ptr<clsFormula>& formula);
    // The message of a start that does not go ahead (translated; no title:
    // the application's).
    void refuseStart(const char* text, const char* title = nullptr, MsgIcon icon = MsgIcon::None);
    // "Please reset Velmoran." with why the mixer cannot start the mix.
    void refuseReset(const char* reason);

    // Each throws Released once the model has been released.
    clsComm& comm();
    clsDisplay& paint();
    void checkAlive() const;
    void waitCTS(std::int16_t nTimes, std::int32_t nWait);
    LinkStatus status() { return comm().Status(); }
    void setStatus(LinkStatus s) { comm().setStatus(s); }
    std::int16_t screen() const { return m_state.m_intCurrScreen; }
    void setMainMixStarted(bool started);
    void setStarting(bool starting);
    void keysMayHaveChanged() const;
    bool hasPreGrind() { return comm().HasPreGrind(); }

    void raiseScreenChange();
    template <class F>
    void raise(F&& f)
    {
        if (VelmoranListener* l = m_listener)
            f(*l);
        checkAlive();
    }
    void report(const char* operation, const std::exception& e) const;
    QString tr(const char* english) const;
    std::shared_ptr<clsVelmoran> keepAlive() { return weak_from_this().lock(); }

    const std::shared_ptr<ControlState> m_sharedState;  // first: it goes last
    ControlState& m_state;
    VelmoranListener* m_listener = nullptr;
    std::shared_ptr<clsComm> m_comm;        // VlmComm
    std::unique_ptr<clsDisplay> m_display;  // Display
    XmlDoc m_Results;
    bool m_blnPreGrindDone = false;
    // OK on sMount started the main mix of the current mix; false again
    // once its end is taken and when a new mix starts.
    bool m_blnMainMixStarted = false;
    // The break of the main mix shown began with an Escape that the mixer
    // took when its main mix was already over: the panel shows the main mix
    // until its timer has run 2 % past the program's time, while the mixer
    // goes on to its free spin when the time is up.  Its report that no
    // main mix runs is then no news and does not end the mix: the break
    // stays until OK resumes it or Escape ends it.
    bool m_blnBreakPastMainMix = false;
    // startMix is on the stack.
    bool m_blnStarting = false;
    bool m_blnLinkStarted = false;
    bool m_released = false;
    int m_runs = 0;  // sendCommand and changeScreen runs on the stack
};

}  // namespace vlm::ctl
