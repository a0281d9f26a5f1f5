// The device model's screen machine: a panel key on a screen, against the
// simulated mixer through the real link.
#include "panel_fixture.h"

#include <algorithm>
#include <optional>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

// How the panel got to the screen of a case, by real keys and mixes.
enum class Road {
    StartUp,          // power on with a preset formula (Normal, jar 5)
    Mount,            // started: the mixer waits for the jar
    MountPregrind,    // the same with a program that has a pregrind
    MountAfterOK,     // OK pressed on sMount, the main mix not shown yet
    MainMix,          // the main mix runs
    BreakMix,         // Escape during the main mix
    PregrindReady,    // the pregrind has run
    BreakPregrind,    // Escape during the pregrind
    MainMixPregrind,  // the main mix of a program with a pregrind, after it
};

// What becomes of the key.
enum Outcome {
    Taken,    // sent, and the mixer takes it
    Silent,   // sent, and the mixer does not answer
    NotSent,  // it does not apply on the screen: the panel sends nothing
};

struct Case {
    const char* name;
    Road road;
    std::int32_t key;
    Outcome outcome;
    std::int16_t screen;
    LinkStatus status;
    QStringList painted;
    std::vector<int> screens;  // screenChange, in order
    int jarSize = -1;          // g_JarSize afterwards, when not -1
    int preGrindDone = -1;     // 0 or 1 when checked
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const QStringList kNone;

const Case kCases[] = {
    {"OK on sMount starts the main mix", Road::Mount, cOK, Taken, sMount, enMixing, {"showMountJar"}, {sMount}},
    {"OK on sMount runs the pregrind first",
     Road::MountPregrind,
     cOK,
     Taken,
     sPreGrindReady,
     enFreespin,
     {"showPregrindRunning", "showPregrindReady"},
     {sPreGrindRunning, sPreGrindReady},
     -1,
     1},
    {"OK on sMount not taken leaves the panel ready for OK", Road::Mount, cOK, Silent, sMount, enMount, kNone, {}},
    {"OK on sMount with a pregrind not taken",
     Road::MountPregrind,
     cOK,
     Silent,
     sMount,
     enMount,
     {"showPregrindRunning", "showMountJar"},
     {},
     -1,
     0},
    {"Escape on sMount keeps the selection",
     Road::Mount,
     cEsc,
     Taken,
     sStartUp,
     enPreProgram,
     {"showPressOK"},
     {sIntro, sStartUp},
     5},
    {"Escape on sMount not taken still ends at sStartUp, ready for OK",
     Road::Mount,
     cEsc,
     Silent,
     sStartUp,
     enPreProgram,
     {"showPressOK"},
     {sIntro, sStartUp},
     3},
    {"Escape on sMount just after OK breaks the mix",
     Road::MountAfterOK,
     cEsc,
     Taken,
     sBreakMix,
     enBreak,
     {"showMainMixBreak"},
     {sBreakMix}},
    // Keys the mixer does not take there.
    {"Plus on sMount is not sent", Road::Mount, cPlus, NotSent, sMount, enMount, kNone, {}},
    {"Minus on sStartUp is not sent", Road::StartUp, cMinus, NotSent, sStartUp, enPreProgram, kNone, {}},
    {"Plus on sMainMix is not sent", Road::MainMix, cPlus, NotSent, sMainMix, enMixing, kNone, {}},
    {"Escape on sMainMix", Road::MainMix, cEsc, Taken, sBreakMix, enBreak, {"showMainMixBreak"}, {sBreakMix}},
    {"Escape on sMainMix not taken", Road::MainMix, cEsc, Silent, sMainMix, enMixing, kNone, {}},
    {"OK on sBreakMix resumes", Road::BreakMix, cOK, Taken, sMainMix, enMixing, {"showMainMixRunning"}, {sMainMix}},
    {"Escape on sBreakMix ends the mix",
     Road::BreakMix,
     cEsc,
     Taken,
     sStartUp,
     enPreProgram,
     {"showPressOK"},
     {sStartUp}},
    {"Escape on sBreakMix not taken", Road::BreakMix, cEsc, Silent, sBreakMix, enBreak, kNone, {}},
    {"Plus on sBreakMix is not sent", Road::BreakMix, cPlus, NotSent, sBreakMix, enBreak, kNone, {}},
    {"OK on sPreGrindReady goes on to the jar",
     Road::PregrindReady,
     cOK,
     Taken,
     sMount,
     enMount,
     {"showMountJar"},
     {sMount},
     -1,
     1},
    {"Plus on sPreGrindReady repeats the pregrind",
     Road::PregrindReady,
     cPlus,
     Taken,
     sMount,
     enMount,
     {"showMountJar"},
     {sMount},
     -1,
     0},
    // The key reaches sStartUp still set, so its entry runs twice.
    {"Escape on sPreGrindReady ends",
     Road::PregrindReady,
     cEsc,
     Taken,
     sStartUp,
     enPreProgram,
     {"showPressOK", "showPressOK"},
     {sIntro, sStartUp},
     3,
     0},
    {"OK on sPreGrindReady not taken", Road::PregrindReady, cOK, Silent, sPreGrindReady, enFreespin, kNone, {}, -1, 1},
    {"OK on sBreakPregrind restarts the pregrind",
     Road::BreakPregrind,
     cOK,
     Taken,
     sPreGrindReady,
     enFreespin,
     {"showPregrindRunning", "showPregrindReady"},
     {sPreGrindRunning, sPreGrindReady},
     -1,
     1},
    {"OK on sBreakPregrind not taken",
     Road::BreakPregrind,
     cOK,
     Silent,
     sBreakPregrind,
     enBreakPregrind,
     {"showPregrindRunning", "showPregrindBreak"},
     {}},
    {"Escape on sBreakPregrind ends",
     Road::BreakPregrind,
     cEsc,
     Taken,
     sStartUp,
     enPreProgram,
     {"showPressOK"},
     {sIntro, sStartUp},
     3},
};

class Roads : public PanelFixture {
protected:
    void drive(Road road)
    {
        const bool pregrind = road == Road::MountPregrind || road == Road::PregrindReady || road == Road::BreakPregrind
                              || road == Road::MainMixPregrind;
        if (pregrind)
            loadFormula(5, 2);  // the preset of type 5 has a pregrind
        else
            loadFormula(3, 5);
        ASSERT_TRUE(powerOn());
        ASSERT_EQ(screen(), sStartUp);
        if (road == Road::StartUp)
            return;
        model->startMix(state.g_Formula);
        ASSERT_EQ(screen(), sMount);
        ASSERT_EQ(model->link()->HasPreGrind(), pregrind);
        switch (road) {
        case Road::MountAfterOK:
        case Road::MainMix:
        case Road::BreakMix:
            ASSERT_TRUE(model->sendCommand(cOK));
            ASSERT_EQ(status(), enMixing);
            if (road == Road::MountAfterOK)
                return;
            runUntil([this] { return screen() == sMainMix; }, 5.0);
            ASSERT_EQ(screen(), sMainMix);
            if (road == Road::BreakMix) {
                ASSERT_TRUE(model->sendCommand(cEsc));
                ASSERT_EQ(screen(), sBreakMix);
            }
            return;
        case Road::PregrindReady:
            ASSERT_TRUE(model->sendCommand(cOK));
            ASSERT_EQ(screen(), sPreGrindReady);
            return;
        case Road::MainMixPregrind:
            for (std::int16_t next : {sPreGrindReady, sMount, sMount}) {
                ASSERT_TRUE(model->sendCommand(cOK));
                ASSERT_EQ(screen(), next);
            }
            ASSERT_EQ(status(), enMixing);
            runUntil([this] { return screen() == sMainMix; }, 5.0);
            ASSERT_EQ(screen(), sMainMix);
            return;
        case Road::BreakPregrind:
            // The user's Escape while the pregrind runs.
            listener.onScreen = [this](int shown) {
                if (shown == sPreGrindRunning) {
                    listener.onScreen = nullptr;
                    model->pressEscape();
                }
            };
            ASSERT_TRUE(model->sendCommand(cOK));
            ASSERT_EQ(screen(), sBreakPregrind);
            ASSERT_EQ(status(), enBreakPregrind);
            return;
        default: return;
        }
    }

    // The mixer changes CTS and answers the poll of `command` with `bits`;
    // the program runs until the screen changes or `seconds` have passed.
    void statusReport(int command, std::uint8_t bits, double seconds)
    {
        mark();
        const std::int16_t before = screen();
        sim.scriptData(command, {bits});
        sim.toggleCtsAt(clock.now() + 0.1);
        runUntil([this, before] { return screen() != before; }, seconds);
    }
};

class Screens : public Roads, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(Screens, KeyMovesTheScreenMachine)
{
    const Case& c = GetParam();
    drive(c.road);
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t errorsBefore = err.reports().size();
    mark();
    if (c.outcome == Silent)
        sim.addFault(Fault::Silent, c.key, 1);

    EXPECT_EQ(model->sendCommand(c.key), c.outcome == Taken);

    EXPECT_EQ(screen(), c.screen);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(painted, c.painted);
    EXPECT_EQ(listener.screens, c.screens);
    if (c.outcome == NotSent) {
        EXPECT_TRUE(sentSinceMark().empty());
    } else {
        ASSERT_FALSE(sentSinceMark().empty());
        EXPECT_EQ(sentSinceMark().front(), c.key);
    }
    if (c.jarSize >= 0) {
        EXPECT_EQ(state.g_JarSize, c.jarSize);
    }
    if (c.preGrindDone >= 0) {
        EXPECT_EQ(model->preGrindDone(), c.preGrindDone == 1);
    }
    EXPECT_EQ(err.reports().size(), errorsBefore) << err.tags().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panel, Screens, ::testing::ValuesIn(kCases), caseName<Case>);

TEST_F(Roads, PowerOnShowsTheIntroThenTheStartUpPrompt)
{
    std::vector<LinkStatus> statuses;
    listener.onScreen = [&](int) { statuses.push_back(model->CommStatus()); };
    ASSERT_TRUE(powerOn());
    EXPECT_EQ(listener.screens, (std::vector<int>{sIntro, sIntro, sStartUp}));
    // enPreProgram only once the prompt is up.
    EXPECT_EQ(statuses, (std::vector<LinkStatus>{enStarting, enStarting, enStarting}));
    EXPECT_EQ(status(), enPreProgram);
    EXPECT_EQ(painted, QStringList{"showSelectPrompt"});  // no formula loaded
    EXPECT_EQ(upper->text(), QStringLiteral("Please make selections\nbelow or to the left\nand press OK."));
    EXPECT_TRUE(model->linkStarted());

    // Asking for screen 29 shows the intro and runs its entry.
    mark();
    model->changeScreen(0, sIntro2);
    EXPECT_EQ(listener.screens, (std::vector<int>{sIntro, sStartUp}));
    EXPECT_EQ(screen(), sStartUp);
}

// The device model is the one writer of the screen shown: a new model
// greets the mixer from the intro, whatever an earlier one left, and every
// move of the screen tells the panel's keys.
TEST_F(Roads, EveryMoveOfTheScreenTellsTheKeys)
{
    state.m_intCurrScreen = sBreakMix;  // where an earlier model was released
    ASSERT_TRUE(powerOn());
    EXPECT_EQ(listener.keysTold, (std::vector<int>{sIntro, sStartUp}));
    listener.keysTold.clear();
    model->setCurrScreen(sStartUp);
    EXPECT_TRUE(listener.keysTold.empty());  // no move
    model->setCurrScreen(sMixingData);
    model->setCurrScreen(sStartUp);
    EXPECT_EQ(listener.keysTold, (std::vector<int>{sMixingData, sStartUp}));
}

TEST_F(Roads, PowerOnWithoutAMixerStaysOnTheIntro)
{
    sim.addFault(Fault::Silent);
    EXPECT_FALSE(powerOn());
    EXPECT_EQ(listener.screens, (std::vector<int>{sIntro, sIntro}));
    EXPECT_EQ(screen(), sIntro);
    EXPECT_EQ(status(), enStarting);
    EXPECT_FALSE(model->linkStarted());
}

// The mixer reports an interruption of the main mix (cStatus bits 3 and 4):
// a program without a pregrind breaks; a second report on the break screen
// ends the mix.  A program with a pregrind ignores it.
TEST_F(Roads, InterruptionReportedByTheMixer)
{
    drive(Road::MainMix);
    ASSERT_FALSE(HasFatalFailure());
    statusReport(cStatus, 0x18, 1.0);
    EXPECT_EQ(screen(), sBreakMix);
    EXPECT_EQ(status(), enBreak);
    EXPECT_EQ(state.g_VlmCommand, cEsc);
    EXPECT_EQ(painted, QStringList{"showMainMixBreak"});
    EXPECT_EQ(listener.screens, std::vector<int>{sBreakMix});

    // In the break the poll is cMotorStatus and cStatus2: main mix bit clear.
    statusReport(cStatus2, 0x03, 1.0);
    EXPECT_EQ(screen(), sStartUp);
    EXPECT_EQ(status(), enPreProgram);
    EXPECT_EQ(listener.screens, std::vector<int>{sStartUp});
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();
}

TEST_F(Roads, InterruptionReportIgnoredWithAPregrind)
{
    drive(Road::MainMixPregrind);
    ASSERT_FALSE(HasFatalFailure());
    statusReport(cStatus, 0x18, 0.5);
    EXPECT_EQ(sentSinceMark(), (std::vector<int>{cStatus2, cStatus}));
    EXPECT_EQ(screen(), sMainMix);
    EXPECT_EQ(status(), enMixing);
    EXPECT_TRUE(listener.screens.empty());
}

// The mixer says "finished" (cStatus 010) at the end of its pregrind as at
// the end of the main mix: only a main mix that runs ends the mix.
struct FinishedCase {
    const char* name;
    Road road;
    std::int16_t screen;  // afterwards
};

void PrintTo(const FinishedCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinishedReport : public Roads, public ::testing::WithParamInterface<FinishedCase> {};

TEST_P(FinishedReport, OnlyARunningMainMixEndsTheMix)
{
    const FinishedCase& c = GetParam();
    drive(c.road);
    ASSERT_FALSE(HasFatalFailure());
    const LinkStatus before = status();
    statusReport(cStatus, 0x08, 1.0);
    EXPECT_EQ(screen(), c.screen);
    if (c.screen != sCalculate) {
        EXPECT_EQ(status(), before);
        EXPECT_TRUE(listener.screens.empty());
    }
}

const FinishedCase kFinished[] = {
    {"pregrind ready", Road::PregrindReady, sPreGrindReady},
    {"main mix", Road::MainMix, sCalculate},
    {"main mix after a pregrind", Road::MainMixPregrind, sCalculate},
};

INSTANTIATE_TEST_SUITE_P(Panel, FinishedReport, ::testing::ValuesIn(kFinished), caseName<FinishedCase>);

// Get last ID while the pregrind runs: the mixer is in the middle of a mix,
// so nothing is sent, no mix is reported and the panel follows the pregrind
// to "pregrind ready", with the mixer.
TEST_F(Roads, GetLastIDDuringThePregrindIsNotSent)
{
    loadFormula(5, 2);
    ASSERT_TRUE(powerOn());
    model->startMix(state.g_Formula);
    ASSERT_EQ(screen(), sMount);
    std::optional<bool> sent;
    std::size_t commandsBefore = 0;
    listener.onScreen = [&](int shown) {
        if (shown != sPreGrindRunning || sent)
            return;
        EXPECT_FALSE(model->takesKey(cReadLastID));
        commandsBefore = sim.commands().size();
        sent = model->sendCommand(cReadLastID);
        EXPECT_EQ(sim.commands().size(), commandsBefore);
    };
    ASSERT_TRUE(model->sendCommand(cOK));
    ASSERT_TRUE(sent.has_value());
    EXPECT_FALSE(*sent);
    EXPECT_TRUE(listener.mixDones.empty());
    EXPECT_EQ(screen(), sPreGrindReady);
    EXPECT_EQ(status(), enFreespin);
    EXPECT_EQ(sim.phase(), MixerSim::Phase::PregrindReady);
    EXPECT_TRUE(painted.contains(QStringLiteral("showPregrindReady")));
}

// Escape while the pregrind's free spin runs breaks the pregrind on the
// mixer, and the panel shows the break: OK there runs the pregrind again.
TEST_F(Roads, EscapeInThePregrindsFreeSpinBreaksThePregrind)
{
    loadFormula(5, 2);
    ASSERT_TRUE(powerOn());
    model->startMix(state.g_Formula);
    ASSERT_EQ(screen(), sMount);
    bool pressed = false;
    pump.onPump = [&] {
        if (pressed || screen() != sPrepareFreeSpin)
            return;
        pressed = true;
        EXPECT_TRUE(model->pregrindRunning());
        model->pressEscape();
    };
    mark();
    ASSERT_TRUE(model->sendCommand(cOK));
    pump.onPump = nullptr;
    ASSERT_TRUE(pressed);
    EXPECT_EQ(screen(), sBreakPregrind);
    EXPECT_EQ(status(), enBreakPregrind);
    EXPECT_EQ(sim.phase(), MixerSim::Phase::PregrindBreak);
    EXPECT_EQ(painted, (QStringList{"showPregrindRunning", "showPregrindBreak"}));
    EXPECT_FALSE(listener.screens.empty());
    EXPECT_EQ(listener.screens.back(), sBreakPregrind);
    EXPECT_EQ(std::count(listener.screens.begin(), listener.screens.end(), sFreeSpin), 0);

    ASSERT_TRUE(model->sendCommand(cOK));
    EXPECT_EQ(screen(), sPreGrindReady);
    EXPECT_EQ(sim.phase(), MixerSim::Phase::PregrindReady);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();
}

// --- An Escape on the main mix at the end of its time ---

// The panel shows the main mix until its timer has run 2 % past the
// program's time, at its next 2-second tick; the mixer goes on to its free
// spin as soon as the time is up.  An Escape pressed on the main mix
// meanwhile reaches the mixer in its free spin, which the mixer holds: the
// panel shows the break as for the main mix, and the mixer's reports that
// its main mix is over do not end the mix.  Left alone, panel and mixer stay
// on the break; OK resumes and the mix's data are read once; Escape ends the
// mix, as on any break.
enum class Then { OK, Escape };

struct EscapeCase {
    const char* name;
    double at;                  // seconds from the mixer's move into its free spin
    double freeSpinUnit;        // the preset's free spin is 2 units
    MixerSim::Phase pressedIn;  // the mixer when the key is pressed
    int ctsPending;             // the mixer's CTS changes not yet taken by the panel then
    MixerSim::Phase held;       // the mixer while the panel shows the break
    Then then;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

using Phase = MixerSim::Phase;

const EscapeCase kEscapeCases[] = {
    {"during the last step, then OK", -10.0, 4.0, Phase::MainMix, 0, Phase::MixBreak, Then::OK},
    {"during the last step, then Escape", -10.0, 4.0, Phase::MainMix, 0, Phase::MixBreak, Then::Escape},
    {"just before the free spin, then OK", -0.1, 4.0, Phase::MainMix, 0, Phase::MixBreak, Then::OK},
    {"just before the free spin, then Escape", -0.1, 4.0, Phase::MainMix, 0, Phase::MixBreak, Then::Escape},
    // The mixer has moved; its CTS change waits to be taken.
    {"as the mixer moves into its free spin, then OK", 0.0, 4.0, Phase::FreeSpin, 1, Phase::MixBreak, Then::OK},
    {"as the mixer moves into its free spin, then Escape", 0.0, 4.0, Phase::FreeSpin, 1, Phase::MixBreak, Then::Escape},
    {"in the free spin, then OK", 0.1, 4.0, Phase::FreeSpin, 0, Phase::MixBreak, Then::OK},
    {"late in the free spin the panel has not shown, then OK", 1.5, 4.0, Phase::FreeSpin, 0, Phase::MixBreak, Then::OK},
    {"late in the free spin the panel has not shown, then Escape", 1.5, 4.0, Phase::FreeSpin, 0, Phase::MixBreak,
     Then::Escape},
    // A short free spin: the mixer has finished the mix and calculates; it
    // goes on to its data, where OK leads to them.
    {"as the mixer finishes its free spin, then OK", 1.0, 0.5, Phase::Calculate, 1, Phase::Data, Then::OK},
};

class EscapeAtTheEndOfTheMainMix : public Roads, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeAtTheEndOfTheMainMix, LeavesTheMixToItsBreakOrItsData)
{
    const EscapeCase& c = GetParam();
    sim.timing().freeSpinUnit = c.freeSpinUnit;
    drive(Road::MainMix);
    ASSERT_FALSE(HasFatalFailure());
    double okAt = 0.0;
    for (const MixerSim::Frame& f : sim.frames()) {
        if (f.command == cOK)
            okAt = f.time;
    }
    const double freeSpinAt = okAt + sim.mainMixSeconds(sim.programInForce());
    const int preparation = sim.lastMix().preparation;

    bool pressed = false;
    pump.callAt(freeSpinAt + c.at, [&] {
        pressed = true;
        EXPECT_EQ(screen(), sMainMix);
        EXPECT_EQ(sim.phase(), c.pressedIn);
        EXPECT_EQ(sim.ctsUndelivered(), c.ctsPending);
        model->pressEscape();
    });
    runUntil([&] { return pressed; }, 60.0);
    ASSERT_TRUE(pressed);

    // Left alone, the panel stays on the break that the mixer holds, with
    // OK and Escape to go on.
    runUntil([] { return false; }, 30.0);
    EXPECT_EQ(screen(), sBreakMix);
    EXPECT_EQ(status(), enBreak);
    EXPECT_EQ(sim.phase(), c.held);
    EXPECT_EQ(painted.back(), QStringLiteral("showMainMixBreak"));
    EXPECT_TRUE(model->takesKey(cOK));
    EXPECT_TRUE(model->takesKey(cEsc));
    EXPECT_TRUE(listener.mixDones.empty());

    // The log-initials dialog presses OK on the panel.
    listener.onMixDone = [this](const ctl::XmlDoc&) { model->sendCommand(cOK); };
    mark();
    EXPECT_TRUE(model->sendCommand(c.then == Then::OK ? cOK : cEsc));
    runUntil([this] { return screen() == sStartUp && sim.phase() == Phase::Idle; }, 60.0);
    runUntil([] { return false; }, 30.0);
    EXPECT_EQ(screen(), sStartUp);
    EXPECT_EQ(status(), enPreProgram);
    EXPECT_EQ(sim.phase(), Phase::Idle);
    if (c.then == Then::OK) {
        ASSERT_EQ(listener.mixDones.size(), 1u);
        ASSERT_TRUE(listener.mixDones[0]);
        const pugi::xpath_node read = listener.mixDones[0]->select_node("/Results/PreparationNumber/@Value");
        EXPECT_EQ(QString::fromUtf8(read.attribute().value()), QString::number(preparation + 1));
        EXPECT_EQ(sim.lastMix().preparation, preparation + 1);
    } else {
        // The mix is broken off: the mixer keeps no data of it.
        EXPECT_TRUE(listener.mixDones.empty());
        EXPECT_EQ(sim.lastMix().preparation, preparation);
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panel, EscapeAtTheEndOfTheMainMix, ::testing::ValuesIn(kEscapeCases), caseName<EscapeCase>);
