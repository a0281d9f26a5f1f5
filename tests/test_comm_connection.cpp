// Opening and closing the link.
#include "comm_fixture.h"
#include "pty_link.h"
#include "time_bounds.h"
#include "xml_file.h"

#include <QElapsedTimer>
#include <QFile>

#include <optional>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

using Connection = CommFixture;

// The text is compared whole with what the prompter shows, including the CRLF breaks and the blank
// before the second one, so any change in wording or spacing on the link side must be matched
// here.
const QString kPortMessage =
    QStringLiteral("It does not appear that the Velmoran is on or connected to the defined port.\r\n"
                   "Verify the appropriate port is defined under options and the Velmoran is \r\n"
                   "powered on, then restart the program.");

}  // namespace

// Creating a link sets g_MixType and g_JarSize back to 3 whatever they held, leaves
// m_intCurrScreen alone, and starts in enPreProgram with no port open.
TEST_F(Connection, CreatingALinkResetsTheSharedState)
{
    // Values other than 3 are set first so the reset can be seen; values already at 3 would pass
    // without any reset.
    state.g_MixType = 9;
    state.g_JarSize = 7;
    state.m_intCurrScreen = 15;
    auto link = clsComm::create(sharedState);
    EXPECT_EQ(state.g_MixType, 3);
    EXPECT_EQ(state.g_JarSize, 3);
    EXPECT_EQ(state.m_intCurrScreen, 15);  // the device model's to move
    EXPECT_EQ(link->Status(), enPreProgram);
    EXPECT_FALSE(link->portOpen());
}

TEST_F(Connection, StartLogsOnAndReadsTheVersion)
{
    state.g_Admin = true;
    ASSERT_TRUE(start());
    // A start sends exactly two commands, the logon then the version read, and the logon frame
    // carries the simulator's access code as its data.
    EXPECT_EQ(sim.commands(), (std::vector<int>{cProgrammer, cReadVersion}));
    EXPECT_EQ(sim.frames()[0].data, sim.accessCode);
    EXPECT_TRUE(sim.loggedOn());
    EXPECT_EQ(state.g_HardwareVersion, QStringLiteral("1.23A"));
    EXPECT_TRUE(comm->linkStarted());
    EXPECT_TRUE(comm->portOpen());
    // The logon code is not written to the dialogue log.
    const QString log = QString::fromUtf8(xmlToBytes(comm->dialogueLog().commandDoc(), false, false));
    // The logon command is logged with its data bytes masked, and the raw bytes of the code must
    // not appear anywhere in the log.
    EXPECT_TRUE(log.contains(QStringLiteral("Command=\"81 ** ** ** ** ** ** ** ** ** \""))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("56 4C 4D")));
    EXPECT_TRUE(err.reports().empty());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(Connection, PortErrorsShowOneMessage)
{
    struct Case {
        long error;
        bool message;
    };
    // An invalid or already open port shows the port message and files no report; a port that
    // cannot be opened shows nothing and files one report tagged clsComm:startVelmoran.
    const Case cases[] = {{kPortInvalid, true}, {kPortAlreadyOpen, true}, {kPortCannotOpen, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Each case starts from an empty prompter, an unset flag and a report count taken now, so
        // it sees only its own message and reports.
        prompter.shown.clear();
        state.g_PortErrorShown = false;
        const std::size_t reports = err.reports().size();
        sim.openError = c.error;
        EXPECT_FALSE(start());
        EXPECT_EQ(state.g_PortErrorShown, c.message);
        if (c.message) {
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, kPortMessage);
            EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::OK);
            EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
            EXPECT_EQ(prompter.shown[0].title, state.appTitle);
            EXPECT_EQ(err.reports().size(), reports);
        } else {
            EXPECT_TRUE(prompter.shown.empty());
            // mid(reports) keeps only the tags added during this case.
            EXPECT_EQ(err.tags().mid(static_cast<qsizetype>(reports)),
                      QStringList{QStringLiteral("clsComm:startVelmoran")});
        }
        // A failed open means no command ever reaches the mixer.
        EXPECT_TRUE(sim.commands().empty());
    }
    // Once told, a port that still cannot be opened is not told again.
    prompter.shown.clear();
    // g_PortErrorShown is what keeps a second failed start quiet: two starts in a row still show
    // the message only once.
    state.g_PortErrorShown = false;
    sim.openError = kPortInvalid;
    EXPECT_FALSE(start());
    EXPECT_FALSE(start());
    EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST_F(Connection, SilentMixerFailsAfterEightSecondsAndGetsNoFinalCommands)
{
    sim.addFault(Fault::Silent);
    const double t0 = clock.now();
    EXPECT_FALSE(start());
    // With a silent mixer the failed start takes exactly 8.0 seconds on the fixture's clock.
    EXPECT_DOUBLE_EQ(clock.now() - t0, 8.0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty());
    EXPECT_TRUE(comm->portOpen());  // the port stays open after a failed start

    const double t1 = clock.now();
    // After a failed start, release takes no clock time and sends neither cUnlockOK nor cLogoff,
    // yet still detaches the simulator.
    comm->release();
    EXPECT_DOUBLE_EQ(clock.now(), t1);
    EXPECT_EQ(sim.commands(), (std::vector<int>{cProgrammer, cReadVersion}));
    EXPECT_FALSE(sim.attached());
}

TEST_F(Connection, RefusedLogonStillConnects)
{
    struct Case {
        const char* name;
        bool silentLogon;
    };
    // A refused logon does not fail the start: a wrong code or a logon with no answer both return
    // true with the mixer not logged on.
    for (const Case& c : {Case{"wrong code", false}, Case{"no answer to the logon", true}}) {
        SCOPED_TRACE(c.name);
        // The old link is released before a new one is created, so each case opens its own port.
        comm->release();
        comm = clsComm::create(sharedState, &events);
        if (c.silentLogon)
            sim.addFault(Fault::Silent, cProgrammer, 1);
        else
            sim.accessCode = {'W', 'R', 'O', 'N', 'G', 'C', 'O', 'D'};
        EXPECT_TRUE(start());
        EXPECT_FALSE(sim.loggedOn());
    }
}

TEST_F(Connection, SwitchingOffSendsTheFinalCommandsInOrder)
{
    ASSERT_TRUE(start());
    // Commands sent so far are counted so commandsFrom sees only those sent by release.
    const std::size_t before = sim.commands().size();
    comm->release();
    // Release sends cUnlockOK then cLogoff in that order, detaches, closes the port and saves
    // commanddoc.xml with a VelmoranCommands root.
    EXPECT_EQ(commandsFrom(before), (std::vector<int>{cUnlockOK, cLogoff}));
    EXPECT_FALSE(sim.attached());
    EXPECT_FALSE(comm->portOpen());
    pugi::xml_document saved;
    EXPECT_TRUE(loadXmlFile(saved, home.file(QStringLiteral("commanddoc.xml"))));
    EXPECT_TRUE(saved.child("VelmoranCommands"));
    // Releasing twice changes nothing.
    comm->release();
    // A second release adds no commands.
    EXPECT_EQ(commandsFrom(before).size(), 2u);
}

TEST_F(Connection, ResetSendsTheFinalCommandsOnce)
{
    ASSERT_TRUE(start());
    const std::size_t before = sim.commands().size();
    comm->CleanManual();
    EXPECT_FALSE(sim.attached());
    comm->release();
    // Between CleanManual and the release after it, the cUnlockOK and cLogoff pair goes out only
    // once, and the command document is still saved.
    EXPECT_EQ(commandsFrom(before), (std::vector<int>{cUnlockOK, cLogoff}));
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("commanddoc.xml"))));
    // Without a port there is nothing to clean.
    EXPECT_THROW(comm->CleanManual(), std::exception);
}

TEST_F(Connection, EachStartMakesANewPort)
{
    ASSERT_TRUE(start());
    SimPort* first = port;
    // Each start makes a new SimPort; since the first is closed before the second opens, no
    // already-open message appears and portOpens reaches 2.
    ASSERT_TRUE(start());  // the first port is closed before the second opens
    EXPECT_NE(port, first);
    EXPECT_EQ(sim.portOpens, 2);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(Connection, AccessCodeComesFromTheSettings)
{
    struct Case {
        const char* name;
        QByteArray setting;
        const char* env;
        QByteArray sent;
        bool reported;
    };
    // The code sent is the control state's setting, else VELMORAN_ACCESS_CODE, else
    // kFactoryAccessCode; a setting that is not 8 printable characters, such as five-letter
    // "SHORT", falls back to the factory code and files one report.
    const Case cases[] = {
        {"factory", {}, nullptr, kFactoryAccessCode, false},
        {"environment", {}, "ZYXWVUTS", "ZYXWVUTS", false},
        {"control state", "ABCDEFGH", "ZYXWVUTS", "ABCDEFGH", false},
        {"not 8 characters", "SHORT", nullptr, kFactoryAccessCode, true},
        {"not printable", QByteArray("ABC\nEFGH", 8), nullptr, kFactoryAccessCode, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The optional is destroyed at the end of each pass, so the environment variable lasts
        // only for the case that sets it.
        std::optional<ScopedEnv> env;
        if (c.env)
            env.emplace("VELMORAN_ACCESS_CODE", QString::fromLatin1(c.env));
        state.accessCode = c.setting;
        comm->release();
        const std::size_t reports = err.reports().size();
        // The code is read when the link is created, so reports are counted around create alone.
        comm = clsComm::create(sharedState, &events);
        EXPECT_EQ(err.reports().size() - reports, c.reported ? 1u : 0u);
        ASSERT_TRUE(start());
        // The logon frame is second to last, since a start sends the logon and then the version
        // read.
        EXPECT_EQ(sim.frames()[sim.frames().size() - 2].data, Bytes(c.sent.begin(), c.sent.end()));
    }
}

TEST_F(Connection, ClearBufferSendsOkWithoutTouchingThePanelState)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(comm->SendCommand(cSelectPreSet, 0, Bytes{3, 5, 0}));
    ASSERT_TRUE(comm->SendCommand(cOperateMix));
    state.g_VlmCommand = cEsc;
    // Events are cleared after the preset and mix commands so only what clearBuffer raises is
    // checked.
    events = EventLog{};
    sim.autoCts = false;
    const double t0 = clock.now();
    EXPECT_TRUE(comm->clearBuffer({}));
    // With autoCts off no CTS change comes, so the wait runs its full 30 seconds before
    // clearBuffer returns.
    EXPECT_NEAR(clock.now() - t0, 30.0, 0.5);  // one CTS change within 30 seconds
    EXPECT_EQ(sim.commands().back(), cOK);
    EXPECT_EQ(state.g_VlmCommand, cEsc);
    EXPECT_TRUE(events.events.isEmpty());  // no mix-timer rule
}

// An exchange that ends in an exception (the port cannot be opened, the
// adapter is pulled out under a write) is over: clearBuffer is not refused
// from then on.
TEST_F(Connection, AFailedPortLeavesNoExchangeInProgress)
{
    ASSERT_TRUE(start());
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::function<void()> mend;
        bool recovers;
    };
    // Case one: the port is closed and reopening fails until mended. Case two: the adapter is gone
    // for good and nothing mends it.
    const Case cases[] = {
        {"the port cannot be opened again",
         [this] {
             port->close();
             sim.openError = kPortCannotOpen;
         },
         [this] { sim.openError = 0; }, true},
        {"the adapter is pulled out", [this] { sim.unplug(); }, [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        const std::size_t reports = err.reports().size();
        EXPECT_FALSE(comm->SendCommand(cStatus));
        // value(reports) is the first tag filed by this failure.
        EXPECT_EQ(err.tags().value(static_cast<qsizetype>(reports)), QStringLiteral("clsComm:SendCommand"));
        EXPECT_FALSE(comm->isBusy());
        c.mend();
        // Tried again, not refused: it goes through or fails with a report.
        EXPECT_EQ(comm->clearBuffer({}), c.recovers);
        // A recovered clearBuffer files no report of its own; one that fails again adds a second.
        EXPECT_EQ(err.reports().size(), reports + (c.recovers ? 1u : 2u));
        EXPECT_FALSE(comm->isBusy());
    }
    EXPECT_EQ(sim.commands().back(), cOK);
}

// The same start over a real serial port: the termios layer on a
// pseudo-terminal, the simulated mixer in real time behind it.
TEST(ConnectionOverPty, StartsAndStopsOverTermios)
{
    // Port 7 and the simulator's default timing, here run in real time.
    PtyLink pty(7, MixerSim::Timing());
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(pty.link->startVelmoran(7));
    // No reply waited out to its time-out (4 s).
    EXPECT_LT(timer.elapsed(), shortOfTimeout(4) * 1000);
    EXPECT_EQ(pty.state.g_HardwareVersion, QStringLiteral("1.23A"));
    EXPECT_TRUE(pty.link->SendCommand(cGetProgram));
    pty.link->release();
    // withSim reads the simulator's command list on the server side; the full order runs from
    // logon through the final pair.
    EXPECT_EQ(pty.server.withSim([](MixerSim& s) { return s.commands(); }),
              (std::vector<int>{cProgrammer, cReadVersion, cGetProgram, cUnlockOK, cLogoff}));
    EXPECT_TRUE(pty.err.reports().empty());
    // Deleting objects queued with deleteLater now, before pty is destroyed at the end of the
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
