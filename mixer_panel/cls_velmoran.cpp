#include "cls_velmoran.h"

#include "cls_language.h"
#include "error_reporter.h"
#include "format_mix.h"
#include "prompter.h"

#include <stdexcept>
#include <string>

namespace vlm::ctl {

namespace {

// g_StopWait: the deferred Escape.
constexpr std::int16_t kStopEscape = 3;

std::uint8_t selectionByte(int value, const char* what)
{
    if (value < 0 || value > 255)
        throw std::invalid_argument(std::string(what) + " out of range: " + std::to_string(value));
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::shared_ptr<clsVelmoran> clsVelmoran::create(std::shared_ptr<ControlState> state, VelmoranListener* listener,
                                                 std::unique_ptr<clsDisplay> display)
{
    if (!state)
        throw std::invalid_argument("A device model needs the control's state");
    // Not make_shared: the memory goes with the last owner, so a use after
    // that is caught by the sanitizers.
    return std::shared_ptr<clsVelmoran>(new clsVelmoran(Private{}, std::move(state), listener, std::move(display)));
}

clsVelmoran::clsVelmoran(Private, std::shared_ptr<ControlState> state, VelmoranListener* listener,
                         std::unique_ptr<clsDisplay> display)
    : m_sharedState(std::move(state)),
      m_state(*m_sharedState),
      m_listener(listener),
      m_display(display ? std::move(display) : std::make_unique<clsDisplay>(m_state))
{
    try {
        m_comm = clsComm::create(m_sharedState, this);
        // A new link: the mixer is greeted from its intro.
        setCurrScreen(sIntro);
    } catch (const std::exception& e) {
        report("Class_Initialize", e);
    }
}

clsVelmoran::~clsVelmoran()
{
    release();
}

void clsVelmoran::release()
{
    if (m_released)
        return;
    m_released = true;  // every method still on the stack ends at its next check
    m_listener = nullptr;
    try {
        if (std::shared_ptr<clsComm> comm = std::move(m_comm))
            comm->release();
    } catch (const std::exception& e) {
        report("Class_Terminate", e);
    }
    m_display.reset();
}

void clsVelmoran::report(const char* operation, const std::exception& e) const
{
    if (m_state.g_Err)
        m_state.g_Err->report(QStringLiteral("clsVelmoran:") + QLatin1String(operation), e);
}

QString clsVelmoran::tr(const char* english) const
{
    const QString text = QString::fromUtf8(english);
    return m_state.g_Lang ? m_state.g_Lang->translateText(text) : clsLanguage::trimSpaces(text);
}

void clsVelmoran::checkAlive() const
{
    if (m_released)
        throw Released{};
}

clsComm& clsVelmoran::comm()
{
    checkAlive();
    if (!m_comm)
        throw std::logic_error("The serial link is closed");
    return *m_comm;
}

clsDisplay& clsVelmoran::paint()
{
    checkAlive();
    if (!m_display)
        throw std::logic_error("The display is released");
    return *m_display;
}

void clsVelmoran::waitCTS(std::int16_t nTimes, std::int32_t nWait)
{
    // The link keeps itself alive for the wait, also when we let go of it.
    comm().waitforCTS(nTimes, nWait);
    checkAlive();
}

void clsVelmoran::raiseScreenChange()
{
    const std::int16_t shown = screen();
    raise([shown](VelmoranListener& l) { l.screenChange(shown); });
}

// --- Panel ---

bool clsVelmoran::startVelmoran(std::int16_t nPort, QLabel* lblInstructions, QLabel* lblStatus)
{
    auto self = keepAlive();
    bool result = false;
    try {
        setStatus(enStarting);
        paint().setInstructions(lblInstructions);
        paint().setStatus(lblStatus);
        changeScreen(0, 0);
        if (!comm().startVelmoran(nPort))
            return false;
        checkAlive();
        result = true;
        m_blnLinkStarted = true;
        changeScreen(0, sStartUp);
        setStatus(enPreProgram);
    } catch (const Released&) {
        return false;
    } catch (const std::exception& e) {
        report("startVelmoran", e);
    }
    return result;
}

// Counts the runs of the screen machine on the stack.
struct clsVelmoran::Running {
    explicit Running(int& runs) : m_runs(runs) { ++m_runs; }
    ~Running() { --m_runs; }
    int& m_runs;
};

bool clsVelmoran::sendCommand(std::int32_t nCommand, bool bDebug)
{
    auto self = keepAlive();
    const Running running(m_runs);
    try {
        return sendUnchecked(nCommand, bDebug);
    } catch (const Released&) {
    } catch (const std::exception& e) {
        report("sendCommand", e);
    }
    return false;
}

bool clsVelmoran::pregrindRunning() const
{
    const std::int16_t shown = screen();
    if (shown == sPreGrindRunning)
        return true;
    // The free spin of the pregrind: the main mix has not started yet.
    return (shown == sPrepareFreeSpin || shown == sFreeSpin) && !m_blnMainMixStarted;
}

namespace {

// Which part of a mix a screen shows, where one screen serves several.
enum class Part {
    Any,
    Idle,            // sStartUp: no start under way
    Starting,        // sStartUp: the mixer is being programmed (startMix)
    JarAwaited,      // sMount: the mixer waits for the jar and OK
    MainMixStarted,  // sMount: OK started the main mix; sMainMix shows at the next tick
    Pregrind,        // sPrepareFreeSpin, sFreeSpin: the pregrind's free spin
    MainMix,         // sPrepareFreeSpin, sFreeSpin: the main mix's free spin
};

enum Key : unsigned { None = 0, OK = 1, Plus = 2, Minus = 4, Esc = 8, LastID = 16 };

struct KeysOnScreen {
    std::int16_t screen;
    Part part;
    unsigned keys;
};

// The panel's keys on each screen of a mix: a key applies where the mixer
// takes it there and the screen machine follows where it leads.  Every
// other key is not sent: the mixer ignores it, and the screen's rules would
// only run again (their waits a second time, nested in the first); after a
// Plus the link even stops polling until the next key, so that the data of
// a finished mix would never be read.  Minus applies nowhere: the mixer
// moves on none of its screens for it.
//
// - OK on the start-up screen starts the formula loaded (the panel starts
//   it; no OK goes to the mixer there).
// - Escape on the start position is deferred while the move's wait runs
//   (pressEscape).
// - The main mix's free spin takes no Escape: the mix has been made, and a
//   break there could neither be shown nor end the mix; its end comes by
//   itself a few seconds later.
// - Get last ID reads the mixer's last mix: only while no mix is under way.
// - The intro shows on the way to the start-up screen, which the panel
//   reaches by itself.
constexpr KeysOnScreen kKeysOnScreens[] = {
    {sStartUp, Part::Idle, OK | LastID},
    {sStartUp, Part::Starting, None},
    {sIntro, Part::Any, None},
    {sMount, Part::JarAwaited, OK | Esc},
    {sMount, Part::MainMixStarted, Esc},
    {sPreGrindRunning, Part::Any, Esc},
    {sPrepareFreeSpin, Part::Pregrind, Esc},
    {sFreeSpin, Part::Pregrind, Esc},
    {sPreGrindReady, Part::Any, OK | Plus | Esc},
    {sBreakPregrind, Part::Any, OK | Esc},
    {sStartPosition, Part::Any, Esc},
    {sBreakMotor, Part::Any, OK | Esc},
    {sMainMix, Part::Any, Esc},
    {sPrepareFreeSpin, Part::MainMix, None},
    {sFreeSpin, Part::MainMix, None},
    {sBreakMix, Part::Any, OK | Esc},
    {sCalculate, Part::Any, None},
    {sMixingData, Part::Any, OK | Esc | LastID},
    // Every other screen is never shown: no key.
};

unsigned keyBit(std::int32_t nCommand)
{
    switch (nCommand) {
    case cOK: return OK;
    case cPlus: return Plus;
    case cMinus: return Minus;
    case cEsc: return Esc;
    case cReadLastID: return LastID;
    default: return None;
    }
}

}  // namespace

bool clsVelmoran::takesKey(std::int32_t nCommand) const
{
    const unsigned key = keyBit(nCommand);
    if (key == None)
        return true;  // not a panel key
    const std::int16_t shown = screen();
    Part part = Part::Any;
    switch (shown) {
    case sStartUp: part = m_blnStarting ? Part::Starting : Part::Idle; break;
    case sMount: part = m_blnMainMixStarted ? Part::MainMixStarted : Part::JarAwaited; break;
    case sPrepareFreeSpin:
    case sFreeSpin: part = pregrindRunning() ? Part::Pregrind : Part::MainMix; break;
    default: break;
    }
    for (const KeysOnScreen& row : kKeysOnScreens) {
        if (row.screen == shown && row.part == part)
            return (row.keys & key) != 0;
    }
    return false;
}

void clsVelmoran::setCurrScreen(std::int16_t screen)
{
    if (m_state.m_intCurrScreen == screen)
        return;
    m_state.m_intCurrScreen = screen;
    keysMayHaveChanged();
}

void clsVelmoran::setMainMixStarted(bool started)
{
    if (m_blnMainMixStarted == started)
        return;
    m_blnMainMixStarted = started;
    keysMayHaveChanged();
}

void clsVelmoran::setStarting(bool starting)
{
    if (m_blnStarting == starting)
        return;
    m_blnStarting = starting;
    keysMayHaveChanged();
}

void clsVelmoran::keysMayHaveChanged() const
{
    if (VelmoranListener* l = m_listener)
        l->keysChanged();
}

bool clsVelmoran::sendUnchecked(std::int32_t nCommand, bool bDebug)
{
    // The panel's keys (the service tab's commands go as they are).
    if (!bDebug && !takesKey(nCommand))
        return false;

    // What the key moves before it is sent, kept to put back should the
    // mixer not take the key.
    const LinkStatus statusBefore = status();
    const std::int16_t screenBefore = screen();
    const bool preGrindBefore = m_blnPreGrindDone;
    const bool mainMixBefore = m_blnMainMixStarted;
    const std::int16_t mixTypeBefore = m_state.g_MixType;

    const LinkStatus s = statusBefore;
    switch (screenBefore) {
    case sMount:
        if (nCommand == cEsc) {
            if (s == enMount)
                setStatus(enBreak);
            else if (s != enMixing)
                setStatus(enPreProgram);
        } else if (nCommand == cOK && s == enMount) {
            if (!m_blnPreGrindDone && hasPreGrind()) {
                setStatus(enPregrind);
                paint().showPregrindRunning();
                setCurrScreen(sPreGrindRunning);
            } else {
                setStatus(enMixing);
                setMainMixStarted(true);
            }
        }
        break;
    case sPreGrindReady:
        if (s != enFreespin)
            break;
        if (nCommand == cPlus) {
            m_blnPreGrindDone = false;
            setStatus(enPregrind);
            setCurrScreen(sStartPosition);
        } else if (nCommand == cEsc) {
            m_blnPreGrindDone = true;
            setStatus(enPreProgram);
            setCurrScreen(sIntro);
        } else if (nCommand == cOK) {
            m_blnPreGrindDone = true;
            setCurrScreen(sStartPosition);
            setStatus(enMount);
        }
        break;
    case sMainMix:
        if (nCommand == cEsc && s == enMixing) {
            m_blnBreakPastMainMix = false;
            setStatus(enBreak);
        }
        break;
    case sPrepareFreeSpin:
    case sFreeSpin:
        if (nCommand != cEsc)
            break;
        if (pregrindRunning()) {
            // The mixer breaks its pregrind: the pregrind's own entry
            // takes the break once the Escape is sent.
            setCurrScreen(sPreGrindRunning);
        } else if (screenBefore == sFreeSpin && s == enFreespin) {
            setStatus(enBreak);
        }
        break;
    case sBreakMix:
        if (nCommand == cEsc && s == enBreak)
            setStatus(enBreak2);
        else if (nCommand == cOK && s == enBreak)
            setStatus(enMixing);
        break;
    case sBreakPregrind:
        if (nCommand == cEsc) {
            setStatus(enBreakPregrind2);
            m_state.g_MixType = 3;
        } else if (nCommand == cOK && s == enBreakPregrind && !m_blnPreGrindDone && hasPreGrind()) {
            setStatus(enPregrind);
            paint().showPregrindRunning();
            setCurrScreen(sPreGrindRunning);
        }
        break;
    default: break;
    }

    const bool sent = comm().SendCommand(nCommand, 0, nullptr, 1, bDebug);
    checkAlive();
    if (sent) {
        changeScreen(nCommand, 0);
        return true;
    }

    // The mixer did not take the key: the panel stays where it was, so that
    // the user can try again (or start a mix again from sStartUp).
    const bool movedScreen = screen() != screenBefore;
    setStatus(statusBefore);
    setCurrScreen(screenBefore);
    m_blnPreGrindDone = preGrindBefore;
    setMainMixStarted(mainMixBefore);
    m_state.g_MixType = mixTypeBefore;
    if (screenBefore == sMount && nCommand == cEsc) {
        // An Escape before the mix leaves the mix: back to the intro.
        setStatus(enPreProgram);
        changeScreen(0, sIntro2);
    } else if (movedScreen && screenBefore == sMount) {
        paint().showMountJar();
    } else if (movedScreen && screenBefore == sBreakPregrind) {
        paint().showPregrindBreak();
    }
    return false;
}

void clsVelmoran::pressEscape()
{
    auto self = keepAlive();
    if (m_released)
        return;
    // The request is deferred only while a run is in progress, which goes
    // on to the start position's wait and takes it there: a flag that no
    // wait takes would end every later wait at once.
    if (screen() == sStartPosition && m_runs > 0) {
        m_state.g_StopWait = kStopEscape;
        return;
    }
    sendCommand(cEsc, false);
}

void clsVelmoran::leaveMixingData()
{
    try {
        if (!m_released && screen() == sMixingData && status() == enPostProgram)
            setStatus(enPreProgram);
    } catch (const Released&) {
    }
}

void clsVelmoran::changeScreen(std::int32_t nCommand, std::int32_t nScreen)
{
    auto self = keepAlive();
    const Running running(m_runs);
    try {
        checkAlive();
        if (nScreen > 0)
            setCurrScreen(static_cast<std::int16_t>(nScreen == sIntro2 ? sIntro : nScreen));
        bool bKeepSelection = false;
        for (;;) {
            const Pass pass = runPass(nCommand, bKeepSelection);
            if (pass == Pass::End)
                return;
            if (pass == Pass::Again)
                continue;
            // Common exit: the screen a key led to runs its entry at once.
            if (nCommand == cOK || nCommand == cEsc) {
                nCommand = 0;
                continue;
            }
            raiseScreenChange();
            return;
        }
    } catch (const Released&) {
    } catch (const std::exception& e) {
        report("changeScreen", e);
    }
}

// One handling pass of the current screen with key nCommand.  Every
// condition is read when its rule runs, after any wait before it: a key
// pressed during a wait has run its own pass by then.
clsVelmoran::Pass clsVelmoran::runPass(std::int32_t& nCommand, bool& bKeepSelection)
{
    const std::int32_t key = nCommand;
    switch (screen()) {
    case sIntro:
        raiseScreenChange();
        if (!m_blnLinkStarted)
            return Pass::Exit;
        waitCTS(2, 5);
        setCurrScreen(sStartUp);
        if (!bKeepSelection) {
            m_state.g_MixType = 3;
            m_state.g_JarSize = 3;
            m_blnPreGrindDone = false;
        }
        return Pass::Again;

    case sStartUp:
        if (!m_state.g_Formula || m_state.g_Formula->frm_JarSize == 0)
            paint().showSelectPrompt();
        else
            paint().showPressOK();
        return Pass::Exit;

    case sStartPosition: {
        if (key == cEsc) {
            setCurrScreen(sBreakMotor);
            return Pass::Exit;
        }
        if (key == cOK)
            return Pass::Exit;
        comm().waitforCTS(4, 2);
        if (m_state.g_StopWait != 0) {
            // The request is cleared once its handler has returned, also
            // when the handler released the model.
            struct Clear {
                ControlState& state;
                ~Clear() { state.g_StopWait = 0; }
            } clear{m_state};
            const std::int16_t request = m_state.g_StopWait;
            checkAlive();
            raise([request](VelmoranListener& l) { l.StoppedWait(request); });
            return Pass::End;
        }
        checkAlive();
        setCurrScreen(sMount);
        setStatus(enMount);
        return Pass::Again;
    }

    case sBreakMotor:
        if (key == cOK) {
            setCurrScreen(sStartPosition);
            return Pass::Again;
        }
        if (key == cEsc) {
            setCurrScreen(sIntro);
            setStatus(enPreProgram);
        }
        return Pass::Exit;

    case sMount:
        if (key == cEsc) {
            const LinkStatus s = status();
            if (s == enMount || s == enBreak) {
                setStatus(enPreProgram);
                setCurrScreen(sIntro);
                bKeepSelection = true;
            } else if (s == enMixing) {
                m_blnBreakPastMainMix = false;
                setStatus(enBreak);
                setCurrScreen(sBreakMix);
            }
        } else if (key == cOK) {
            if (!m_blnPreGrindDone && hasPreGrind()) {
                paint().showPregrindRunning();
                setCurrScreen(sPreGrindRunning);
                setStatus(enPregrind);
            }
        } else {
            paint().showMountJar();
        }
        return Pass::Exit;

    case sMainMix:
        if (m_state.g_VlmCommand == cEsc) {
            setCurrScreen(sBreakMix);
            setStatus(enBreak);
        } else {
            paint().showMainMixRunning();
        }
        return Pass::Exit;

    case sCalculate:
        setMainMixStarted(false);
        paint().showCalculating();
        setStatus(enCalculate);
        waitCTS(1, 0);
        setStatus(enData);
        waitCTS(1, 2);
        return Pass::Exit;

    case sMixingData:
        setStatus(enPostProgram);
        paint().showMixingData(m_Results);
        if (key == cEsc || key == cOK) {
            setStatus(enPreProgram);
            setCurrScreen(sIntro);
            if (key == cOK)
                bKeepSelection = false;
        }
        return Pass::Exit;

    case sPreGrindReady:
        m_blnPreGrindDone = true;
        paint().showPregrindReady();
        if (key == cEsc)
            setCurrScreen(sIntro);
        else if (key == cPlus)
            setCurrScreen(sPreGrindRunning);
        else if (key == cOK)
            setCurrScreen(sStartPosition);
        return Pass::Exit;

    case sPreGrindRunning:
        raiseScreenChange();
        if (m_state.g_VlmCommand == cEsc) {
            paint().showPregrindBreak();
            setCurrScreen(sBreakPregrind);
            setStatus(enBreakPregrind);
            return Pass::Exit;
        }
        waitCTS(2, 29);
        // Goes on only while the panel is still on the pregrind: a key or
        // a report during the wait may have broken it, run it again, or
        // ended the mix.
        if (m_state.g_VlmCommand != cEsc && screen() == sPreGrindRunning && status() != enBreakPregrind) {
            setCurrScreen(sPrepareFreeSpin);
            setStatus(enFreespin);
            waitCTS(2, 5);
            // An Escape during the free spin has broken the pregrind.
            if (screen() == sPrepareFreeSpin)
                waitCTS(1, 9);
            if (screen() == sPrepareFreeSpin || screen() == sFreeSpin)
                setCurrScreen(sPreGrindReady);
        }
        return Pass::Exit;

    case sBreakPregrind:
        if (key == cOK) {
            paint().showPregrindRunning();
            setCurrScreen(sPreGrindRunning);
        } else if (key == cEsc && status() == enBreakPregrind2) {
            setCurrScreen(sIntro);
            setStatus(enPreProgram);
            nCommand = 0;
            return Pass::Again;
        }
        return Pass::Exit;

    case sPrepareFreeSpin:
        waitCTS(1, 1);
        if (status() == enFreespin) {
            setCurrScreen(sFreeSpin);
            waitCTS(1, 1);
        }
        return Pass::Exit;

    case sBreakMix:
        // Decided by the last command sent, not by the key.
        if (m_state.g_VlmCommand == cEsc) {
            const LinkStatus s = status();
            if (s == enBreak2) {
                setStatus(enPreProgram);
                setCurrScreen(sStartUp);
            } else if (s == enBreak) {
                paint().showMainMixBreak();
            }
        } else if (m_state.g_VlmCommand == cOK) {
            setStatus(enMixing);
            setCurrScreen(sMainMix);
        } else {
            setStatus(enBreak);
        }
        return Pass::Exit;

    default: return Pass::Exit;
    }
}

// --- Mixes ---

void clsVelmoran::startMix(std::shared_ptr<clsFormula> formula)
{
    auto self = keepAlive();
    // No panel key applies until the mixer waits for the jar, or the start
    // has not gone ahead.
    struct Starting {
        clsVelmoran& model;
        ~Starting() { model.setStarting(false); }
    } starting{*this};
    try {
        checkAlive();
        setStarting(true);
        startMixUnchecked(formula);
    } catch (const Released&) {
    } catch (const std::exception& e) {
        report("startMix", e);
    }
}

void clsVelmoran::startMixUnchecked(const std::shared_ptr<clsFormula>& formula)
{
    if (!formula)
        throw std::invalid_argument("There is no formula to mix");
    m_state.g_JarSize = formula->frm_JarSize;
    m_state.g_MixType = formula->frm_FormType;
    const std::uint8_t jar = selectionByte(m_state.g_JarSize, "Jar size");
    const std::uint8_t type = selectionByte(m_state.g_MixType, "Formula type");

    const pugi::xml_node customMix = formula->frm_Mix ? formula->frm_Mix->document_element() : pugi::xml_node();
    const bool custom = m_state.g_MixType == kManualType || (customMix && customMix.first_child());

    std::optional<Bytes> program;
    if (custom) {
        // The program is built before anything is sent: a formula that
        // cannot be turned into a program never reaches the mixer.
        program = formatMix(*formula);
        if (!program) {
            refuseStart("Invalid custom mix settings", "Formula Error", MsgIcon::Critical);
            return;
        }
    }

    m_state.g_CustomMix = custom;
    setMainMixStarted(false);
    const Bytes selection = custom ? Bytes{0, jar, 15} : Bytes{type, jar, 0};
    bool selected = comm().SendCommand(cSelectPreSet, 0, selection, 1, false);
    checkAlive();
    if (selected && custom) {
        selected = comm().SendCommand(cSetProgram, 0, *program, 1, false);
        checkAlive();
    }
    if (!selected) {
        // Otherwise the mixer would mix whatever it held before.
        refuseReset("The mixer did not answer.");
        return;
    }

    sendCommand(cGetCurrMix, false);
    checkAlive();
    const std::uint32_t readsBefore = comm().programReads();
    const bool programRead = sendCommand(cGetProgram, false);
    checkAlive();
    if (custom && (!programRead || comm().programReads() == readsBefore)) {
        refuseReset("The mixer did not answer.");
        return;
    }
    if (custom && comm().program().bytes != *program) {
        refuseReset("The mixer did not keep the program sent to it.");
        return;
    }
    sendCommand(cLightSensor, false);
    checkAlive();

    const bool operating = comm().SendCommand(cOperateMix, 1, nullptr, 0, false);
    checkAlive();
    if (!operating) {
        // A mixer that answers and still does not start is most likely busy
        // with a mix the panel no longer follows (after a reset of the
        // panel, for example), its pregrind among them.
        refuseReset(comm().lastAnswered()
                        ? "The mixer refused to start the mix: it may still be running a mix or its pregrind."
                        : "The mixer did not answer.");
        return;
    }
    waitCTS(3, 2);
    setStatus(enMount);
    setStarting(false);
    changeScreen(0, sMount);
}

void clsVelmoran::refuseStart(const char* text, const char* title, MsgIcon icon)
{
    if (m_state.prompter)
        m_state.prompter->message(tr(text), MsgButtons::OK, icon, title ? tr(title) : m_state.appTitle);
}

void clsVelmoran::refuseReset(const char* reason)
{
    if (m_state.prompter)
        m_state.prompter->message(tr("Please reset Velmoran.") + QLatin1Char('\n') + tr(reason), MsgButtons::OK,
                                  MsgIcon::None, m_state.appTitle);
}

std::optional<Bytes> clsVelmoran::formatMix(const clsFormula& formula)
{
    try {
        return formatMixProgram(formula.frm_Mix, m_state);
    } catch (const std::exception& e) {
        report("formatMix", e);
        return std::nullopt;
    }
}

void clsVelmoran::clearBuffer(std::int32_t nWait)
{
    auto self = keepAlive();
    try {
        waitCTS(1000, nWait);
    } catch (const Released&) {
    } catch (const std::exception& e) {
        report("clearBuffer", e);
    }
}

// --- Service ---

void clsVelmoran::CleanUp()
{
    auto self = keepAlive();
    std::shared_ptr<clsComm> link = m_comm;
    try {
        if (!link)
            throw std::logic_error("The serial link is closed");
        link->CleanManual();
    } catch (const std::exception& e) {
        report("CleanUp", e);
    }
    m_display.reset();
    m_comm.reset();
    if (link)
        link->release();
}

void clsVelmoran::SaveXML()
{
    if (m_comm)
        m_comm->SaveXML();
}

void clsVelmoran::NewXML()
{
    if (m_comm)
        m_comm->CreateRunDoc();
}

void clsVelmoran::CheckMixTime()
{
    auto self = keepAlive();
    if (std::shared_ptr<clsComm> link = m_comm)
        link->CheckMixTime();
}

// --- The link's events ---

void clsVelmoran::timerStatus(bool Active)
{
    auto self = keepAlive();
    try {
        raise([Active](VelmoranListener& l) { l.timerStatus(Active); });
    } catch (const Released&) {
    }
}

void clsVelmoran::functionStatus(bool Active, bool Successful)
{
    auto self = keepAlive();
    try {
        checkAlive();
        if (!Active && Successful) {
            // The mixer has finished the mix.  It says the same when its
            // pregrind has run and it waits on "pregrind ready", and at any
            // poll once idle after a mix: only the end of a main mix that
            // this panel started and that is running is taken.
            const LinkStatus s = status();
            if (m_blnMainMixStarted && (s == enMixing || s == enFreespin))
                changeScreen(0, sCalculate);
            return;
        }
        if (Active || Successful)
            return;
        // The mixer reports an interruption.
        const LinkStatus s = status();
        if (s == enBreak && screen() == sMainMix && m_state.g_VlmCommand == cEsc) {
            // The answer to the Escape on the main mix, before the break
            // shows: the mixer had already left its main mix.
            m_blnBreakPastMainMix = true;
        } else if ((s == enMixing || s == enFreespin) && screen() != sBreakMix && !hasPreGrind()) {
            m_blnBreakPastMainMix = false;
            m_state.g_VlmCommand = cEsc;
            setStatus(enBreak);
            changeScreen(0, sBreakMix);
        } else if (screen() == sBreakMix && s == enBreak && !m_blnBreakPastMainMix) {
            m_state.g_VlmCommand = cEsc;
            setStatus(enBreak2);
            changeScreen(cEsc, sBreakMix);  // ends the mix
        }
    } catch (const Released&) {
    } catch (const std::exception& e) {
        report("VlmComm_functionStatus", e);
    }
}

void clsVelmoran::machineStatus(bool Mixing, double /*Percent*/)
{
    auto self = keepAlive();
    try {
        checkAlive();
        const LinkStatus s = status();
        if (s == enMixing && Mixing)
            changeScreen(0, sMainMix);
        else if (screen() != sPrepareFreeSpin && screen() != sFreeSpin && s == enFreespin && Mixing)
            changeScreen(0, sPrepareFreeSpin);
    } catch (const Released&) {
    } catch (const std::exception& e) {
        report("VlmComm_machineStatus", e);
    }
}

void clsVelmoran::mixDone(const XmlDoc& MixID)
{
    auto self = keepAlive();
    try {
        checkAlive();
        m_Results = MixID;
        changeScreen(0, sMixingData);
        m_state.g_ClearOnOK = true;
        if (VelmoranListener* l = m_listener)
            l->mixDone(MixID);
        // The control's handler still sees g_CustomMix set.
        m_state.g_CustomMix = false;
    } catch (const Released&) {
    } catch (const std::exception& e) {
        report("VlmComm_mixDone", e);
    }
}

}  // namespace vlm::ctl
