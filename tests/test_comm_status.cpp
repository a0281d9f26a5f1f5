// Status polling on CTS changes and the events the replies raise.
#include "comm_fixture.h"
#include "pty_link.h"
#include "time_bounds.h"

#include <QElapsedTimer>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

QString hex(int command)
{
    return QString::number(command, 16).toUpper();
}

struct Status : CommFixture {
    Status()
    {
        EXPECT_TRUE(start());
        sim.autoCts = false;
        // The preset program in force: two steps, so the highest step index
        // is 1.
        EXPECT_TRUE(comm->SendCommand(cSelectPreSet, 0, Bytes{3, 5, 0}));
        EXPECT_TRUE(comm->SendCommand(cGetProgram));
        events = EventLog{};
    }

    // The events one reply to `command` raises when its byte 2 is `bits`.
    QStringList replyEvents(std::int32_t command, std::uint8_t bits, std::int32_t source = 0)
    {
        sim.scriptData(command, {bits});
        events = EventLog{};
        EXPECT_TRUE(comm->SendCommand(command, 0, nullptr, source));
        return events.events;
    }

    // Toggles CTS once and lets the link answer it; the commands it polled.
    QStringList pollOnCts()
    {
        const std::size_t before = sim.commands().size();
        sim.toggleCtsAt(clock.now() + 0.1);
        pump.processEvents(0.5);
        QStringList polled;
        for (int c : commandsFrom(before))
            polled << hex(c);
        return polled;
    }
};

}  // namespace

TEST_F(Status, FunctionStateFromStatusBits)
{
    struct Case {
        std::uint8_t bits;  // bits 2, 3, 4 of byte 2
        LinkStatus status;
        const char* event;
        bool reset;
    };
    const Case cases[] = {
        {0x00, enMixing, "functionStatus(0,1)", true},  // the mix has ended
        {0x00, enFreespin, "functionStatus(0,1)", true},
        {0x00, enMount, "functionStatus(0,0)", false},
        {0x04, enMixing, "functionStatus(1,1)", false},  // running
        {0x08, enMount, "functionStatus(0,1)", true},    // finished
        {0x18, enMixing, "functionStatus(0,0)", true},   // ended, not successfully
        {0x0C, enMixing, "functionStatus(0,0)", false},
        {0x1C, enMixing, "functionStatus(0,0)", false},
        {0x10, enMixing, "functionStatus(0,0)", false},
        {0xE3, enMixing, "functionStatus(0,1)", true},  // other bits do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("bits %1 status %2").arg(c.bits, 2, 16, QLatin1Char('0')).arg(c.status).toStdString());
        comm->setStatus(c.status);
        comm->setMixStep(2.0);
        EXPECT_EQ(replyEvents(cStatus, c.bits), QStringList{QString::fromLatin1(c.event)});
        EXPECT_DOUBLE_EQ(comm->MixStep(), c.reset ? 0.0 : 2.0);
    }
}

TEST_F(Status, MixingBitAndDataSetsFromStatus2)
{
    struct Case {
        const char* name;
        std::uint8_t bits;
        LinkStatus status;
        std::int32_t lastPanelCommand;
        bool custom;
        double mixStep;
        LinkStatus after;
        QStringList events;
    };
    const QStringList none{QStringLiteral("data1Loaded(0)"), QStringLiteral("data2Loaded(0)")};
    const Case cases[] = {
        {"mixing", 0x40, enMount, cOK, false, 1.0, enMixing, none},
        {"mixing, last step passed", 0x40, enMount, cOK, false, 1.2, enMount, none},
        {"mixing, custom program", 0x40, enMount, cOK, true, 0.0, enMount, none},
        {"mixing, in a break", 0x40, enBreak, cOK, false, 0.0, enBreak, none},
        {"mixing, after an escape", 0x40, enPregrind, cEsc, false, 0.0, enPregrind, none},
        {"not mixing after an escape in a break", 0x00, enBreak, cEsc, false, 0.0, enBreak,
         QStringList{QStringLiteral("functionStatus(0,0)")} + none},
        {"not mixing in a break after OK", 0x00, enBreak, cOK, false, 0.0, enBreak, none},
        {"data sets",
         0x03,
         enMixing,
         cOK,
         false,
         0.0,
         enMixing,
         {QStringLiteral("data1Loaded(1)"), QStringLiteral("data2Loaded(1)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm->setStatus(c.status);
        comm->setMixStep(c.mixStep);
        state.g_VlmCommand = c.lastPanelCommand;
        state.g_CustomMix = c.custom;
        EXPECT_EQ(replyEvents(cStatus2, c.bits), c.events);
        EXPECT_EQ(comm->Status(), c.after);
    }
}

TEST_F(Status, MixingBitBeforeAnyProgramReadBackIsAnError)
{
    comm->release();
    auto fresh = clsComm::create(sharedState, &events);
    ASSERT_TRUE(fresh->startVelmoran(1));
    fresh->setStatus(enMount);
    state.g_VlmCommand = cOK;
    state.g_CustomMix = false;
    sim.scriptData(cStatus2, {0x43});
    events = EventLog{};
    EXPECT_TRUE(fresh->SendCommand(cStatus2));
    EXPECT_TRUE(events.events.isEmpty());
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsComm:ParseReturn")});
    fresh->release();
}

TEST_F(Status, ShaftMalfunctionVersionAndProgram)
{
    EXPECT_EQ(replyEvents(cMotorStatus, 0x80), QStringList{QStringLiteral("shaftStatus(1)")});
    EXPECT_EQ(replyEvents(cMotorStatus, 0x7F), QStringList{QStringLiteral("shaftStatus(0)")});
    EXPECT_EQ(replyEvents(cGetDataSet1, 0x04), QStringList{QStringLiteral("deviceMalfunction")});
    EXPECT_TRUE(replyEvents(cGetDataSet1, 0x01).isEmpty());
    EXPECT_TRUE(replyEvents(cGetDataSet1, 0x02).isEmpty());

    // cReadVersion: positions 3, 5, 6, 7; a reply too short gives no text.
    sim.scriptData(cReadVersion, {0x00, '2', '.', '0', '7', 'C'});
    ASSERT_TRUE(comm->SendCommand(cReadVersion));
    EXPECT_EQ(state.g_HardwareVersion, QStringLiteral("2.07C"));
    sim.scriptData(cReadVersion, {0x00, '2', '.', '0'});
    ASSERT_TRUE(comm->SendCommand(cReadVersion));
    EXPECT_EQ(state.g_HardwareVersion, QString());
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsComm:parseVersion")});

    // cGetProgram: reading a program back resets the mix timer's totals.
    Bytes program(65, 0);
    program[0] = 0x31;  // PreGrind 3, FreeSpin 1
    program[1] = 50;
    program[2] = 100;
    program[3] = 120;  // three minutes
    sim.scriptData(cGetProgram, program);
    ASSERT_TRUE(comm->SendCommand(cGetProgram));
    EXPECT_TRUE(comm->HasPreGrind());
    ASSERT_EQ(comm->program().m_Steps.size(), 1u);
    EXPECT_EQ(comm->program().m_lngTotalMixTime, 180);
}

TEST_F(Status, LastMixAskedForByTheUserOrPolled)
{
    // The user's Get Last ID: mixDone at once, also for a 4-byte reply.
    sim.scriptData(cReadLastID, {0x00});
    EXPECT_TRUE(comm->SendCommand(cReadLastID, 0, nullptr, 1));
    EXPECT_EQ(events.events, QStringList{QStringLiteral("mixDone(none)")});
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsComm:parseID")});

    // That reply counts: the first polled reply of the next mix is taken.
    events = EventLog{};
    EXPECT_TRUE(comm->SendCommand(cReadLastID));
    EXPECT_EQ(events.events, QStringList{QStringLiteral("mixDone(doc)")});
    // The count starts again: now only the second polled reply is taken.
    events = EventLog{};
    EXPECT_TRUE(comm->SendCommand(cReadLastID));
    EXPECT_TRUE(events.events.isEmpty());
    EXPECT_TRUE(comm->SendCommand(cReadLastID));
    EXPECT_EQ(events.events, QStringList{QStringLiteral("mixDone(doc)")});
    // A polled reply shorter than 16 bytes is never taken.
    events = EventLog{};
    sim.scriptData(cReadLastID, {0x00, 3, 3, 0, 0, 'A', 0, 0, 0, 0, 0, 0}, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(comm->SendCommand(cReadLastID));
    EXPECT_TRUE(events.events.isEmpty());
}

TEST_F(Status, CtsChangePollsByLinkStatus)
{
    struct Case {
        LinkStatus status;
        std::int32_t lastCommand;
        QStringList polls;
        double mixStep;  // after the change, from 1.0
    };
    const Case cases[] = {
        {enMount, cGetCurrMix, {}, 1.0},
        {enBreak, cGetCurrMix, {QStringLiteral("A0"), QStringLiteral("A2")}, 1.0},
        {enPregrind, cGetCurrMix, {QStringLiteral("A0"), QStringLiteral("A2"), QStringLiteral("A1")}, 1.0},
        {enMixing, cGetCurrMix, {QStringLiteral("A2"), QStringLiteral("A1")}, 1.4},
        {enFreespin, cGetCurrMix, {QStringLiteral("A1")}, 1.4},
        {enPreProgram, cGetCurrMix, {}, 1.0},
        {enMixing, cPlus, {}, 1.4},
    };
    // Status replies that change nothing.
    state.g_CustomMix = true;
    sim.scriptData(cStatus, {0x04}, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("status %1 after %2").arg(c.status).arg(hex(c.lastCommand)).toStdString());
        comm->setStatus(c.status);
        ASSERT_TRUE(comm->SendCommand(c.lastCommand, 0));
        pump.processEvents(2.0);  // the key's own CTS wait is over
        comm->setMixStep(1.0);
        EXPECT_EQ(pollOnCts(), c.polls);
        EXPECT_DOUBLE_EQ(comm->MixStep(), c.mixStep);
    }
}

TEST_F(Status, AfterTheMixTheLastMixIsPolledUntilTaken)
{
    comm->setStatus(enData);
    pump.sleeps = 0;
    const std::size_t before = sim.commands().size();
    sim.toggleCtsAt(clock.now() + 0.1);
    const int callsBefore = pump.calls;
    pump.processEvents(0.5);
    // A plain 2-second pause, the poll, its repetition on the way out.
    EXPECT_EQ(pump.sleeps, 1);
    EXPECT_DOUBLE_EQ(pump.slept, 2.0);
    EXPECT_EQ(commandsFrom(before), (std::vector<int>{cReadLastID, cReadLastID}));
    EXPECT_EQ(events.events, QStringList{QStringLiteral("mixDone(doc)")});
    EXPECT_GT(pump.calls, callsBefore + 1);  // the polls waited for CTS
}

// The same polls over the termios port, with the mixer's CTS line read as
// the kernel counts it: a CTS wait inside the handling of a CTS change (here
// in the handler of the event its poll raised) ends on the next change, and
// each change is polled for once.
TEST(StatusOverPty, AWaitInsideACtsEventEndsOnTheNextChange)
{
    PtyLink pty(6, MixerSim::Timing());
    pty.useCtsLine();
    EventLog events;
    pty.link->setListener(&events);
    ASSERT_TRUE(pty.link->startVelmoran(6));
    pty.server.withSim([](MixerSim& sim) { sim.autoCts = false; });
    pty.link->setStatus(enBreak);
    auto toggleIn = [&pty](double seconds) {
        pty.server.withSim([seconds](MixerSim& sim) { sim.toggleCtsAt(PtyMixer::now() + seconds); });
    };

    double waited = -1.0;
    events.onEvent = [&](const QString& event) {
        if (event != QLatin1String("shaftStatus(0)") || waited != -1.0)
            return;
        waited = 0.0;
        toggleIn(0.2);
        QElapsedTimer wall;
        wall.start();
        pty.link->waitforCTS(1, 5);
        waited = static_cast<double>(wall.elapsed()) / 1000.0;
    };
    const std::size_t before = pty.server.withSim([](MixerSim& sim) { return sim.commands().size(); });
    toggleIn(0.05);
    pumpUntil([&] { return waited > 0.0; }, 8.0);
    EXPECT_GE(waited, 0.1);
    EXPECT_LT(waited, shortOfTimeout(5));  // not at the end of its 5 s

    // The second change was polled for inside the first one's polls.
    pumpUntil([] { return false; }, 0.1);
    const std::vector<int> all = pty.server.withSim([](MixerSim& sim) { return sim.commands(); });
    EXPECT_EQ(std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              (std::vector<int>{cMotorStatus, cMotorStatus, cStatus2, cStatus2}));
    EXPECT_EQ(pty.server.ctsToggles(), 2);
    EXPECT_TRUE(pty.err.reports().empty());
    pty.link->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
