// The panel's buttons and keys against the simulated mixer, and the
// per-screen enabling.
#include "control_fixture.h"
#include "pty_mixer.h"
#include "step_editor.h"
#include "time_bounds.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

// What the per-screen rows set; unset: the row leaves it as it was.  The
// buttons of the mixer's keys (OK, Plus, Get last ID) follow the key table
// instead (KeyTable below): with the panel off they are all off.
struct Enabling {
    std::optional<bool> clear, combos, customTab;
};

struct ScreenCase {
    const char* name;
    std::int16_t screen;
    bool chosen;  // a formula with a type and a jar size
    Enabling set;
};

const ScreenCase kScreens[] = {
    {"startup_chosen", sStartUp, true, {true, true, true}},
    {"startup_not_chosen", sStartUp, false, {{}, true, true}},
    {"intro_chosen", sIntro, true, {}},
    {"intro_not_chosen", sIntro, false, {}},
    {"mount", sMount, true, {{}, false, false}},
    {"main_mix", sMainMix, true, {}},
    {"calculate", sCalculate, true, {}},
    {"mixing_data", sMixingData, true, {}},
    {"pregrind_ready", sPreGrindReady, true, {}},
    {"pregrind_running", sPreGrindRunning, true, {}},
    {"break_mix", sBreakMix, true, {}},
    {"break_pregrind", sBreakPregrind, true, {}},
    {"start_position", sStartPosition, true, {}},
    {"free_spin", sFreeSpin, true, {}},
};

class ScreenEnabling : public ControlFixture, public ::testing::WithParamInterface<ScreenCase> {};

}  // namespace

TEST_P(ScreenEnabling, SetsWhatItsRowNamesAndKeepsTheRest)
{
    const ScreenCase& c = GetParam();
    init();
    panel.state().g_Formula->frm_FormType = c.chosen ? 3 : 0;
    panel.state().g_Formula->frm_JarSize = c.chosen ? 5 : 0;
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        for (QWidget* w :
             std::initializer_list<QWidget*>{panel.cmdOK, panel.cmdPlus, panel.cmdClear, panel.cmdGetID, panel.cmdEsc,
                                             panel.cmdMinus, panel.cboFormType, panel.cboJarSize})
            w->setEnabled(before);
        panel.tabFormula->setTabEnabled(ctlVelmoran::TabCustomMix, before);

        panel.Velmoran_screenChange(c.screen);

        for (QWidget* key : std::initializer_list<QWidget*>{panel.cmdOK, panel.cmdPlus, panel.cmdGetID, panel.cmdEsc})
            EXPECT_FALSE(key->isEnabled()) << key->objectName().toStdString();
        EXPECT_EQ(panel.cmdMinus->isEnabled(), before);  // the technician's: no screen sets it
        EXPECT_EQ(panel.cmdClear->isEnabled(), c.set.clear.value_or(before));
        EXPECT_EQ(panel.cboFormType->isEnabled(), c.set.combos.value_or(before));
        EXPECT_EQ(panel.cboJarSize->isEnabled(), c.set.combos.value_or(before));
        EXPECT_EQ(customTabEnabled(), c.set.customTab.value_or(before));
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, ScreenEnabling, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// 2500 RPM mixing: allowed in jars up to 30 ml, too fast in a 1000 ml jar.
const QString kFastStep = QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"1\">"
                                         "<Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:00:30\" Cycles=\"0\"/>"
                                         "<Mix LiftRPM=\"1200\" MixRPM=\"2496\" MixTime=\"00:00:30\" Cycles=\"0\"/>"
                                         "</CustomMix>");

struct ExecuteCase {
    const char* name;
    int type, size, make;
    QString customMix;
    short overspeed;
    const char* message;  // the refusal, or none: the mix starts
};

const ExecuteCase kExecutes[] = {
    {"preset", 3, 5, 100, {}, 0, nullptr},
    {"no type", 0, 5, 100, {}, 0, "Invalid formula settings"},
    {"manual without steps", 9, 3, 30, {}, 0, "Invalid formula settings, missing custom settings"},
    {"manual within the speed cap", 9, 3, 30, kFastStep, 0, nullptr},
    {"manual over the speed cap", 9, 9, 1000, kFastStep, 0, "These steps mix faster than the jar size allows: 2"},
    {"manual over the cap with Override Speed", 9, 9, 1000, kFastStep, 1, nullptr},
};

class Execute : public ControlFixture, public ::testing::WithParamInterface<ExecuteCase> {};

}  // namespace

TEST_P(Execute, OKOnTheStartUpScreenChecksAndStartsTheFormula)
{
    const ExecuteCase& c = GetParam();
    init(true, c.overspeed);
    ASSERT_TRUE(powerOn());
    panel.setFormulabyXML(formulaXml(c.type, c.size, c.make, c.customMix));
    mark();
    panel.pressOK();
    if (c.message) {
        ASSERT_EQ(world.prompter.shown.size(), 1u);
        EXPECT_EQ(world.prompter.shown[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(world.prompter.shown[0].icon, MsgIcon::Critical);
        EXPECT_EQ(world.prompter.shown[0].title, QStringLiteral("Formula Error"));
        EXPECT_TRUE(sentSinceMark().empty());
        EXPECT_EQ(screen(), sStartUp);
    } else {
        EXPECT_EQ(messages(), QStringList{});
        EXPECT_EQ(screen(), sMount);
        EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Mount);
        EXPECT_TRUE(panel.cmdOK->isEnabled());
        EXPECT_FALSE(panel.cmdClear->isEnabled());
        EXPECT_FALSE(panel.cmdGetID->isEnabled());
        EXPECT_FALSE(panel.cboJarSize->isEnabled());
        EXPECT_FALSE(customTabEnabled());
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panel, Execute, ::testing::ValuesIn(kExecutes), caseName<ExecuteCase>);

TEST_F(ControlFixture, AStartThatFailsGivesTheButtonsBack)
{
    init();
    ASSERT_TRUE(powerOn());
    panel.setFormulabyXML(formulaXml(3, 5, 100));
    world.sim.addFault(Fault::Silent, cSelectPreSet, 1);
    mark();
    QTest::mouseClick(panel.cmdOK, Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please reset Velmoran.\nThe mixer did not answer.")});
    EXPECT_EQ(screen(), sStartUp);
    for (QWidget* w : std::initializer_list<QWidget*>{panel.cmdOK, panel.cmdClear, panel.cmdGetID, panel.cboJarSize})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // And the next OK starts it.
    QTest::mouseClick(panel.cmdOK, Qt::LeftButton);
    EXPECT_EQ(screen(), sMount);
}

TEST_F(ControlFixture, OKDuringAManualMixOnlyWhereTheMixerExpectsIt)
{
    init();
    startMix(9, 3, 30, kTwoSteps);
    // On sMount: OK goes to the mixer; Get last ID and Clear Formula close.
    panel.cmdClear->setEnabled(true);
    panel.cmdGetID->setEnabled(true);
    mark();
    panel.cmdOK_Click();
    ASSERT_FALSE(sentSinceMark().empty());
    EXPECT_EQ(sentSinceMark().front(), cOK);
    EXPECT_FALSE(panel.cmdClear->isEnabled());
    EXPECT_FALSE(panel.cmdGetID->isEnabled());
    world.runUntil([this] { return screen() == sMainMix; }, 60.0);
    ASSERT_EQ(screen(), sMainMix);

    // While the main mix runs: a message, nothing sent.
    mark();
    panel.cmdOK_Click();
    EXPECT_TRUE(sentSinceMark().empty());
    ASSERT_EQ(world.prompter.shown.size(), 1u);
    EXPECT_EQ(world.prompter.shown[0].text,
              QStringLiteral("Please set manual mix parameters below or to the left, then click OK."));
    EXPECT_EQ(world.prompter.shown[0].title, QStringLiteral("Formula Error"));
}

// A mix whose data nobody acknowledged must not empty the next formula
// when its jar is mounted.
TEST_F(ControlFixture, AnUnacknowledgedMixLeavesTheNextFormulaAlone)
{
    init();
    std::vector<QString> ids;
    QObject::connect(&panel, &ctlVelmoran::mixDone,
                     [&](const QString& newLog) { ids.push_back(valueAt(newLog, "/Formula/ID")); });
    for (const char* id : {"11", "12"}) {
        ASSERT_TRUE(powerOn());
        panel.setFormulabyXML(formulaXml(3, 5, 100, {}, QString::fromLatin1(id)));
        panel.pressOK();
        panel.pressOK();
        world.runUntil([&] { return ids.size() == (id[1] == '1' ? 1u : 2u); }, 600.0);
        panel.cmdPower_Click();
    }
    EXPECT_EQ(ids, (std::vector<QString>{"11", "12"}));
}

// The keys reach the panel wherever the focus is on it (an up-down of the
// Custom Mix tab takes no "+" or "-" as typing), and go to the mixer where
// they apply: none while the panel is off or waits at start-up; Plus and
// Escape on "pregrind ready", Escape on the mount screen; Minus nowhere.
TEST_F(ControlFixture, KeysAreTheMixersKeys)
{
    init();
    QWidget* const combo = panel.cboJarSize;
    QWidget* const upDown = panel.custom->updCustCycles;
    auto press = [this](QWidget* focus, Qt::Key key) {
        mark();
        QTest::keyClick(focus, key);
        return sentSinceMark();
    };
    for (const bool on : {false, true}) {
        if (on) {
            ASSERT_TRUE(powerOn());
        }
        for (QWidget* focus : {combo, upDown}) {
            for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Escape, Qt::Key_A}) {
                SCOPED_TRACE(testing::Message() << on << " " << focus->objectName().toStdString() << " " << key);
                EXPECT_TRUE(press(focus, key).empty());
            }
        }
    }

    panel.setFormulabyXML(formulaXml(5, 2, 20));  // a preset with a pregrind
    panel.pressOK();
    panel.pressOK();
    ASSERT_EQ(screen(), sPreGrindReady);
    EXPECT_TRUE(press(upDown, Qt::Key_Minus).empty());
    std::vector<int> sent = press(upDown, Qt::Key_Plus);  // the pregrind again, once the jar is back
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), cPlus);
    ASSERT_EQ(screen(), sMount);
    EXPECT_TRUE(press(combo, Qt::Key_Minus).empty());
    sent = press(combo, Qt::Key_Escape);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), cEsc);
    EXPECT_EQ(screen(), sStartUp);
    EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Idle);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    const QString typed = panel.custom->updCustCycles->text();
    EXPECT_FALSE(typed.contains(QLatin1Char('+')) || typed.contains(QLatin1Char('-'))) << typed.toStdString();
}

TEST_F(ControlFixture, EscapeOnTheMountScreenTellsTheMixerMustBeReset)
{
    init();
    startMix(3, 5, 100);
    mark();
    panel.cmdEsc_Click();
    ASSERT_EQ(world.prompter.shown.size(), 1u);
    EXPECT_EQ(world.prompter.shown[0].text, QStringLiteral("Velmoran must be reset."));
    ASSERT_FALSE(sentSinceMark().empty());
    EXPECT_EQ(sentSinceMark().front(), cEsc);
    EXPECT_EQ(screen(), sStartUp);
}

// Get last ID reports the mixer's last mix with the emptied formula; the
// program acknowledges it with OK when it logs it, and leaves it when the
// user does not log it.  Either way the mixer is idle, and so is the panel:
// OK starts the next formula.
class GetLastID : public ControlFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(GetLastID, ReportsTheLastMixWithAnEmptyFormula)
{
    const bool acknowledged = GetParam();
    init();
    ASSERT_TRUE(powerOn());
    panel.setFormulabyXML(formulaXml(9, 3, 30, kTwoSteps));
    panel.tabFormula->setCurrentIndex(ctlVelmoran::TabCustomMix);
    QString newLog, results;
    QObject::connect(&panel, &ctlVelmoran::mixDone, [&](const QString& n, const QString& r) {
        newLog = n;
        results = r;
        if (acknowledged)
            panel.cmdOK_Click();
    });
    mark();
    QTest::mouseClick(panel.cmdGetID, Qt::LeftButton);
    ASSERT_FALSE(results.isEmpty());
    EXPECT_EQ(valueAt(newLog, "/Formula/ID"), QStringLiteral("0"));
    EXPECT_EQ(valueAt(newLog, "/Formula/Name"), QString());
    EXPECT_EQ(sentSinceMark().front(), cReadLastID);
    EXPECT_EQ(screen(), sStartUp);
    EXPECT_FALSE(panel.cmdOK->isEnabled());
    EXPECT_FALSE(customTabEnabled());
    EXPECT_EQ(panel.tabFormula->currentIndex(), 0);
    EXPECT_TRUE(panel.lblInstructions->text().startsWith(QStringLiteral("Please make selections")));
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();

    ASSERT_TRUE(panel.setFormulabyXML(formulaXml(3, 5, 100)));
    EXPECT_TRUE(panel.cmdOK->isEnabled());
    panel.pressOK();
    EXPECT_EQ(screen(), sMount) << messages().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panel, GetLastID, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "acknowledged" : "left_unlogged"); });

// The program's road at the end of a mix, over the termios port with the
// mixer in real time: the mixer's last CTS changes lead to mixDone, whose
// handler (the log-initials dialog) presses OK.  OK's own waits, nested in the
// handling of those changes, end on the mixer's next changes instead of
// running out.
TEST(ControlOverPty, OkPressedInsideMixDoneEndsOnTheMixersChanges)
{
    // Changes at the mixer's own pace, 0.2 s apart; the port takes them one
    // a look at the line (a wait counts those of one look as one), also
    // where a loaded machine leaves the program without a processor for a
    // while.
    MixerSim::Timing timing;
    const double step = timing.spacing;
    timing.liftCycle = 2 * step;
    timing.freeSpinUnit = step;
    MixerSim sim(timing);
    PtyMixer mixer(sim);
    ScopedEnv port("VELMORAN_COM5", mixer.slavePath());
    TempHome home;
    ScriptedPrompter prompter;
    // Changes of the test's, 0.2 s apart from two steps on: the mixer
    // answers a key one step after it.
    auto toggles = [&mixer, step](int count) {
        mixer.withSim([count, step](MixerSim& s) {
            for (int i = 0; i < count; ++i)
                s.toggleCtsAt(PtyMixer::now() + step * (i + 2));
        });
    };

    ctlVelmoran panel;
    panel.state().prompter = &prompter;
    panel.state().portFactory = mixer.ctsPortFactory();
    panel.Init_Control(5, 0, 0, QString(), false);
    panel.cmdPower_Click();
    ASSERT_TRUE(panel.started());

    int mixDones = 0;
    double okSeconds = -1.0;
    std::int16_t screenAfterOk = -1;
    std::size_t sentBeforeOk = 0;
    QString results;
    QObject::connect(&panel, &ctlVelmoran::mixDone, [&](const QString&, const QString& xmlResults) {
        if (++mixDones == 1) {
            // The one Get last ID reported, acknowledged at once: its OK
            // waits for three changes, the idle mixer gives one.
            toggles(2);
            panel.cmdOK_Click();
            return;
        }
        results = xmlResults;
        sentBeforeOk = mixer.withSim([](MixerSim& s) { return s.commands().size(); });
        QElapsedTimer wall;
        wall.start();
        panel.cmdOK_Click();
        okSeconds = static_cast<double>(wall.elapsed()) / 1000.0;
        screenAfterOk = panel.state().m_intCurrScreen;
        toggles(3);  // what the poll that reported the mix waits for
    });
    // Get last ID first: then the first poll after the mix is taken.
    QTest::mouseClick(panel.cmdGetID, Qt::LeftButton);
    ASSERT_EQ(mixDones, 1);
    ASSERT_EQ(panel.state().m_intCurrScreen, sStartUp);

    panel.setFormulabyXML(
        formulaXml(9, 4, 100,
                   QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"1\">"
                                  "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:00\" Cycles=\"1\"/>"
                                  "</CustomMix>")));
    panel.pressOK();
    ASSERT_EQ(panel.state().m_intCurrScreen, sMount) << prompter.texts().join(QLatin1Char('|')).toStdString();
    panel.pressOK();
    pumpUntil([&] { return okSeconds >= 0.0; }, 60.0);  // the mix in real time: seconds

    ASSERT_EQ(mixDones, 2);
    EXPECT_EQ(valueAt(results, "/Results/@Value"), QStringLiteral("09051500A"));  // the mix just made
    // Neither of OK's waits ran out: its reply's (4 s) nor its change's (5 s).
    EXPECT_LT(okSeconds, shortOfTimeout(4));
    EXPECT_EQ(screenAfterOk, sStartUp);
    const std::vector<int> sent = mixer.withSim([](MixerSim& s) { return s.commands(); });
    ASSERT_GT(sent.size(), sentBeforeOk);
    EXPECT_EQ(sent[sentBeforeOk], cOK);
    EXPECT_EQ(mixer.withSim([](MixerSim& s) { return s.phase(); }), MixerSim::Phase::Idle);
    EXPECT_TRUE(panel.errorReporter().tags().isEmpty())
        << panel.errorReporter().tags().join(QLatin1Char(' ')).toStdString();
    panel.Kill_Control();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// A key of the panel pressed while the pregrind runs, and what becomes of it.
enum class PregrindKey { None, Plus, Minus, OK, GetLastID, Escape };

struct PregrindKeyCase {
    const char* name;
    std::int16_t during;  // sPreGrindRunning (its cycles) or sPrepareFreeSpin (its free spin)
    PregrindKey key;
};

void PrintTo(const PregrindKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

const PregrindKeyCase kPregrindKeys[] = {
    {"no key", sPreGrindRunning, PregrindKey::None},
    {"plus in the cycles", sPreGrindRunning, PregrindKey::Plus},
    {"minus in the cycles", sPreGrindRunning, PregrindKey::Minus},
    {"ok in the cycles", sPreGrindRunning, PregrindKey::OK},
    {"get last id in the cycles", sPreGrindRunning, PregrindKey::GetLastID},
    {"escape in the cycles", sPreGrindRunning, PregrindKey::Escape},
    {"plus in the free spin", sPrepareFreeSpin, PregrindKey::Plus},
    {"minus in the free spin", sPrepareFreeSpin, PregrindKey::Minus},
    {"ok in the free spin", sPrepareFreeSpin, PregrindKey::OK},
    {"get last id in the free spin", sPrepareFreeSpin, PregrindKey::GetLastID},
    {"escape in the free spin", sPrepareFreeSpin, PregrindKey::Escape},
};

class PregrindKeys : public ControlFixture, public ::testing::WithParamInterface<PregrindKeyCase> {
protected:
    void press(PregrindKey key)
    {
        switch (key) {
        case PregrindKey::None: break;
        case PregrindKey::Plus: QTest::keyClick(panel.cboJarSize, Qt::Key_Plus); break;
        case PregrindKey::Minus: QTest::keyClick(panel.cboJarSize, Qt::Key_Minus); break;
        case PregrindKey::OK: panel.pressOK(); break;  // as the program presses it
        case PregrindKey::GetLastID: panel.cmdGetID_Click(); break;
        case PregrindKey::Escape: QTest::keyClick(panel.cboJarSize, Qt::Key_Escape); break;
        }
    }

    // The pregrind road of a preset with a pregrind, with `key` pressed once
    // while the panel is on `during`: the commands sent from OK on the
    // mount screen until the panel waits on "pregrind ready" (or on the
    // pregrind's break).
    void pregrind(std::int16_t during, PregrindKey key)
    {
        init();
        startMix(5, 2, 20);
        ASSERT_FALSE(HasFatalFailure());
        world.pump.onPump = [this, during, key] {
            if (pressed || screen() != during)
                return;
            pressed = true;
            screenAtPress = screen();
            getIdOpen = panel.cmdGetID->isEnabled();
            press(key);
            screenAfterPress = screen();
        };
        mark();
        panel.pressOK();
        world.pump.onPump = nullptr;
        sent = sentSinceMark();
    }

    bool pressed = false;
    std::int16_t screenAtPress = -1;
    std::int16_t screenAfterPress = -1;
    bool getIdOpen = true;
    std::vector<int> sent;
};

}  // namespace

// The mixer takes no OK, Plus, Minus or Get last ID while its pregrind runs:
// the panel sends none of them and stays on the pregrind's screens, and
// "pregrind ready" comes with the mixer's.  Escape breaks the pregrind, on
// the mixer and on the panel.  Either way the mix then goes on to one
// finished mix, and the next formula starts.
TEST_P(PregrindKeys, ThePanelStaysWithTheMixer)
{
    const PregrindKeyCase& c = GetParam();
    std::vector<int> plain;
    {
        // The same road without a key, on a mixer of its own.
        ControlSim other;
        ctlVelmoran otherPanel;
        other.install(otherPanel);
        otherPanel.Init_Control(1, 0, 0, QString(), true);
        otherPanel.cmdPower_Click();
        otherPanel.setFormulabyXML(formulaXml(5, 2, 20));
        otherPanel.pressOK();
        const std::size_t before = other.sim.commands().size();
        otherPanel.pressOK();
        ASSERT_EQ(otherPanel.state().m_intCurrScreen, sPreGrindReady);
        const std::vector<int> all = other.sim.commands();
        plain.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        otherPanel.Kill_Control();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<QString> ids;
    QObject::connect(&panel, &ctlVelmoran::mixDone, [&](const QString& newLog, const QString&) {
        ids.push_back(valueAt(newLog, "/Formula/ID"));
        panel.cmdOK_Click();  // the log-initials dialog's OK
    });
    pregrind(c.during, c.key);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(getIdOpen);  // the button is closed; its handler sends nothing either
    EXPECT_EQ(screenAfterPress, c.key == PregrindKey::Escape ? std::int16_t{sBreakPregrind} : screenAtPress);
    EXPECT_EQ(panel.state().g_Formula->FormulaID, 7);  // the formula being mixed is kept
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    if (c.key == PregrindKey::Escape) {
        EXPECT_EQ(screen(), sBreakPregrind);
        EXPECT_EQ(world.sim.phase(), MixerSim::Phase::PregrindBreak);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(std::count(sent.begin(), sent.end(), cEsc), 1);
        // OK on the break runs the pregrind again.
        panel.pressOK();
    } else {
        // Not a command more or less, nor in another order.
        EXPECT_EQ(sent, plain);
    }
    ASSERT_EQ(screen(), sPreGrindReady);
    EXPECT_EQ(world.sim.phase(), MixerSim::Phase::PregrindReady);

    // On to the jar, then the main mix, to its end.
    panel.pressOK();
    ASSERT_EQ(screen(), sMount);
    panel.pressOK();
    world.runUntil([&] { return !ids.empty(); }, 600.0);
    world.runUntil([] { return false; }, 10.0);
    EXPECT_EQ(ids, std::vector<QString>{QStringLiteral("7")});
    EXPECT_EQ(screen(), sStartUp);
    EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Idle);
    EXPECT_EQ(world.sim.lastMix().type, 5);

    // The next formula starts.
    ASSERT_TRUE(panel.setFormulabyXML(formulaXml(3, 5, 100, {}, QStringLiteral("8"))));
    panel.pressOK();
    EXPECT_EQ(screen(), sMount);
    EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Mount);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panel, PregrindKeys, ::testing::ValuesIn(kPregrindKeys), caseName<PregrindKeyCase>);

// A panel reset while the mixer runs its pregrind leaves the panel on its
// start-up screen and the mixer busy: the next start is refused, saying why.
TEST_F(ControlFixture, AStartRefusedByABusyMixerSaysWhy)
{
    init();
    startMix(5, 2, 20);
    bool reset = false;
    world.pump.onPump = [&] {
        if (reset || screen() != sPreGrindRunning)
            return;
        reset = true;
        world.pump.onPump = nullptr;
        QTest::mouseClick(panel.cmdReset, Qt::LeftButton);
    };
    panel.pressOK();
    ASSERT_TRUE(reset);
    world.runUntil([this] { return panel.started() && screen() == sStartUp; }, 30.0);
    ASSERT_EQ(screen(), sStartUp);
    ASSERT_NE(world.sim.phase(), MixerSim::Phase::Idle);

    panel.setFormulabyXML(formulaXml(3, 5, 100));
    mark();
    panel.pressOK();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please reset Velmoran.\nThe mixer refused to start the mix: it "
                                                     "may still be running a mix or its pregrind.")});
    EXPECT_EQ(screen(), sStartUp);
    ASSERT_FALSE(sentSinceMark().empty());
    EXPECT_EQ(sentSinceMark().back(), cOperateMix);
}

namespace {

// --- The key table: every key on every screen of a whole mix ---

enum Key : unsigned { kOK = 1, kPlus = 2, kMinus = 4, kEscape = 8, kLastID = 16 };
constexpr unsigned kAllKeys[] = {kOK, kPlus, kMinus, kEscape, kLastID};

const char* keyName(unsigned key)
{
    switch (key) {
    case kOK: return "OK";
    case kPlus: return "Plus";
    case kMinus: return "Minus";
    case kEscape: return "Escape";
    default: return "Get last ID";
    }
}

// What the panel shows, told apart where one screen serves several parts of
// a mix (by the simulated mixer's own state, and by whether the test is
// starting a mix).
enum class Row {
    StartUp,
    Starting,
    Intro,
    Mount,
    MountMainMix,  // OK has started the main mix; sMainMix comes with the next tick
    PregrindRunning,
    PregrindFreeSpin,
    PregrindReady,
    StartPosition,
    BreakPregrind,
    BreakMotor,
    MainMix,
    MainFreeSpin,
    BreakMix,
    Calculate,
    MixingData,
};

struct KeyRow {
    Row row;
    const char* name;
    unsigned applies;
};

// The keys that apply, screen by screen: the mixer takes them there and the
// panel follows where they lead.  Every other key is sent nowhere.
const KeyRow kKeyTable[] = {
    {Row::StartUp, "start-up (OK starts the formula)", kOK | kLastID},
    {Row::Starting, "start-up while the mix is being started", 0},
    {Row::Intro, "intro", 0},
    {Row::Mount, "mount the jar", kOK | kEscape},
    {Row::MountMainMix, "mount, the main mix started", kEscape},
    {Row::PregrindRunning, "pregrind running", kEscape},
    {Row::PregrindFreeSpin, "free spin of the pregrind", kEscape},
    {Row::PregrindReady, "pregrind ready", kOK | kPlus | kEscape},
    {Row::StartPosition, "start position (Escape deferred)", kEscape},
    {Row::BreakPregrind, "break of the pregrind", kOK | kEscape},
    {Row::BreakMotor, "break of the move to the start position", kOK | kEscape},
    {Row::MainMix, "main mix", kEscape},
    {Row::MainFreeSpin, "free spin of the main mix", 0},
    {Row::BreakMix, "break of the main mix", kOK | kEscape},
    {Row::Calculate, "calculation of data", 0},
    {Row::MixingData, "mixing data", kOK | kEscape | kLastID},
};

const KeyRow& keyRow(Row row)
{
    for (const KeyRow& r : kKeyTable) {
        if (r.row == row)
            return r;
    }
    throw std::logic_error("no such row");
}

// How a key is pressed: from the keyboard ("+", "-", Escape; OK and Get last
// ID by the space bar on their buttons), by a click on its button (the
// service tab's for Escape), or by calling its handler as the program calls
// OK (pressOK) whether the button is on or not.  The user's Minus is the "-"
// key alone: the service tab's Minus is the technician's, on every screen.
enum class Way { Keyboard, Click, Call };

struct KeyTableCase {
    const char* name;
    bool pregrind;  // the custom program with a pregrind, else the standard preset
    Way way;
};

const KeyTableCase kKeyTableCases[] = {
    {"standard by keyboard", false, Way::Keyboard},
    {"standard by click", false, Way::Click},
    {"standard by call", false, Way::Call},
    {"custom with a pregrind by keyboard", true, Way::Keyboard},
    {"custom with a pregrind by click", true, Way::Click},
    {"custom with a pregrind by call", true, Way::Call},
};

// A manual mix of two steps of 30 seconds, with a pregrind of one cycle.
const QString kPregrindSteps =
    QStringLiteral("<CustomMix PreGrind=\"1\" FreeSpin=\"1\">"
                   "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:30\" Cycles=\"0\"/>"
                   "<Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:00:30\" Cycles=\"0\"/>"
                   "</CustomMix>");

class KeyTable : public ControlFixture, public ::testing::WithParamInterface<KeyTableCase> {
protected:
    void press(unsigned key)
    {
        const Way way = GetParam().way;
        QPushButton* button = key == kOK       ? panel.cmdOK
                              : key == kPlus   ? panel.cmdPlus
                              : key == kEscape ? panel.cmdEsc
                                               : panel.cmdGetID;
        if (key == kMinus && way == Way::Call) {
            panel.UserControl_KeyPress(45);
        } else if (key == kMinus) {
            QTest::keyClick(panel.tabFormula, Qt::Key_Minus);
        } else if (way == Way::Click) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (way == Way::Keyboard && key == kPlus) {
            QTest::keyClick(panel.tabFormula, Qt::Key_Plus);
        } else if (way == Way::Keyboard && key == kEscape) {
            QTest::keyClick(panel.tabFormula, Qt::Key_Escape);
        } else if (way == Way::Keyboard) {
            QTest::keyClick(button, Qt::Key_Space);
        } else if (key == kOK) {
            panel.pressOK();
        } else if (key == kPlus) {
            panel.cmdPlus_Click();
        } else if (key == kEscape) {
            panel.cmdEsc_Click();
        } else {
            panel.cmdGetID_Click();
        }
    }

    std::optional<Row> rowNow()
    {
        const MixerSim::Phase phase = world.sim.phase();
        const bool pregrindPhase = phase == MixerSim::Phase::Pregrind || phase == MixerSim::Phase::PregrindFreeSpin
                                   || phase == MixerSim::Phase::PregrindReady
                                   || phase == MixerSim::Phase::PregrindBreak;
        switch (panel.state().m_intCurrScreen) {
        case sStartUp: return starting ? Row::Starting : Row::StartUp;
        case sIntro: return Row::Intro;
        case sMount:
            return phase == MixerSim::Phase::MainMix || phase == MixerSim::Phase::FreeSpin ? Row::MountMainMix
                                                                                           : Row::Mount;
        case sPreGrindRunning: return Row::PregrindRunning;
        case sPrepareFreeSpin:
        case sFreeSpin: return pregrindPhase ? Row::PregrindFreeSpin : Row::MainFreeSpin;
        case sPreGrindReady: return Row::PregrindReady;
        case sStartPosition: return Row::StartPosition;
        case sBreakPregrind: return Row::BreakPregrind;
        case sBreakMotor: return Row::BreakMotor;
        case sMainMix: return Row::MainMix;
        case sBreakMix: return Row::BreakMix;
        case sCalculate: return Row::Calculate;
        case sMixingData: return Row::MixingData;
        default: ADD_FAILURE() << "a screen no mix shows: " << panel.state().m_intCurrScreen; return std::nullopt;
        }
    }

    // Where the mixer is while the panel waits on a row for the user.
    static std::optional<MixerSim::Phase> mixerWaitsOn(Row row)
    {
        switch (row) {
        case Row::Mount: return MixerSim::Phase::Mount;
        case Row::PregrindReady: return MixerSim::Phase::PregrindReady;
        case Row::BreakPregrind: return MixerSim::Phase::PregrindBreak;
        case Row::BreakMotor: return MixerSim::Phase::BreakMotor;
        case Row::BreakMix: return MixerSim::Phase::MixBreak;
        default: return std::nullopt;
        }
    }

    // The panel on a row, inside a wait or between the user's presses: its
    // buttons are on where their key applies.  The first time on a row, every
    // key that does not apply is pressed: nothing goes to the mixer and the
    // panel stays where it is.  Then the key of the road's script, if any.
    void visit()
    {
        if (!visiting)
            return;
        const std::optional<Row> shownRow = rowNow();
        if (!shownRow)
            return;
        const Row row = *shownRow;
        const KeyRow& r = keyRow(row);
        const bool chosen = panel.state().g_Formula && panel.state().g_Formula->frm_FormType != 0
                            && panel.state().g_Formula->frm_JarSize != 0;
        const struct {
            QPushButton* button;
            unsigned key;
        } buttons[] = {{panel.cmdOK, kOK}, {panel.cmdPlus, kPlus}, {panel.cmdEsc, kEscape}, {panel.cmdGetID, kLastID}};
        for (const auto& b : buttons) {
            const bool on = (r.applies & b.key) != 0 && (b.key != kOK || row != Row::StartUp || chosen);
            EXPECT_EQ(b.button->isEnabled(), on) << keyName(b.key) << " on " << r.name;
        }
        EXPECT_TRUE(panel.cmdMinus->isEnabled()) << "the technician's Minus on " << r.name;
        if (std::find(visited.begin(), visited.end(), row) != visited.end())
            return;
        visited.push_back(row);
        const bool manual = panel.device() && panel.device()->MixType() == 9;
        for (const unsigned key : kAllKeys) {
            if ((r.applies & key) != 0)
                continue;
            SCOPED_TRACE(testing::Message() << keyName(key) << " on " << r.name);
            const std::size_t sent = world.sim.commands().size();
            const std::int16_t shown = screen();
            world.prompter.shown.clear();
            press(key);
            EXPECT_EQ(world.sim.commands().size(), sent) << "sent " << std::hex << world.sim.commands().back();
            EXPECT_EQ(screen(), shown);
            EXPECT_EQ(panel.state().g_StopWait, 0);
            // The program's OK on a manual mix says why nothing happens.
            const bool told = GetParam().way == Way::Call && key == kOK && manual && row != Row::Starting;
            EXPECT_EQ(messages(), told ? QStringList{QStringLiteral("Please set manual mix parameters below or to the "
                                                                    "left, then click OK.")}
                                       : QStringList{});
            world.prompter.shown.clear();
            ++notApplying;
        }
        const auto scripted = script.find(row);
        if (scripted != script.end()) {
            const unsigned key = scripted->second;
            script.erase(scripted);
            SCOPED_TRACE(testing::Message() << keyName(key) << " on " << r.name << " (the road's)");
            const std::size_t sent = world.sim.commands().size();
            press(key);
            const std::vector<int> all = world.sim.commands();
            if (row == Row::StartPosition && key == kEscape) {
                // Sent once the move's wait has ended.
                EXPECT_EQ(all.size(), sent);
                EXPECT_EQ(panel.state().g_StopWait, 3);
                return;
            }
            ASSERT_GT(all.size(), sent);
            EXPECT_EQ(all[sent], key == kOK ? cOK : key == kPlus ? cPlus : cEsc);
        }
    }

    bool visiting = false;
    bool starting = false;
    std::vector<Row> visited;
    std::map<Row, unsigned> script;
    int notApplying = 0;
};

}  // namespace

// Each key, pressed in each way on each screen of a whole mix, goes to the
// mixer only where it applies, and the buttons are on exactly there; the
// mix still reaches its end, reported once, with the mixer and the panel
// together at every step the user takes.  The roads take every break
// (standard: of the main mix; custom: of the pregrind, of the move to the
// start position, of the main mix) and the pregrind repeated with Plus.
TEST_P(KeyTable, NoKeyIsSentWhereItDoesNotApply)
{
    const KeyTableCase& c = GetParam();
    // A free spin long enough for the panel's timer to show it.
    world.sim.timing().freeSpinUnit = 4.0;
    init();
    ASSERT_TRUE(powerOn());
    std::vector<QString> ids;
    QObject::connect(&panel, &ctlVelmoran::mixDone, [&](const QString& newLog, const QString&) {
        ids.push_back(valueAt(newLog, "/Formula/ID"));
        visit();
        panel.pressOK();  // the log-initials dialog's OK
    });
    world.pump.onPump = [this] { visit(); };

    // Get last ID first, where it applies.
    mark();
    press(kLastID);
    ASSERT_FALSE(sentSinceMark().empty());
    EXPECT_EQ(sentSinceMark().front(), cReadLastID);
    ASSERT_EQ(ids, std::vector<QString>{QStringLiteral("0")});
    ASSERT_EQ(screen(), sStartUp);

    ASSERT_TRUE(panel.setFormulabyXML(c.pregrind ? formulaXml(9, 3, 30, kPregrindSteps) : formulaXml(3, 5, 100)));
    if (c.pregrind) {
        script = {{Row::PregrindRunning, kEscape},
                  {Row::PregrindReady, kPlus},
                  {Row::StartPosition, kEscape},
                  {Row::MainMix, kEscape}};
    } else {
        script = {{Row::MainMix, kEscape}};
    }
    visiting = true;
    // The user presses OK wherever the mixer waits for it, until the mix
    // has been reported.
    for (int steps = 0; ids.size() < 2 && steps < 2000 && !HasFatalFailure(); ++steps) {
        visit();
        const std::optional<Row> shown = rowNow();
        ASSERT_TRUE(shown.has_value());
        const Row row = *shown;
        if (const std::optional<MixerSim::Phase> phase = mixerWaitsOn(row)) {
            EXPECT_EQ(world.sim.phase(), *phase) << keyRow(row).name;
        }
        if (row == Row::StartUp && ids.size() == 1) {
            EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Idle);
            starting = true;
            press(kOK);
            starting = false;
        } else if (mixerWaitsOn(row)) {
            press(kOK);
        } else {
            world.pump.processEvents(1.0);
        }
    }
    world.runUntil([this] { return screen() == sStartUp && world.sim.phase() == MixerSim::Phase::Idle; }, 60.0);
    world.runUntil([] { return false; }, 10.0);  // the panel left alone a while
    world.pump.onPump = nullptr;

    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("0"), QStringLiteral("7")}));
    EXPECT_TRUE(script.empty()) << script.size() << " of the road's keys not pressed";
    EXPECT_EQ(screen(), sStartUp);
    EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Idle);
    EXPECT_EQ(world.sim.lastMix().type, c.pregrind ? 9 : 3);
    EXPECT_EQ(world.sim.lastMix().pregrinds, c.pregrind ? 1 : 0);  // the one repeated with Plus
    std::vector<Row> expected;
    for (const KeyRow& r : kKeyTable) {
        const bool pregrindOnly = r.row == Row::PregrindRunning || r.row == Row::PregrindFreeSpin
                                  || r.row == Row::PregrindReady || r.row == Row::StartPosition
                                  || r.row == Row::BreakPregrind || r.row == Row::BreakMotor;
        if (c.pregrind || !pregrindOnly)
            expected.push_back(r.row);
    }
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, expected) << "rows the road did not reach";
    EXPECT_GT(notApplying, 0);

    // The next formula starts.
    ASSERT_TRUE(panel.setFormulabyXML(formulaXml(3, 5, 100, {}, QStringLiteral("8"))));
    panel.pressOK();
    EXPECT_EQ(screen(), sMount);
    EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Mount);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panel, KeyTable, ::testing::ValuesIn(kKeyTableCases), caseName<KeyTableCase>);
