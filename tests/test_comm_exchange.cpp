// One exchange: reply assembly, reply time-outs, CTS waits, the mix timer.
#include "comm_fixture.h"
#include "frames.h"
#include "xml_file.h"

#include <QTimer>

#include <optional>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

// A whole second well ahead of the fixture's clock: the mix starts there.
constexpr double kStart = 40000.0;

struct Exchange : CommFixture {
    Exchange()
    {
        EXPECT_TRUE(start());
        events.events.clear();
        sim.autoCts = false;
    }

    QString resultsValue(const char* element) const
    {
        if (!events.lastDoc)
            return QStringLiteral("<no document>");
        pugi::xml_node root = events.lastDoc->child("Results");
        pugi::xml_node node = std::strcmp(element, "Results") == 0 ? root : root.child(element);
        return QString::fromUtf8(node.attribute("Value").value());
    }

    // Reads a program into the link: custom slot, the given program.
    void readProgram(const Bytes& program)
    {
        ASSERT_TRUE(comm->SendCommand(cSelectPreSet, 0, Bytes{0, 4, 15}));
        ASSERT_TRUE(comm->SendCommand(cSetProgram, 0, program));
        ASSERT_TRUE(comm->SendCommand(cGetProgram));
    }

    // Reads `program`, operates the mix and sends the user's OK at kStart.
    void startMix(const Bytes& program)
    {
        readProgram(program);
        ASSERT_TRUE(comm->SendCommand(cOperateMix));
        comm->setStatus(enMixing);
        clock.set(kStart);
        events = EventLog{};
        ASSERT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));
    }

    // One step of ten minutes (time code 166): 600 program seconds.
    static Bytes tenMinutes() { return encodeProgram(0, 1, {{25, 50, 166, 0}}); }
};

}  // namespace

TEST_F(Exchange, RepliesAreAssembledHoweverTheyArrive)
{
    struct Case {
        const char* name;
        Fault fault;
        bool faulty;
    };
    const Case cases[] = {
        {"whole", Fault::Split, false},
        {"one to three bytes a read", Fault::Split, true},
        // The first three bytes pass the checksum; the rest follows 2 ms
        // later and must not be cut off.
        {"early passing prefix", Fault::EarlyPrefix, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events = EventLog{};
        if (c.faulty)
            sim.addFault(c.fault, cReadLastID, 1);
        const int readsBefore = port->reads;
        // The user's Get Last ID: the reply raises mixDone at once.
        ASSERT_TRUE(comm->SendCommand(cReadLastID, 0, nullptr, 1));
        EXPECT_EQ(events.events, QStringList{QStringLiteral("mixDone(doc)")});
        EXPECT_EQ(resultsValue("Results"), QStringLiteral("03030000A"));
        EXPECT_EQ(resultsValue("PreparationNumber"), QStringLiteral("260"));
        EXPECT_EQ(resultsValue("HardwareVersion"), QStringLiteral("1.23A"));
        if (c.fault == Fault::Split && c.faulty) {
            EXPECT_GE(port->reads - readsBefore, 8);
        }
        // Nothing of the reply is left for the next exchange.
        EXPECT_EQ(port->bytesAvailable(), 0);
        EXPECT_TRUE(comm->SendCommand(cReadVersion));
    }
    EXPECT_TRUE(err.reports().empty());
}

// A reply whose layout fixes its length is taken as soon as it is whole;
// the others wait for the line to stay quiet, as the guard against a
// passing prefix.  Bytes come in one piece or one at a time at line speed.
TEST_F(Exchange, RepliesOfAFixedLengthAreTakenAtOnce)
{
    const double gap = comm->quietGap();
    struct Case {
        std::int32_t command;
        Bytes data;
        std::size_t replyBytes;
        bool fixed;
    };
    const Case cases[] = {
        {cReadVersion, {}, 9, true}, {cReadLastID, {}, 17, true},
        {cGetProgram, {}, 68, true}, {cStatus, {}, 4, true},
        {cStatus2, {}, 4, true},     {cMotorStatus, {}, 4, true},
        {cGetDataSet1, {}, 4, true}, {cSelectPreSet, {3, 5, 0}, 3, false},
        {cGetCurrMix, {}, 6, false},
    };
    comm->setStatus(enMount);
    for (const double byteTime : {0.0, 10.0 / 19200.0}) {
        sim.timing().byteTime = byteTime;
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("command %1, %2")
                             .arg(c.command, 0, 16)
                             .arg(byteTime > 0 ? QStringLiteral("byte by byte") : QStringLiteral("in one piece"))
                             .toStdString());
            const double t0 = clock.now();
            ASSERT_TRUE(comm->SendCommand(c.command, 0, c.data.empty() ? nullptr : &c.data));
            EXPECT_EQ(sim.lastReplySize, c.replyBytes);
            const double lastByte =
                sim.timing().replyDelay + byteTime * static_cast<double>(byteTime > 0 ? c.replyBytes : 0);
            EXPECT_NEAR(clock.now() - t0, lastByte + (c.fixed ? 0.0 : gap), 1e-9);
            EXPECT_EQ(port->bytesAvailable(), 0);
        }
    }
    EXPECT_EQ(state.g_HardwareVersion, QStringLiteral("1.23A"));
    EXPECT_TRUE(err.reports().empty());
}

// The mend of reply assembly holds for fixed lengths too: a passing prefix
// is never taken, a reply longer than its layout is taken whole when it
// comes in one piece; what comes after a reply taken at its length is
// dropped as stale input before the next command.
TEST_F(Exchange, PrefixesAndLongerRepliesOfAFixedLength)
{
    const double gap = comm->quietGap();
    const double byteTime = 10.0 / 19200.0;
    const Bytes version = makeReply(cReadVersion, {0x00, '1', '.', '2', '3', 'A'});
    // Two more data bytes; only the whole passes.
    const Bytes longer = makeReply(cReadVersion, {0x00, '1', '.', '2', '3', 'A', 0x07, 0x08});
    // Two more bytes after a whole version reply; the whole passes as well.
    Bytes trailing = version;
    trailing.push_back(0x00);
    trailing.push_back(static_cast<std::uint8_t>(2 * version.back()));
    struct Case {
        const char* name;
        bool bytewise;
        std::optional<Bytes> raw;  // else the early passing prefix of a last-mix reply
        double seconds;            // from the command to the reply taken
    };
    const double delay = sim.timing().replyDelay;
    const Case cases[] = {
        {"passing prefix, in two pieces", false, std::nullopt, delay + sim.timing().prefixPause},
        {"passing prefix, byte by byte", true, std::nullopt, delay + 17 * byteTime + sim.timing().prefixPause},
        {"longer, in one piece", false, longer, delay + gap},
        {"longer, byte by byte", true, longer, delay + 11 * byteTime + gap},
        {"trailing bytes, in one piece", false, trailing, delay + gap},
        {"trailing bytes, byte by byte", true, trailing, delay + 9 * byteTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.timing().byteTime = c.bytewise ? byteTime : 0.0;
        state.g_HardwareVersion.clear();
        events = EventLog{};
        const double t0 = clock.now();
        if (c.raw) {
            sim.scriptRaw(cReadVersion, *c.raw);
            ASSERT_TRUE(comm->SendCommand(cReadVersion));
            EXPECT_EQ(state.g_HardwareVersion, QStringLiteral("1.23A"));
        } else {
            sim.addFault(Fault::EarlyPrefix, cReadLastID, 1);
            ASSERT_TRUE(comm->SendCommand(cReadLastID, 0, nullptr, 1));
            EXPECT_EQ(events.events, QStringList{QStringLiteral("mixDone(doc)")});
            EXPECT_EQ(resultsValue("PreparationNumber"), QStringLiteral("260"));
        }
        EXPECT_NEAR(clock.now() - t0, c.seconds, 1e-9);
        // The next command, a moment later, is answered as usual.
        clock.advance(0.01);
        state.g_HardwareVersion.clear();
        ASSERT_TRUE(comm->SendCommand(cReadVersion));
        EXPECT_EQ(state.g_HardwareVersion, QStringLiteral("1.23A"));
        EXPECT_EQ(sim.lastReplySize, 9u);
    }
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Exchange, StaleBytesBeforeACommandAreDroppedAndLogged)
{
    state.g_Admin = true;
    sim.addFault(Fault::Stale, cStatus, 1);
    ASSERT_TRUE(comm->SendCommand(cStatus));
    clock.advance(0.1);  // the stray bytes come in after the exchange
    state.g_HardwareVersion.clear();
    ASSERT_TRUE(comm->SendCommand(cReadVersion));
    EXPECT_EQ(state.g_HardwareVersion, QStringLiteral("1.23A"));

    const QString log = QString::fromUtf8(xmlToBytes(comm->dialogueLog().commandDoc(), false, false));
    const int stale = log.indexOf(QStringLiteral("<Receive Response=\"06 A1 \""));
    const int send = log.indexOf(QStringLiteral("<Send Command=\"89 89 \""));
    EXPECT_GE(stale, 0) << log.toStdString();
    EXPECT_LT(stale, send);
}

TEST_F(Exchange, SilentMixerTimesOutWithoutPumpingEvents)
{
    struct Case {
        std::int32_t command;
        LinkStatus status;
        bool pregrind;
        double seconds;
    };
    const Case cases[] = {
        {cEsc, enMixing, false, 5},
        {cReadLastID, enData, false, 5},
        {cGetDataSet1, enMixing, false, 3},
        {cMotorStatus, enMount, false, 3},
        {cMotorStatus, enPregrind, false, 1},
        {cMotorStatus, enBreak, false, 3},
        {cMotorStatus, enBreakPregrind, false, 3},
        {cMotorStatus, enMixing, false, 15},
        {cStatus2, enPregrind, false, 2},
        {cStatus2, enMixing, false, 3},
        {cStatus2, enBreak, false, 5},
        {cStatus2, enBreakPregrind, false, 5},
        {cStatus2, enFreespin, false, 1},
        {cStatus2, enMount, false, 15},
        {cOK, enFreespin, true, 2},
        {cOK, enFreespin, false, 4},
        {cStatus, enMixing, true, 4},
        {cReadVersion, enPreProgram, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("command %1 status %2").arg(c.command, 0, 16).arg(c.status).toStdString());
        sim.clearFaults();
        readProgram(encodeProgram(c.pregrind ? 2 : 0, 1, {{25, 50, 30, 0}}));
        ASSERT_EQ(comm->HasPreGrind(), c.pregrind);
        sim.addFault(Fault::Silent);
        comm->setStatus(c.status);
        clock.set(std::ceil(clock.now()) + 1.0);
        events = EventLog{};
        pump.calls = 0;
        bool posted = false;
        QTimer::singleShot(0, [&posted] { posted = true; });

        const double t0 = clock.now();
        EXPECT_FALSE(comm->SendCommand(c.command, 0, nullptr, 1));
        EXPECT_DOUBLE_EQ(clock.now() - t0, c.seconds);
        EXPECT_EQ(pump.calls, 0);
        EXPECT_FALSE(posted) << "an event ran inside the reply wait";
        EXPECT_TRUE(events.events.isEmpty());
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Exchange, RepliesThatFailTheChecksumAreNeverInterpreted)
{
    struct Case {
        const char* name;
        Fault fault;
        std::int32_t command;
        std::int32_t source;
    };
    const Case cases[] = {
        {"status", Fault::BadChecksum, cStatus, 0},
        {"motor", Fault::BadChecksum, cMotorStatus, 0},
        {"version", Fault::BadChecksum, cReadVersion, 0},
        {"version cut short", Fault::ShortReply, cReadVersion, 0},
        {"last mix cut short", Fault::ShortReply, cReadLastID, 1},
        {"last mix", Fault::BadChecksum, cReadLastID, 1},
        {"program", Fault::BadChecksum, cGetProgram, 0},
        {"data set", Fault::BadChecksum, cGetDataSet1, 0},
    };
    readProgram(encodeProgram(2, 1, {{25, 50, 30, 0}, {25, 50, 30, 0}}));
    sim.setMalfunction(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm->setStatus(enMixing);
        comm->setMixStep(1.0);
        state.g_HardwareVersion = QStringLiteral("old");
        events = EventLog{};
        sim.addFault(c.fault, c.command, 1);
        EXPECT_FALSE(comm->SendCommand(c.command, 0, nullptr, c.source));
        EXPECT_TRUE(events.events.isEmpty()) << events.events.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(state.g_HardwareVersion, QStringLiteral("old"));
        EXPECT_TRUE(comm->HasPreGrind());
        EXPECT_EQ(comm->program().m_Steps.size(), 2u);
        EXPECT_EQ(comm->Status(), enMixing);
        EXPECT_DOUBLE_EQ(comm->MixStep(), 1.0);
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Exchange, CtsWaitsByCommand)
{
    struct Case {
        const char* name;
        std::int32_t command;
        std::int16_t nWait;
        std::vector<double> cts;  // seconds after the command
        double seconds;           // until SendCommand returns
        bool result;
    };
    const Case cases[] = {
        {"plus, no change", cPlus, 0, {}, 1.0, true},
        {"plus, a change", cPlus, 0, {0.3}, 0.3, true},
        {"ok, no change", cOK, 0, {}, 5.0, true},
        {"ok, nWait ignored", cOK, 3, {0.5}, 0.5, true},
        {"esc, no change", cEsc, 0, {}, 3.0, true},
        {"other, nWait 2", cGetCurrMix, 2, {0.5, 1.25}, 1.25, true},
        {"other, nWait 2, one change", cGetCurrMix, 2, {0.5}, 3.0, true},
        {"other, nWait 0", cGetCurrMix, 0, {0.5}, 0.0, true},
    };
    // In enMount a CTS change polls nothing but still ends a step.
    comm->setStatus(enMount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(std::ceil(clock.now()) + 1.0);
        const double t0 = clock.now();
        for (double at : c.cts)
            sim.toggleCtsAt(t0 + at);
        const std::size_t sent = sim.commands().size();
        EXPECT_EQ(comm->SendCommand(c.command, c.nWait, nullptr, 1), c.result);
        // The reply itself takes the mixer's delay and the quiet gap.
        EXPECT_NEAR(clock.now() - t0, c.seconds, 0.01);
        EXPECT_EQ(sim.commands().size(), sent + 1);  // no poll
        pump.processEvents(1.0);                     // what is left of the changes
    }
}

TEST_F(Exchange, RefusedMixStartWaitsForNothing)
{
    ASSERT_TRUE(comm->SendCommand(cSelectPreSet, 0, Bytes{3, 5, 0}));
    sim.addFault(Fault::Refuse, cOperateMix, 1);
    pump.calls = 0;
    EXPECT_FALSE(comm->SendCommand(cOperateMix, 1));
    EXPECT_EQ(pump.calls, 0);

    EXPECT_TRUE(comm->SendCommand(cOperateMix, 1));
    EXPECT_GT(pump.calls, 0);

    // A reply of fewer than three bytes is a refusal too.
    sim.scriptRaw(cOperateMix, {0x00, 0x00});
    pump.calls = 0;
    EXPECT_FALSE(comm->SendCommand(cOperateMix, 1));
    EXPECT_EQ(pump.calls, 0);
}

TEST_F(Exchange, StopWaitEndsACtsWait)
{
    comm->setStatus(enMount);
    const double t0 = clock.now();
    // A click one second into the wait for CTS.
    const int click = pump.startTimer(1.0, [&] { state.g_StopWait = 3; });
    EXPECT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));
    pump.stopTimer(click);
    EXPECT_NEAR(clock.now() - t0, 1.0, 1e-9);
    EXPECT_EQ(state.g_StopWait, 3);
    // A nested wait ends at once while the flag is set.
    const double t1 = clock.now();
    EXPECT_TRUE(comm->waitforCTS(5, 10));
    EXPECT_DOUBLE_EQ(clock.now(), t1);
}

TEST_F(Exchange, MixTimerFollowsTheProgramTime)
{
    startMix(tenMinutes());
    ASSERT_EQ(comm->program().m_lngTotalMixTime, 600);
    EXPECT_EQ(events.events, QStringList{QStringLiteral("timerStatus(1)")});

    const std::pair<double, QStringList> ticks[] = {
        {300.0, {QStringLiteral("machineStatus(1,0.5)")}},
        {611.0, {QStringLiteral("machineStatus(1,1.01833)")}},
        {612.0, {QStringLiteral("machineStatus(1,1.02)"), QStringLiteral("timerStatus(0)")}},
        {614.0, {}},
    };
    for (const auto& [at, expected] : ticks) {
        clock.set(kStart + at);
        events = EventLog{};
        comm->CheckMixTime();
        EXPECT_EQ(events.events, expected) << at;
    }
    EXPECT_EQ(comm->Status(), enFreespin);
}

TEST_F(Exchange, MixTimerCountsTheTimeBeforeABreak)
{
    startMix(tenMinutes());
    // Escape on the running mix after 100 seconds.
    clock.set(kStart + 100.0);
    comm->setStatus(enBreak);
    events = EventLog{};
    ASSERT_TRUE(comm->SendCommand(cEsc, 0, nullptr, 1));
    EXPECT_EQ(events.events, QStringList{QStringLiteral("timerStatus(0)")});
    // OK on the break screen resumes: both OK rules start the timer.
    clock.set(kStart + 500.0);
    state.m_intCurrScreen = 15;
    comm->setStatus(enMixing);
    events = EventLog{};
    ASSERT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));
    EXPECT_EQ(events.events, (QStringList{QStringLiteral("timerStatus(1)"), QStringLiteral("timerStatus(1)")}));
    clock.set(kStart + 560.0);
    events = EventLog{};
    comm->CheckMixTime();
    EXPECT_EQ(events.events, QStringList{QStringLiteral("machineStatus(1,%1)").arg(160.0 / 600.0, 0, 'g', 6)});
}

// The mixer reports its pregrind finished (cStatus 010), which resets the
// mix timer: the OK that starts the main mix afterwards still starts it, and
// the main mix is timed from that OK.
TEST_F(Exchange, MixTimerStartsWithTheMainMixAfterAPregrind)
{
    readProgram(encodeProgram(2, 1, {{25, 50, 166, 0}}));
    ASSERT_TRUE(comm->HasPreGrind());
    ASSERT_TRUE(comm->SendCommand(cOperateMix));
    comm->setStatus(enPregrind);
    clock.set(kStart);
    ASSERT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));  // the pregrind runs
    comm->setStatus(enFreespin);
    sim.scriptData(cStatus, {0x08});
    ASSERT_TRUE(comm->SendCommand(cStatus));
    comm->setStatus(enMount);
    ASSERT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));  // "pregrind ready": on to the jar

    clock.set(kStart + 100.0);
    comm->setStatus(enMixing);
    events = EventLog{};
    ASSERT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));  // the main mix
    EXPECT_EQ(events.events, QStringList{QStringLiteral("timerStatus(1)")});
    clock.set(kStart + 400.0);
    events = EventLog{};
    comm->CheckMixTime();
    EXPECT_EQ(events.events, QStringList{QStringLiteral("machineStatus(1,0.5)")});
    EXPECT_EQ(comm->Status(), enMixing);
}

TEST_F(Exchange, ProgramWithoutTimedStepsNeverEndsTheMainMix)
{
    startMix(encodeProgram(0, 1, {{25, 50, 0, 12}}));
    ASSERT_EQ(comm->program().m_lngTotalMixTime, 0);
    for (int tick = 0; tick < 3; ++tick) {
        clock.advance(5000.0);
        events = EventLog{};
        comm->CheckMixTime();
        EXPECT_EQ(events.events, QStringList{QStringLiteral("machineStatus(1,0)")});
    }
    EXPECT_EQ(comm->Status(), enMixing);
}

TEST_F(Exchange, UnansweredKeysLeaveTheMixTimerAlone)
{
    startMix(tenMinutes());

    // An Escape that the mixer never heard does not stop the timer...
    clock.set(kStart + 100.0);
    comm->setStatus(enBreak);
    sim.addFault(Fault::Silent, cEsc, 1);
    events = EventLog{};
    EXPECT_FALSE(comm->SendCommand(cEsc, 0, nullptr, 1));
    EXPECT_TRUE(events.events.isEmpty());
    // ...and an OK that it never heard does not restart it.
    clock.set(kStart + 200.0);
    comm->setStatus(enMixing);
    sim.addFault(Fault::BadChecksum, cOK, 1);
    EXPECT_FALSE(comm->SendCommand(cOK, 0, nullptr, 1));
    EXPECT_TRUE(events.events.isEmpty());

    clock.set(kStart + 300.0);
    comm->CheckMixTime();
    EXPECT_EQ(events.events, QStringList{QStringLiteral("machineStatus(1,0.5)")});
}

TEST_F(Exchange, CommandsWithoutAPortFailAtOnce)
{
    auto idle = clsComm::create(sharedState, &events);
    const double t0 = clock.now();
    const std::size_t sent = sim.commands().size();
    EXPECT_FALSE(idle->SendCommand(cReadVersion));
    EXPECT_TRUE(idle->waitforCTS(1, 5));
    EXPECT_EQ(clock.now(), t0);
    EXPECT_EQ(sim.commands().size(), sent);
}
