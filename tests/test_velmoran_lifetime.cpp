// Actions that run inside the device model's waits and event handlers: the
// user's Escape, the wait-abort flag, and power off, which lets go of the
// model while its methods are still on the stack.  Run under
// AddressSanitizer: a use after free fails the test program.
#include "panel_fixture.h"

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

enum class WhereInModel {
    IntroWait,            // Escape on sMount: the wait before sStartUp
    PregrindWait,         // OK on sMount with a pregrind
    StartPositionWait,    // OK on sPreGrindReady: the mixer moves to its start position
    StartMixWait,         // the wait after cOperateMix
    CalculateWait,        // the end of a mix
    ClearBufferWait,      // the pause after a custom mix
    ScreenChangeHandler,  // the control's handler of screenChange(sPreGrindRunning)
    StoppedWaitHandler,   // the control's handler of a deferred Escape
    MixDoneHandler,       // the control's handler of mixDone
};

struct PowerOffCase {
    const char* name;
    WhereInModel where;
};

void PrintTo(const PowerOffCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelLifetime : public PanelFixture {
protected:
    // Gets the panel to where the case starts: the formula loaded, the
    // model on, and the mix as far as the case needs it.
    void prepare(WhereInModel where)
    {
        const bool pregrind = where == WhereInModel::PregrindWait || where == WhereInModel::ScreenChangeHandler
                              || where == WhereInModel::StartPositionWait || where == WhereInModel::StoppedWaitHandler;
        loadFormula(pregrind ? 5 : 3, pregrind ? 2 : 5);
        ASSERT_TRUE(powerOn());
        if (where == WhereInModel::StartMixWait || where == WhereInModel::ClearBufferWait)
            return;
        model->startMix(state.g_Formula);
        ASSERT_EQ(screen(), sMount);
        if (where == WhereInModel::StartPositionWait || where == WhereInModel::StoppedWaitHandler) {
            ASSERT_TRUE(model->sendCommand(cOK));
            ASSERT_EQ(screen(), sPreGrindReady);
        }
        if (where == WhereInModel::CalculateWait || where == WhereInModel::MixDoneHandler) {
            ASSERT_TRUE(model->sendCommand(cOK));
        }
    }

    // What starts the wait or the event of the case.
    void trigger(WhereInModel where)
    {
        switch (where) {
        case WhereInModel::IntroWait: model->sendCommand(cEsc); break;
        case WhereInModel::PregrindWait:
        case WhereInModel::ScreenChangeHandler:
        case WhereInModel::StartPositionWait:
        case WhereInModel::StoppedWaitHandler: model->sendCommand(cOK); break;
        case WhereInModel::StartMixWait: model->startMix(state.g_Formula); break;
        case WhereInModel::ClearBufferWait: model->clearBuffer(30); break;
        case WhereInModel::CalculateWait:
        case WhereInModel::MixDoneHandler: runUntil([this] { return acted; }, 600.0); break;
        }
    }

    // Runs `action` once, inside the wait or handler of the case.
    void inside(WhereInModel where, std::function<void()> action)
    {
        auto once = [this, action] {
            if (!acted) {
                acted = true;
                action();
            }
        };
        auto inWait = [this, once](std::function<bool()> condition) {
            pump.onPump = [once, condition] {
                if (condition())
                    once();
            };
        };
        switch (where) {
        case WhereInModel::IntroWait: inWait([this] { return screen() == sIntro; }); break;
        case WhereInModel::PregrindWait:
            // After the entry of sPreGrindRunning has raised its screenChange.
            inWait([this] { return !listener.screens.empty() && listener.screens.back() == sPreGrindRunning; });
            break;
        case WhereInModel::StartPositionWait: inWait([this] { return screen() == sStartPosition; }); break;
        case WhereInModel::StartMixWait:
            inWait([this] { return !sim.commands().empty() && sim.commands().back() == cOperateMix; });
            break;
        case WhereInModel::CalculateWait: inWait([this] { return screen() == sCalculate; }); break;
        case WhereInModel::ClearBufferWait: inWait([] { return true; }); break;
        case WhereInModel::ScreenChangeHandler:
            listener.onScreen = [once](int shown) {
                if (shown == sPreGrindRunning)
                    once();
            };
            break;
        case WhereInModel::StoppedWaitHandler:
            // The user's Escape while the mixer moves to its start position.
            pump.onPump = [this] {
                if (screen() == sStartPosition && model && state.g_StopWait == 0 && listener.stoppedWaits.empty())
                    model->pressEscape();
            };
            listener.onStoppedWait = [once](int) { once(); };
            break;
        case WhereInModel::MixDoneHandler: listener.onMixDone = [once](const XmlDoc&) { once(); }; break;
        }
    }

    bool acted = false;
};

class PowerOff : public PanelLifetime, public ::testing::WithParamInterface<PowerOffCase> {};

const PowerOffCase kPowerOffs[] = {
    {"in the intro wait", WhereInModel::IntroWait},
    {"in the pregrind wait", WhereInModel::PregrindWait},
    {"in the start position wait", WhereInModel::StartPositionWait},
    {"in the wait after operate", WhereInModel::StartMixWait},
    {"in the calculation wait", WhereInModel::CalculateWait},
    {"in the pause after a custom mix", WhereInModel::ClearBufferWait},
    {"in the screenChange handler", WhereInModel::ScreenChangeHandler},
    {"in the StoppedWait handler", WhereInModel::StoppedWaitHandler},
    {"in the mixDone handler", WhereInModel::MixDoneHandler},
};

}  // namespace

TEST_P(PowerOff, TheModelEndsQuietly)
{
    const PowerOffCase& c = GetParam();
    prepare(c.where);
    ASSERT_FALSE(HasFatalFailure());

    std::size_t sentAtAct = 0;
    std::size_t screensAtAct = 0;
    int pumpsAtAct = 0;
    inside(c.where, [&] {
        sentAtAct = sim.commands().size();
        screensAtAct = listener.screens.size();
        pumpsAtAct = pump.calls;
        powerOff();
    });
    trigger(c.where);
    pump.onPump = nullptr;

    ASSERT_TRUE(acted);
    EXPECT_TRUE(weakModel.expired()) << "the model outlived the methods that held it";
    EXPECT_EQ(commandsFrom(sentAtAct), (std::vector<int>{cUnlockOK, cLogoff}));
    EXPECT_FALSE(sim.attached());
    EXPECT_EQ(listener.screens.size(), screensAtAct);
    EXPECT_EQ(pump.calls, pumpsAtAct) << "waited after the release";
    EXPECT_EQ(state.g_StopWait, 0);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();

    // The next power-on starts afresh.
    EXPECT_TRUE(powerOn());
    EXPECT_EQ(screen(), sStartUp);
}

INSTANTIATE_TEST_SUITE_P(Panel, PowerOff, ::testing::ValuesIn(kPowerOffs), caseName<PowerOffCase>);

// OK on "pregrind ready" sends the mixer to its start position: the link
// waits for the key's CTS change, then the model waits for the mixer to get
// there.  The panel's Escape (button or key) and the wait-abort flag in
// either wait end it, and the Escape is sent once the waits have ended.
struct DeferCase {
    const char* name;
    bool flag;         // the wait-abort flag set, rather than the panel's Escape
    bool inModelWait;  // in the model's wait, rather than the link's
};

void PrintTo(const DeferCase& c, std::ostream* os)
{
    *os << c.name;
}

class Deferred : public PanelLifetime, public ::testing::WithParamInterface<DeferCase> {};

const DeferCase kDeferred[] = {
    {"Escape in the link's wait", false, false},
    {"Escape in the model's wait", false, true},
    {"flag in the link's wait", true, false},
    {"flag in the model's wait", true, true},
};

TEST_P(Deferred, EscapeOnTheWayToTheStartPosition)
{
    const DeferCase& c = GetParam();
    prepare(WhereInModel::StartPositionWait);
    ASSERT_FALSE(HasFatalFailure());
    mark();
    const int togglesBefore = sim.ctsToggles();
    pump.onPump = [&] {
        const int toggles = sim.ctsToggles() - togglesBefore;
        if (acted || screen() != sStartPosition || (c.inModelWait ? toggles < 2 : toggles > 0))
            return;
        acted = true;
        EXPECT_EQ(sim.phase(), MixerSim::Phase::StartPosition);
        if (c.flag)
            state.g_StopWait = 3;
        else
            model->pressEscape();
        EXPECT_EQ(sentSinceMark(), std::vector<int>{cOK});  // nothing sent yet
    };
    ASSERT_TRUE(model->sendCommand(cOK));
    pump.onPump = nullptr;

    ASSERT_TRUE(acted);
    EXPECT_EQ(listener.stoppedWaits, std::vector<int>{3});
    EXPECT_EQ(state.g_StopWait, 0);
    EXPECT_EQ(sentSinceMark(), (std::vector<int>{cOK, cEsc}));
    EXPECT_EQ(screen(), sBreakMotor);
    EXPECT_EQ(listener.screens, std::vector<int>{sBreakMotor});
    EXPECT_EQ(sim.phase(), MixerSim::Phase::BreakMotor);

    // OK on sBreakMotor goes back to the start position and the jar.
    ASSERT_TRUE(model->sendCommand(cOK));
    EXPECT_EQ(screen(), sMount);
    EXPECT_EQ(status(), enMount);
    EXPECT_EQ(sim.phase(), MixerSim::Phase::Mount);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panel, Deferred, ::testing::ValuesIn(kDeferred), caseName<DeferCase>);

// A deferred Escape that no wait takes would end every later wait at once.
TEST_F(PanelLifetime, EscapeOnTheStartPositionScreenWithoutAWaitIsSent)
{
    loadFormula(3, 5);
    ASSERT_TRUE(powerOn());
    state.m_intCurrScreen = sStartPosition;  // the wait has ended without a move
    mark();
    model->pressEscape();
    EXPECT_EQ(state.g_StopWait, 0);
    EXPECT_EQ(sentSinceMark(), std::vector<int>{cEsc});
    EXPECT_EQ(screen(), sBreakMotor);
}

// The user's Escape while the pregrind runs breaks it; the run that waited
// for the pregrind ends on the break screen.
TEST_F(PanelLifetime, EscapeInThePregrindWaitBreaksThePregrind)
{
    prepare(WhereInModel::PregrindWait);
    ASSERT_FALSE(HasFatalFailure());
    mark();
    inside(WhereInModel::PregrindWait, [this] { model->pressEscape(); });
    trigger(WhereInModel::PregrindWait);
    pump.onPump = nullptr;

    ASSERT_TRUE(acted);
    const std::vector<int> sent = sentSinceMark();
    EXPECT_EQ(sent.front(), cOK);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), cEsc), 1);
    EXPECT_EQ(screen(), sBreakPregrind);
    EXPECT_EQ(status(), enBreakPregrind);
    EXPECT_EQ(painted, (QStringList{"showPregrindRunning", "showPregrindBreak"}));
    EXPECT_EQ(listener.screens, (std::vector<int>{sPreGrindRunning, sPreGrindRunning, sBreakPregrind, sBreakPregrind}));
    EXPECT_EQ(sim.phase(), MixerSim::Phase::PregrindBreak);
}
