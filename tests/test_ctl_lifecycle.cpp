// The panel control's life: creation, Init_Control, power on and off, a
// failed start, reset, the relay of mixDone, Kill_Control, and what arrives
// inside its waits.
#include "control_fixture.h"

#include "cls_comm.h"
#include "twips.h"

#include <QPointer>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

// The lists a panel shows before Init_Control: ten entries, each an empty string.
QStringList tenEmpty()
{
    return QStringList(10, QString());
}

}  // namespace

// Checks the panel as the fixture builds it, before any Init_Control: blank lists, a full time
// table, buttons off and its own fixed size.
TEST_F(ControlFixture, CreationGivesTheFaceAndTheTimeTable)
{
    // FormulaTypes and JarSizes stay ten blanks until Init_Control fills them, so a host that
    // reads them early still gets ten entries.
    EXPECT_EQ(panel.FormulaTypes(), tenEmpty());
    EXPECT_EQ(panel.JarSizes(), tenEmpty());
    // TimeIndexs needs no Init_Control: all 256 entries exist at creation, index 0 is zero time
    // and index 166 is ten minutes.
    const QStringList times = panel.TimeIndexs();
    ASSERT_EQ(times.size(), 256);
    EXPECT_EQ(times[0], QStringLiteral("00:00:00"));
    EXPECT_EQ(times[166], QStringLiteral("00:10:00"));
    // With no link to a mixer yet, every action button starts disabled.
    for (QPushButton* b : {panel.cmdOK, panel.cmdClear, panel.cmdPlus, panel.cmdGetID})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(panel.tabFormula->currentIndex(), 0);
    // Until setCompanyInfo is called, the error reporter carries the library's own program and
    // company names.
    EXPECT_EQ(panel.errorReporter().programName(), QStringLiteral("VlmCtl"));
    EXPECT_EQ(panel.errorReporter().company(), QStringLiteral("Velmoran"));

    // Whatever size the host gives, the panel keeps its own.
    const QSize own(twipsToPixels(5600, Qt::Horizontal, &panel), twipsToPixels(7215, Qt::Vertical, &panel));
    EXPECT_EQ(panel.size(), own);
    // The host asks for 100 by 900 pixels, but the panel stays at its twips-derived size.
    panel.resize(100, 900);
    EXPECT_EQ(panel.size(), own);

    // An empty middle argument leaves company and phone still taken from the first and third
    // arguments.
    panel.setCompanyInfo(QStringLiteral("Corner Pharmacy"), QString(), QStringLiteral("555-0100"));
    EXPECT_EQ(panel.errorReporter().company(), QStringLiteral("Corner Pharmacy"));
    EXPECT_EQ(panel.errorReporter().phone(), QStringLiteral("555-0100"));
}

TEST_F(ControlFixture, InitControlTranslatesThePanelAndFillsTheLists)
{
    // A language file that translates two of the names.
    const QString file = home.file(QStringLiteral("TestTranslation.xml"));
    // Only two names are translated, so every other entry must come through in English.
    writeAll(file, "<Translations Language=\"Test\">"
                   "<Translate English=\"Normal\" Translated=\"Normaal\"/>"
                   "<Translate English=\"Combination Mix\" Translated=\"Combinatie\"/>"
                   "</Translations>");
    // Port 1, two zero options, the language file, and admin off.
    panel.Init_Control(1, 0, 0, file, false);

    const QStringList types = panel.FormulaTypes();
    // Entry 0 of both lists is the translated "Combination Mix", which is why JarSizes also starts
    // with "Combinatie".
    EXPECT_EQ(types, (QStringList{"Combinatie", "Emulsion +", "Emulsion", "Normaal", "Suspension < 2%",
                                  "Suspension > 2%", "Gel", "Paste", "Powder", "Manual"}));
    EXPECT_EQ(panel.JarSizes(), (QStringList{"Combinatie", "15 ml", "20 ml", "30 ml", "50 ml", "100 ml", "200 ml",
                                             "300 ml", "500 ml", "1000 ml"}));
    // Copies: the caller may change them.
    EXPECT_EQ(panel.property("FormulaTypes").toStringList(), types);
    // The type combo holds all ten types, but the jar combo holds nine. It leaves out entry 0 and
    // keeps each list index as item data, so item 8 carries 9, the "1000 ml" entry.
    EXPECT_EQ(panel.cboFormType->count(), 10);
    EXPECT_EQ(panel.cboFormType->itemText(3), QStringLiteral("Normaal"));
    EXPECT_EQ(panel.cboJarSize->count(), 9);
    EXPECT_EQ(panel.cboJarSize->itemData(8).toInt(), 9);
    // With no type chosen, the placeholder shows and the custom-mix tab is off.
    EXPECT_EQ(panel.cboFormType->currentIndex(), -1);
    EXPECT_EQ(panel.cboFormType->placeholderText(), QStringLiteral("Select Type"));
    EXPECT_FALSE(customTabEnabled());
    EXPECT_TRUE(panel.lblInstructions->text().startsWith(QStringLiteral("Please make selections")));
    EXPECT_TRUE(panel.lblStatus->text().startsWith(QStringLiteral("Quilo-Velmoran")));
    // reports() gathers what the error reporter logged; the join puts them in the failure message
    // if any appear.
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ControlFixture, TheDebugTabIsForServiceModeOnly)
{
    // Each round builds its own panel and ControlSim, so the admin flag of one round cannot leak
    // into the other.
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin);
        ControlSim otherWorld;
        ctlVelmoran other;
        otherWorld.install(other);
        // The last Init_Control argument is the admin flag. It decides the debug tab's visibility
        // and is kept as state().g_Admin.
        other.Init_Control(1, 0, 0, QString(), admin);
        EXPECT_EQ(other.tabFormula->isTabVisible(ctlVelmoran::TabDebug), admin);
        EXPECT_EQ(other.state().g_Admin, admin);
    }
}

TEST_F(ControlFixture, PowerSwitchesTheLinkOnAndOff)
{
    init();
    // A formula is set before power-on so that OK has something to send once the link is up.
    panel.setFormulabyXML(formulaXml(3, 5, 100));
    ASSERT_TRUE(powerOn());
    EXPECT_TRUE(world.sim.loggedOn());
    EXPECT_EQ(screen(), sStartUp);
    EXPECT_TRUE(panel.cmdOK->isEnabled());
    EXPECT_TRUE(panel.cmdGetID->isEnabled());
    EXPECT_FALSE(panel.cmdPlus->isEnabled());

    // mark() records a point in the mixer's command stream; sentSinceMark() returns what was sent
    // after it.
    mark();
    const double before = world.clock.now();
    // Switching off sends unlock and logoff, drops the device, and then waits about two seconds on
    // the simulated clock, hence the 1.5 to 2.5 second bounds below.
    panel.cmdPower_Click();
    const double waited = world.clock.now() - before;
    EXPECT_FALSE(panel.started());
    EXPECT_EQ(panel.device(), nullptr);
    EXPECT_EQ(sentSinceMark(), (std::vector<int>{cUnlockOK, cLogoff}));
    EXPECT_FALSE(world.sim.attached());
    EXPECT_GE(waited, 1.5);
    EXPECT_LE(waited, 2.5);
    EXPECT_TRUE(panel.lblInstructions->text().startsWith(QStringLiteral("Please make selections")));
    for (QPushButton* b : {panel.cmdOK, panel.cmdPlus, panel.cmdGetID})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // And on again.
    ASSERT_TRUE(powerOn());
    // Each power-on opens the port anew, so the second one makes the count 2.
    EXPECT_EQ(world.sim.portOpens, 2);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ControlFixture, SwitchingOffStopsTheMixTimer)
{
    init();
    // startMix sends the formula to the mixer; the pressOK that follows stands for the mounted
    // jar.
    startMix(3, 5, 100);
    panel.pressOK();  // the jar is mounted: the main mix runs
    // The timer starts only once the main mix is under way, so the simulated world runs up to 30
    // seconds until it does.
    world.runUntil([this] { return panel.timerActive(); }, 30.0);
    ASSERT_TRUE(panel.timerActive());
    panel.cmdPower_Click();
    EXPECT_FALSE(panel.timerActive());
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

// A mixer that is not there: told once, and the panel stays switched off.
struct FailedStart {
    // Becomes the suffix of the test name.
    const char* name;
    bool portMissing;  // the port cannot be opened (else the mixer is silent)
};

class StartFails : public ControlFixture, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(StartFails, IsToldOnceAndThePanelStaysOff)
{
    init();
    // The two failures: the port open fails with kPortInvalid, or the port opens but the mixer
    // never answers.
    if (GetParam().portMissing)
        world.sim.openError = kPortInvalid;
    else
        world.sim.addFault(Fault::Silent);
    panel.setFormulabyXML(formulaXml(3, 5, 100));
    mark();
    // A failed start shows exactly one critical box titled VlmCtl. Its text is portMessage(),
    // split over three CRLF-separated lines.
    EXPECT_FALSE(powerOn());
    ASSERT_EQ(world.prompter.shown.size(), 1u);
    EXPECT_EQ(world.prompter.shown[0].text, portMessage());
    EXPECT_EQ(world.prompter.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(world.prompter.shown[0].title, QStringLiteral("VlmCtl"));
    EXPECT_EQ(world.prompter.shown[0].text.split(QStringLiteral("\r\n")).size(), 3);

    // Nothing may talk to a mixer that never answered.
    for (QPushButton* b : {panel.cmdOK, panel.cmdPlus, panel.cmdGetID})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // A formula set after the failure must not enable OK or Clear or ask the user to press OK.
    panel.setFormulabyXML(formulaXml(3, 5, 100));
    EXPECT_FALSE(panel.cmdOK->isEnabled());
    EXPECT_FALSE(panel.cmdClear->isEnabled());
    EXPECT_FALSE(panel.lblInstructions->text().startsWith(QStringLiteral("Press OK")));
    // The command count is taken before every button is pressed; an unchanged count shows none of
    // them reached the mixer.
    const std::size_t sent = world.sim.commands().size();
    panel.cmdOK_Click();
    panel.cmdExecute_Click();
    panel.cmdPlus_Click();
    panel.cmdGetID_Click();
    EXPECT_EQ(world.sim.commands().size(), sent);

    // The failure is told once; once the mixer is there, it connects.
    world.prompter.shown.clear();
    // A second failed attempt adds no message.
    EXPECT_FALSE(powerOn());
    EXPECT_TRUE(messages().empty());
    // With the fault and open error cleared and a formula set again, the next power-on succeeds
    // and enables OK.
    world.sim.openError = 0;
    world.sim.clearFaults();
    panel.setFormulabyXML(formulaXml(3, 5, 100));
    ASSERT_TRUE(powerOn());
    EXPECT_TRUE(panel.cmdOK->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Panel, StartFails,
                         ::testing::Values(FailedStart{"port_missing", true}, FailedStart{"mixer_silent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlFixture, ResetStartsTheLinkAgain)
{
    init();
    mark();
    // Reset with no link up sends nothing at all.
    panel.cmdReset_Click();  // nothing to reset
    EXPECT_TRUE(sentSinceMark().empty());

    ASSERT_TRUE(powerOn());
    // The weak_ptr watches the first device model without keeping it alive, so its expiry shows
    // that Reset dropped it.
    std::weak_ptr<clsVelmoran> first = panel.device();
    mark();
    // Reset closes the link and opens it again: a new model, a second port open, and cReadVersion
    // as the last command sent.
    panel.cmdReset_Click();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(panel.started());
    EXPECT_EQ(world.sim.portOpens, 2);
    const std::vector<int> sent = sentSinceMark();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.back(), cReadVersion);
}

TEST_F(ControlFixture, MixDoneCarriesBothDocumentsAndTheHostMayPressOKInside)
{
    init();
    // Keeps both documents and the commands that the handler's own OK caused.
    struct Seen {
        QString newLog, results;
        std::vector<int> sentInside;
    };
    std::vector<Seen> seen;
    // Commands are counted before and after the handler's cmdOK_Click; the slice between them is
    // what the OK sent from inside mixDone.
    QObject::connect(&panel, &ctlVelmoran::mixDone, [&](const QString& newLog, const QString& results) {
        const std::size_t before = world.sim.commands().size();
        panel.cmdOK_Click();  // as the initials dialog does
        const std::vector<int> all = world.sim.commands();
        seen.push_back(
            {newLog, results, std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end())});
    });
    // With no ID given, the formula carries ID 7, as the check below shows.
    startMix(3, 5, 120);
    panel.pressOK();
    world.runUntil([&] { return !seen.empty(); }, 600.0);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(valueAt(seen[0].newLog, "/Formula/ID"), QStringLiteral("7"));
    EXPECT_EQ(valueAt(seen[0].newLog, "/Formula/Type"), QStringLiteral("3"));
    EXPECT_EQ(valueAt(seen[0].newLog, "/Formula/Size"), QStringLiteral("6"));  // from Make 120
    EXPECT_EQ(valueAt(seen[0].newLog, "/Formula/Make"), QStringLiteral("120"));
    EXPECT_EQ(valueAt(seen[0].results, "/Results/@Value"), QStringLiteral("03060000A"));
    ASSERT_FALSE(seen[0].sentInside.empty());
    // The handler's OK reaches the mixer first as cOK.
    EXPECT_EQ(seen[0].sentInside.front(), cOK);
    // The OK of the handler emptied the panel.
    EXPECT_EQ(panel.lblFormName->text(), QString());
    EXPECT_EQ(panel.state().g_Formula->frm_FormType, 0);
    EXPECT_EQ(screen(), sStartUp);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ControlFixture, AfterACustomProgramThePanelPausesOnceTheHostIsDone)
{
    init();
    // The false round is a preset mix of type 3; the true round is type 9 with the two-step custom
    // program.
    for (const bool steps : {false, true}) {
        SCOPED_TRACE(steps);
        double handled = 0.0;
        // Stores the simulated time at which mixDone fired. The connection is kept so each round
        // can drop its own handler.
        const auto connection = QObject::connect(&panel, &ctlVelmoran::mixDone, [&] { handled = world.clock.now(); });
        if (steps)
            startMix(9, 4, 40, kTwoSteps);
        else
            startMix(3, 4, 40);
        panel.pressOK();
        world.runUntil([&] { return handled > 0.0; }, 900.0);
        ASSERT_GT(handled, 0.0);
        // The mixDone above returned only after the pause.
        const double paused = world.clock.now() - handled;
        if (steps)
            EXPECT_GE(paused, 30.0);
        else
            EXPECT_LT(paused, 10.0);
        QObject::disconnect(connection);
        // Switching off leaves the next round starting from a stopped panel.
        panel.cmdPower_Click();
    }
}

TEST_F(ControlFixture, KillControlEndsThePanelForGood)
{
    init();
    ASSERT_TRUE(powerOn());
    mark();
    // Kill_Control logs off like power-off and also releases the language (g_Lang becomes null).
    panel.Kill_Control();
    EXPECT_EQ(sentSinceMark(), (std::vector<int>{cUnlockOK, cLogoff}));
    EXPECT_TRUE(panel.killed());
    EXPECT_EQ(panel.state().g_Lang, nullptr);
    // Nothing brings it back.
    panel.cmdPower_Click();
    panel.cmdReset_Click();
    panel.setFormulabyXML(formulaXml(3, 5, 100));
    panel.Init_Control(1, 0, 0);
    EXPECT_FALSE(panel.started());
    EXPECT_EQ(sentSinceMark(), (std::vector<int>{cUnlockOK, cLogoff}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

// Power, Reset, Kill_Control and the deletion of the panel, arriving inside
// the waits of the panel's own members.  Run under AddressSanitizer.
namespace {

// Where the action arrives: in the program's mixDone handler, in the pause
// after a custom mix, in Reset's two-second wait, in the wait after the
// mix is operated, while the main mix runs, and in the calculation wait,
// which an event of the link runs with no member of the panel below it.
enum class WhereInPanel { MixDoneHandler, PauseAfterCustomMix, ResetWait, StartMixWait, MainMix, CalculateWait };
// What the test does at that point: click Power, click Reset, call Kill_Control, or delete the
// panel.
enum class Action { Power, Reset, Kill, Delete };

struct InsideCase {
    const char* name;
    WhereInPanel where;
    Action action;
};

// Holds no panel: each test makes its own on the heap so that a Delete action can destroy it in
// the middle of a wait.
class Inside : public ::testing::TestWithParam<InsideCase> {
protected:
    TempHome home;
    ControlSim world;
};

// Nineteen cases; Reset is tried only in the mixDone handler and in the start wait.
const InsideCase kInside[] = {
    {"power_in_mixDone", WhereInPanel::MixDoneHandler, Action::Power},
    {"reset_in_mixDone", WhereInPanel::MixDoneHandler, Action::Reset},
    {"kill_in_mixDone", WhereInPanel::MixDoneHandler, Action::Kill},
    {"delete_in_mixDone", WhereInPanel::MixDoneHandler, Action::Delete},
    {"power_in_pause", WhereInPanel::PauseAfterCustomMix, Action::Power},
    {"kill_in_pause", WhereInPanel::PauseAfterCustomMix, Action::Kill},
    {"delete_in_pause", WhereInPanel::PauseAfterCustomMix, Action::Delete},
    {"power_in_reset_wait", WhereInPanel::ResetWait, Action::Power},
    {"kill_in_reset_wait", WhereInPanel::ResetWait, Action::Kill},
    {"delete_in_reset_wait", WhereInPanel::ResetWait, Action::Delete},
    {"power_in_start", WhereInPanel::StartMixWait, Action::Power},
    {"reset_in_start", WhereInPanel::StartMixWait, Action::Reset},
    {"kill_in_start", WhereInPanel::StartMixWait, Action::Kill},
    {"delete_in_start", WhereInPanel::StartMixWait, Action::Delete},
    {"kill_in_main_mix", WhereInPanel::MainMix, Action::Kill},
    {"delete_in_main_mix", WhereInPanel::MainMix, Action::Delete},
    {"power_in_calculation", WhereInPanel::CalculateWait, Action::Power},
    {"kill_in_calculation", WhereInPanel::CalculateWait, Action::Kill},
    {"delete_in_calculation", WhereInPanel::CalculateWait, Action::Delete},
};

}  // namespace

TEST_P(Inside, NothingInUseIsDestroyed)
{
    const InsideCase& c = GetParam();
    // The QPointer turns null when the panel is deleted, so act and the checks after it can tell
    // whether the panel still exists.
    QPointer<ctlVelmoran> panel = new ctlVelmoran;
    world.install(*panel);
    panel->Init_Control(1, 0, 0, QString(), true);
    // The comma expression clicks Power and then asserts that the panel started.
    ASSERT_TRUE((panel->cmdPower_Click(), panel->started()));
    const bool custom = c.where == WhereInPanel::PauseAfterCustomMix;
    // Only the pause case needs a custom program, type 9 with two steps; the others use type 3.
    panel->setFormulabyXML(formulaXml(custom ? 9 : 3, 5, 100, custom ? kTwoSteps : QString()));
    std::weak_ptr<clsVelmoran> model = panel->device();

    bool acted = false;
    // The pump hook may fire many times. The flag makes the action happen once, and never after
    // the panel is gone.
    auto act = [&] {
        if (acted || !panel)
            return;
        acted = true;
        switch (c.action) {
        case Action::Power: panel->cmdPower_Click(); break;
        case Action::Reset: panel->cmdReset_Click(); break;
        case Action::Kill: panel->Kill_Control(); break;
        case Action::Delete: delete panel.data(); break;
        }
    };
    switch (c.where) {
    // The action runs directly inside the program's mixDone handler.
    case WhereInPanel::MixDoneHandler: QObject::connect(panel, &ctlVelmoran::mixDone, act); break;
    case WhereInPanel::PauseAfterCustomMix:
        // The handler only arms the pump, so the action runs in the first event-pumping wait after
        // mixDone, which is the pause.
        QObject::connect(panel, &ctlVelmoran::mixDone, [&] { world.pump.onPump = act; });
        break;
    case WhereInPanel::ResetWait:
        // Armed before Reset, so the first pump inside Reset's two-second wait acts and no pressOK
        // follows.
        world.pump.onPump = act;
        panel->cmdReset_Click();
        break;
    case WhereInPanel::StartMixWait:
        // Acts in the first pump after cOperateMix is the last command sent, that is, in the wait
        // after the mix is operated.
        world.pump.onPump = [&] {
            if (!world.sim.commands().empty() && world.sim.commands().back() == cOperateMix)
                act();
        };
        break;
    case WhereInPanel::MainMix:
    // These two hooks are armed further down, after the first pressOK.
    case WhereInPanel::CalculateWait: break;
    }
    if (c.where != WhereInPanel::ResetWait) {
        // The first pressOK sends the selection; the start-wait case may already act inside it.
        panel->pressOK();
        if (panel && !acted) {
            // While the 2-second timer runs.
            if (c.where == WhereInPanel::MainMix)
                world.pump.onPump = [&] {
                    if (panel && panel->timerActive())
                        act();
                };
            if (c.where == WhereInPanel::CalculateWait)
                world.pump.onPump = [&] {
                    if (panel && panel->state().m_intCurrScreen == sCalculate)
                        act();
                };
            panel->pressOK();
            // Runs until the action is done and every nested pump has unwound, so no panel member
            // is still waiting.
            world.runUntil([&] { return acted && world.pump.depth == 0; }, 600.0);
        }
    }
    world.pump.onPump = nullptr;
    ASSERT_TRUE(acted);
    // Forty more simulated seconds with no stop condition let any leftover timers and waits
    // finish.
    world.runUntil([] { return false; }, 40.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Reset, and Power pressed inside Reset's wait, leave the panel started; every other action
    // must release the device model.
    if (c.action == Action::Reset || (c.action == Action::Power && c.where == WhereInPanel::ResetWait)) {
        EXPECT_TRUE(panel && panel->started());
    } else {
        EXPECT_TRUE(model.expired());
        if (panel) {
            EXPECT_FALSE(panel->started());
            // A surviving panel must have reported nothing; the failure message lists the report
            // tags.
            EXPECT_TRUE(panel->errorReporter().reports().empty())
                << panel->errorReporter().tags().join(QLatin1Char(' ')).toStdString();
        }
    }
    if (c.action != Action::Delete) {
        EXPECT_TRUE(panel);
    }
    // Deleting a null QPointer's data is a no-op, so this is harmless when the action already
    // deleted the panel.
    delete panel.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the last deferred deletes the port is closed and no core remains.
    EXPECT_FALSE(world.sim.attached());
    // The panel's core went with the last of its users (the panel, a member
    // still waiting, the device model, the link, the closed port).
    EXPECT_EQ(ctlVelmoran::coresInUse(), 0);
}

INSTANTIATE_TEST_SUITE_P(Panel, Inside, ::testing::ValuesIn(kInside),
                         [](const auto& info) { return std::string(info.param.name); });

// Pictures of the panel for a look at its layout (not compared with
// anything): panel.png, panel-custom-mix.png and panel-debug.png in the
// build folder.
TEST_F(ControlFixture, PicturesOfThePanel)
{
    init();
    ASSERT_TRUE(powerOn());
    // Type 9 with two steps and ID 42 fills the custom-mix tab, so its picture shows steps.
    panel.setFormulabyXML(formulaXml(9, 3, 45, kTwoSteps, QStringLiteral("42")));
    // Shown so that grab() renders the real layout.
    panel.show();
    const QString dir = QStringLiteral(PANEL_SCREENSHOT_DIR);
    const struct {
        int tab;
        const char* file;
    } shots[] = {{ctlVelmoran::TabGeneral, "panel.png"},
                 {ctlVelmoran::TabCustomMix, "panel-custom-mix.png"},
                 {ctlVelmoran::TabDebug, "panel-debug.png"}};
    for (const auto& shot : shots) {
        panel.tabFormula->setCurrentIndex(shot.tab);
        const QPixmap picture = panel.grab();
        // grab() returns device pixels, so the expected size is the widget size scaled by the
        // pixmap's device pixel ratio.
        EXPECT_EQ(picture.size(), panel.size() * picture.devicePixelRatio());
        // A failed save names the file in the test output.
        EXPECT_TRUE(picture.save(dir + QLatin1Char('/') + QLatin1String(shot.file))) << shot.file;
    }
}
