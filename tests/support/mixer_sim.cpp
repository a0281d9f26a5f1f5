/*
 * Simulates the mixer at the far end of the serial link on a manual clock. The host's bytes reach
 * MixerSim::input, which frames and checks each command, updates the device state and schedules
 * its reply bytes and CTS changes as timed events; faults and scripts alter those replies. The
 * stages of a mix are chained through atMove, so each new move drops whatever an earlier move
 * still had planned. Events run only when advance is called: SimPort does so while the link reads,
 * writes and waits, and SimPump does so while stepping the clock to the next event or timer and
 * then running due timers and Qt events. A port must be opened, which attaches it as the sink,
 * before replies or CTS changes reach anything.
 */
#include "mixer_sim.h"

#include "error_reporter.h"
#include "mix_times.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <limits>

namespace vlm::test {

namespace {

// Command codes the mixer knows (the link's names, kept apart on purpose:
// the simulator is the other side of the wire).
enum : int {
    kProgrammer = 0x81,
    kLogoff = 0x83,
    kEsc = 0x85,
    kMinus = 0x86,
    kPlus = 0x87,
    kOK = 0x88,
    kReadVersion = 0x89,
    kReadLastID = 0x8B,
    kGetProgram = 0x90,
    kSetProgram = 0x91,
    kSelectPreSet = 0x92,
    kOperateMix = 0x93,
    kGetCurrMix = 0x97,
    kGetDataSet1 = 0x99,
    kGetDataSet2 = 0x9A,
    kMotorStatus = 0xA0,
    kStatus = 0xA1,
    kStatus2 = 0xA2,
    kLightSensor = 0xA9,
};

// Number of data bytes between the command code and the checksum in a host frame: a kSetProgram
// frame is 1 + 65 + 1 = 67 bytes, and an unlisted code is just its code and checksum.
std::size_t dataLength(int command)
{
    switch (command) {
    case kProgrammer: return 8;
    case kSetProgram: return 65;
    case kSelectPreSet: return 3;
    default: return 0;
    }
}

}  // namespace

// Sums from index 1 to the byte before last, so the leading 0x06 and the checksum slot are both
// left out: for 06 A1 08 cs the checksum is (0xA1 + 0x08) & 0xFF = 0xA9.
std::uint8_t replyChecksum(const Bytes& reply)
{
    unsigned sum = 0;
    for (std::size_t i = 1; i + 1 < reply.size(); ++i)
        sum += reply[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

// The zero pushed first holds the checksum's place, so replyChecksum covers only the command and
// data: makeReply(0xFE, {0xFE}) gives 06 FE FE and then (0xFE + 0xFE) & 0xFF = 0xFC.
Bytes makeReply(int command, const Bytes& data)
{
    Bytes r{0x06, static_cast<std::uint8_t>(command)};
    r.insert(r.end(), data.begin(), data.end());
    r.push_back(0);
    r.back() = replyChecksum(r);
    return r;
}

// The access code is eight bytes, the length of a kProgrammer frame's data, which it is compared
// with.
MixerSim::MixerSim(Timing timing) : accessCode{'V', 'L', 'M', 'P', 'R', 'G', '0', '1'}, m_timing(timing) {}

// --- Transport side ---

void MixerSim::attach(Sink* sink)
{
    m_sink = sink;
}

void MixerSim::detach(Sink* sink)
{
    // Only the sink now attached is cleared, so closing a port that is not attached leaves another
    // port's hook in place.
    if (m_sink == sink)
        m_sink = nullptr;
}

void MixerSim::at(double t, std::function<void()> fn)
{
    // m_seq grows with each call, so each event also records the order it was scheduled in.
    m_events.push(Event{t, m_seq++, std::move(fn)});
}

void MixerSim::atMove(double t, std::function<void()> fn)
{
    // The event remembers the generation it was planned in and runs fn only if m_generation has
    // not changed since.
    at(t, [this, g = m_generation, fn = std::move(fn)] {
        if (g == m_generation)
            fn();
    });
}

void MixerSim::advance(double t)
{
    // The top is checked again after each event, so events that a handler schedules at or before t
    // also run in this call.
    while (!m_events.empty() && m_events.top().time <= t) {
        Event e = m_events.top();
        m_events.pop();
        // m_now is raised to each event's time, never lowered, so a handler sees the time it was
        // planned for.
        m_now = std::max(m_now, e.time);
        e.run();
    }
    m_now = std::max(m_now, t);
}

double MixerSim::nextEventTime() const
{
    // Infinity when nothing is planned, so a caller taking a minimum falls back to its timers or
    // its wait limit.
    return m_events.empty() ? std::numeric_limits<double>::infinity() : m_events.top().time;
}

void MixerSim::inputAt(const Bytes& bytes, double t)
{
    at(t, [this, bytes, t] { input(bytes, t); });
}

void MixerSim::input(const Bytes& bytes, double t)
{
    // Runs everything due up to the arrival time first, so a command meets the device state of
    // that moment.
    advance(t);
    if (m_unplugged)
        return;
    for (std::uint8_t b : bytes) {
        // Bytes below 0x80 are skipped only before a frame starts; once a command code is taken,
        // data bytes of any value are kept.
        if (m_in.empty() && b < 0x80)
            continue;  // not a command code: noise between frames
        m_in.push_back(b);
        // The needed length follows from the first byte: a kSelectPreSet frame is complete at 2 +
        // 3 = 5 bytes.
        const std::size_t need = 2 + dataLength(m_in[0]);
        if (m_in.size() < need)
            continue;
        // Unlike a reply's checksum, the host frame's checksum covers the command code and the
        // data alike.
        unsigned sum = 0;
        for (std::size_t i = 0; i + 1 < need; ++i)
            sum += m_in[i];
        const bool good = static_cast<std::uint8_t>(sum & 0xFF) == m_in[need - 1];
        // The frame is stamped with m_now, the arrival time, which handle uses as the time of
        // every reply it schedules.
        Frame frame{m_in[0], Bytes(m_in.begin() + 1, m_in.begin() + static_cast<std::ptrdiff_t>(need - 1)), m_now};
        // Cleared whether or not the checksum matched, so the next byte starts a new frame.
        m_in.clear();
        if (!good)
            continue;  // a frame with a bad checksum is not answered
        m_frames.push_back(frame);
        handle(frame);
    }
}

std::vector<int> MixerSim::commands() const
{
    std::vector<int> out;
    for (const Frame& f : m_frames)
        out.push_back(f.command);
    return out;
}

// --- Faults and scripts ---

void MixerSim::addFault(Fault fault, int command, int times)
{
    // times below zero never run out and zero never fires; a command of -1 matches every command.
    m_faults.push_back(Rule{fault, command, times});
}

bool MixerSim::takeFault(Fault fault, int command)
{
    // Only the first matching rule that has uses left is spent, one use per call.
    for (Rule& r : m_faults) {
        if (r.fault == fault && (r.command == -1 || r.command == command) && r.remaining != 0) {
            if (r.remaining > 0)
                --r.remaining;
            return true;
        }
    }
    return false;
}

bool MixerSim::silent() const
{
    // Only a Silent rule for every command counts here, and it is not spent; while it lasts, CTS
    // changes stop as well as replies.
    return std::any_of(m_faults.begin(), m_faults.end(),
                       [](const Rule& r) { return r.fault == Fault::Silent && r.command == -1 && r.remaining != 0; });
}

void MixerSim::scriptData(int command, const Bytes& data, int times)
{
    // A later script for the same command replaces the earlier one; scriptData's bytes are wrapped
    // by makeReply, while scriptRaw's are sent as given.
    m_scripts[command] = Script{data, false, times};
}

void MixerSim::scriptRaw(int command, const Bytes& raw, int times)
{
    m_scripts[command] = Script{raw, true, times};
}

void MixerSim::toggleCtsAt(double t)
{
    // Scheduled with at, not atMove, so a new move does not drop it; autoCts is not consulted, but
    // an unplugged or silent device still makes no change.
    at(t, [this] {
        if (m_unplugged || silent())
            return;
        m_cts = !m_cts;
        ++m_ctsCount;
        if (m_sink)
            m_sink->ctsToggle();
    });
}

void MixerSim::toggle()
{
    // The automatic changes of the device's moves need autoCts as well as a plugged, speaking
    // device.
    if (!autoCts || m_unplugged || silent())
        return;
    m_cts = !m_cts;
    ++m_ctsCount;
    if (m_sink)
        m_sink->ctsToggle();
}

void MixerSim::togglesAfter(double t, int count)
{
    // count changes spaced by spacing, planned as the current move: count 4 at t gives changes at
    // t, t+s, t+2s and t+3s.
    for (int i = 0; i < count; ++i)
        atMove(t + i * m_timing.spacing, [this] { toggle(); });
}

void MixerSim::send(const Bytes& bytes, double t)
{
    // Whether the cable is unplugged is checked when the bytes are due, not when they are planned.
    at(t, [this, bytes] {
        if (!m_unplugged && m_sink)
            m_sink->bytes(bytes);
    });
}

void MixerSim::reply(int command, const Bytes& data, double t)
{
    Bytes r;
    auto script = m_scripts.find(command);
    // A script with uses left replaces the handler's data; a positive count is spent and the
    // script erased at zero, while a negative count keeps it for good.
    if (script != m_scripts.end() && script->second.remaining != 0) {
        r = script->second.raw ? script->second.bytes : makeReply(command, script->second.bytes);
        if (script->second.remaining > 0 && --script->second.remaining == 0)
            m_scripts.erase(script);
    } else {
        r = makeReply(command, data);
    }
    deliver(command, std::move(r), t);
}

void MixerSim::deliver(int command, Bytes r, double t)
{
    // Each takeFault call spends one use of a matching rule, so several faults can shape one
    // reply; Silent drops it whole.
    if (takeFault(Fault::Silent, command))
        return;
    if (takeFault(Fault::BadChecksum, command))
        r.back() ^= 0x5A;
    // ShortReply drops the last byte, the checksum.
    if (takeFault(Fault::ShortReply, command))
        r.pop_back();
    // Only replies longer than four bytes get the early prefix: the command code is copied over
    // the first data byte and the checksum made again.
    const bool early = takeFault(Fault::EarlyPrefix, command) && r.size() > 4;
    if (early) {
        r[2] = r[1];
        r.back() = replyChecksum(r);
    }
    // Split and Stale are spent here even when byteTime sends the reply byte by byte and split
    // goes unused.
    const bool split = takeFault(Fault::Split, command);
    const bool stale = takeFault(Fault::Stale, command);
    // The size recorded is that of the reply after every fault.
    lastReplySize = r.size();

    double when = t + m_timing.replyDelay;
    // With byteTime set each byte goes alone, the first at replyDelay + byteTime; an early prefix
    // adds prefixPause before the fourth byte, after 06, the code and its copy.
    if (m_timing.byteTime > 0.0) {
        for (std::size_t k = 0; k < r.size(); ++k) {
            when += m_timing.byteTime;
            if (early && k == 3)
                when += m_timing.prefixPause;
            send(Bytes{r[k]}, when);
        }
    } else if (split) {
        std::size_t k = 0;
        // Chunk sizes run 1, 2, 3, 1, 2, ... since size % 3 + 1 maps 1 to 2, 2 to 3 and 3 to 1: a
        // six-byte reply goes as 1, 2 and 3 bytes, splitGap apart.
        for (std::size_t size = 1; k < r.size(); size = size % 3 + 1) {
            const std::size_t n = std::min(size, r.size() - k);
            send(Bytes(r.begin() + static_cast<std::ptrdiff_t>(k), r.begin() + static_cast<std::ptrdiff_t>(k + n)),
                 when);
            k += n;
            when += m_timing.splitGap;
        }
    } else if (early) {
        send(Bytes(r.begin(), r.begin() + 3), when);
        send(Bytes(r.begin() + 3, r.end()), when + m_timing.prefixPause);
    } else {
        send(r, when);
    }
    // A stale fault adds a stray 06 A1 staleAfter after the reply.
    if (stale)
        send(Bytes{0x06, 0xA1}, when + m_timing.staleAfter);
}

// --- The device ---

Bytes MixerSim::presetProgram(int type, int jar)
{
    // Byte 0 gives one pregrind (high nibble) for type 5 and two free spin units (low nibble).
    // steps reads bytes 2 and 3 as the first step, mix code 50 with time code 10 + 2 * jar, and
    // for any type but 0 bytes 6 and 7 as a second, mix code 100 with time code 20.
    Bytes p(65, 0);
    p[0] = static_cast<std::uint8_t>((type == 5 ? 0x10 : 0x00) | 0x02);
    p[1] = 25;
    p[2] = 50;
    p[3] = static_cast<std::uint8_t>(10 + 2 * jar);
    if (type != 0) {
        p[5] = 30;
        p[6] = 100;
        p[7] = 20;
    }
    return p;
}

Bytes MixerSim::programInForce() const
{
    // Slot 0 runs the preset; any other slot runs the program last set, or an all-zero program,
    // which has no steps, if none is held.
    if (m_slot == 0)
        return presetProgram(m_type, m_jar);
    return m_custom.size() == 65 ? m_custom : Bytes(65, 0);
}

std::vector<MixerSim::Step> MixerSim::steps(const Bytes& program) const
{
    std::vector<Step> out;
    // Up to 16 steps of four bytes from index 2; the first step whose mix and time codes are both
    // zero ends the program.
    for (std::size_t i = 0; i < 16; ++i) {
        const int mixCode = program[4 * i + 2];
        const int timeCode = program[4 * i + 3];
        const int cycles = program[4 * i + 4];
        if (mixCode == 0 && timeCode == 0)
            break;
        // A time code is read through the time table's text; without one the step lasts its cycle
        // count times liftCycle.
        double seconds = timeCode != 0 ? ctl::secondsOfTimeText(ctl::timeTable()[static_cast<std::size_t>(timeCode)])
                                       : cycles * m_timing.liftCycle;
        // A step never lasts zero: a step with a mix code but no time code and no cycles runs one
        // liftCycle.
        if (seconds <= 0.0)
            seconds = m_timing.liftCycle;
        out.push_back(Step{seconds, mixCode, cycles});
    }
    return out;
}

double MixerSim::mainMixSeconds(const Bytes& program) const
{
    double total = 0.0;
    for (const Step& s : steps(program))
        total += s.seconds;
    return total;
}

std::uint8_t MixerSim::statusBits() const
{
    // 0x00 while idle or taking up the jar, 0x08 while waiting on the host's key or the mix data,
    // 0x04 in any other phase.
    switch (m_phase) {
    case Phase::Idle:
    case Phase::Starting:
    case Phase::Mount: return 0x00;
    // The pregrind has finished: the mixer waits for OK, Plus or Escape
    // and tells the host so, as it does at the end of the main mix.
    case Phase::PregrindReady:
    case Phase::Calculate:
    case Phase::Data: return 0x08;
    default: return 0x04;
    }
}

std::uint8_t MixerSim::status2Bits() const
{
    // 0x01 once a preset is selected, 0x02 from mounting on, and 0x40 during the main mix or a
    // break taken from it.
    std::uint8_t bits = m_selected ? 0x01 : 0x00;
    if (m_phase != Phase::Idle && m_phase != Phase::Starting)
        bits |= 0x02;
    if (m_phase == Phase::MainMix || (m_phase == Phase::MixBreak && m_pausedFrom == Phase::MainMix))
        bits |= 0x40;
    return bits;
}

std::uint8_t MixerSim::motorBits() const
{
    // 0x80 in every phase in which the motor turns.
    switch (m_phase) {
    case Phase::Pregrind:
    case Phase::PregrindFreeSpin:
    case Phase::PregrindBreak:
    case Phase::MainMix:
    case Phase::MixBreak:
    case Phase::FreeSpin: return 0x80;
    default: return 0x00;
    }
}

void MixerSim::handle(const Frame& frame)
{
    const double t = frame.time;
    const int c = frame.command;
    switch (c) {
    case kProgrammer:
        // The reply is 0 when the code matched and 1 when it did not, and a wrong code logs the
        // host off.
        m_loggedOn = frame.data == accessCode;
        reply(c, {static_cast<std::uint8_t>(m_loggedOn ? 0x00 : 0x01)}, t);
        break;
    case kLogoff:
        m_loggedOn = false;
        ack(c, t);
        break;
    case kReadVersion: reply(c, {0x00, '1', '.', '2', '3', 'A'}, t); break;
    case kReadLastID: {
        const MixData& m = m_last;
        // The fields of the last finished mix, multibyte ones low byte first; 'U' marks an
        // interrupted mix and 'A' any other.
        reply(c,
              {0x00, m.type, m.jar, m.program, m.pregrinds, static_cast<std::uint8_t>(m.interrupted ? 'U' : 'A'),
               static_cast<std::uint8_t>(m.revolutions), static_cast<std::uint8_t>(m.revolutions >> 8),
               static_cast<std::uint8_t>(m.revolutions >> 16), static_cast<std::uint8_t>(m.revolutions >> 24),
               static_cast<std::uint8_t>(m.liftingCycles), static_cast<std::uint8_t>(m.liftingCycles >> 8),
               static_cast<std::uint8_t>(m.preparation), static_cast<std::uint8_t>(m.preparation >> 8)},
              t);
        break;
    }
    case kGetProgram: reply(c, programInForce(), t); break;
    case kSetProgram:
        m_custom = frame.data;
        ack(c, t);
        break;
    case kSelectPreSet:
        // The three data bytes are the type, the jar and the program slot.
        m_type = frame.data[0];
        m_jar = frame.data[1];
        m_slot = frame.data[2];
        m_selected = true;
        ack(c, t);
        break;
    case kGetCurrMix:
        reply(c,
              {static_cast<std::uint8_t>(m_type), static_cast<std::uint8_t>(m_jar), static_cast<std::uint8_t>(m_slot)},
              t);
        break;
    case kLightSensor: reply(c, {0x01}, t); break;
    case kOperateMix:
        // Refused when a Refuse fault fires, nothing is selected, or a mix is under way; the
        // refusal goes through deliver, so scripts are skipped but other faults still apply.
        if (takeFault(Fault::Refuse, c) || !m_selected || (m_phase != Phase::Idle && m_phase != Phase::Data)) {
            deliver(c, makeReply(0xFE, {0xFE}), t);  // 06 FE FE FC: refused
            break;
        }
        reply(c, {0x00}, t);
        // To the start position, then wait for the jar.
        newMove();
        m_phase = Phase::Starting;
        m_pregrindDone = false;
        m_extraPregrinds = 0;
        m_interrupted = false;
        togglesAfter(t + m_timing.ack, 4);
        atMove(t + m_timing.ack + 3 * m_timing.spacing, [this] { m_phase = Phase::Mount; });
        break;
    case kOK:
        ack(c, t);
        onOK(t);
        break;
    case kEsc:
        ack(c, t);
        onEsc(t);
        break;
    case kPlus:
        ack(c, t);
        onPlus(t);
        break;
    case kMotorStatus: reply(c, {motorBits()}, t); break;
    case kStatus: reply(c, {statusBits()}, t); break;
    case kStatus2: reply(c, {status2Bits()}, t); break;
    case kGetDataSet1:
        reply(c, {static_cast<std::uint8_t>(m_malfunction ? 0x04 : (m_selected ? 0x03 : 0x01))}, t);
        break;
    case kGetDataSet2: reply(c, {0x00, 0x00}, t); break;
    default:
        ack(c, t);  // cMinus, cUnlockOK, cLogoff and the rest
        break;
    }
}

// Moves of the mix.  Every move starts a new generation: what an earlier
// move had still planned is dropped.

void MixerSim::onOK(double t)
{
    switch (m_phase) {
    case Phase::Mount:
        newMove();
        // The pregrind runs when the program's high nibble asks for one and it has not yet been
        // run in this mix; otherwise the main mix starts.
        if ((programInForce()[0] >> 4) != 0 && !m_pregrindDone)
            startPregrind(t);
        else
            startMainMix(t);
        break;
    case Phase::PregrindReady:
        newMove();
        // After the pregrind the jar returns to the start position; the next OK at Mount then
        // starts the main mix.
        m_pregrindDone = true;
        toStartPosition(t);
        break;
    case Phase::PregrindBreak:
        newMove();
        startPregrind(t);
        break;
    case Phase::BreakMotor:
        newMove();
        toStartPosition(t);
        break;
    // resume calls newMove itself.
    case Phase::MixBreak: resume(t); break;
    case Phase::Data:
        newMove();
        toIdle(t, 2);
        break;
    // In any other phase the key is only acknowledged with a single CTS change.
    default: togglesAfter(t + m_timing.ack, 1); break;
    }
}

void MixerSim::onEsc(double t)
{
    switch (m_phase) {
    case Phase::Starting:
    case Phase::Mount:
    case Phase::PregrindReady:
    case Phase::PregrindBreak:
    case Phase::BreakMotor:
    case Phase::Data:
        newMove();
        toIdle(t, 2);
        break;
    case Phase::MainMix:
    case Phase::FreeSpin: pause(t); break;
    // Escape during a break ends the mix with one change, not three as from the waiting phases.
    case Phase::MixBreak:  // the mix is abandoned
        newMove();
        toIdle(t, 0);
        break;
    case Phase::Pregrind:
    case Phase::PregrindFreeSpin:
        newMove();
        m_phase = Phase::PregrindBreak;
        m_interrupted = true;
        togglesAfter(t + m_timing.ack, 1);
        break;
    case Phase::StartPosition:
        newMove();
        m_phase = Phase::BreakMotor;
        togglesAfter(t + m_timing.ack, 1);
        break;
    default: togglesAfter(t + m_timing.ack, 1); break;
    }
}

void MixerSim::onPlus(double t)
{
    // Plus asks for another pregrind: it is counted and the pregrind marked not done, so the OK at
    // Mount runs it again.
    if (m_phase == Phase::PregrindReady) {
        newMove();
        ++m_extraPregrinds;
        m_pregrindDone = false;
        toStartPosition(t);
        return;
    }
    togglesAfter(t + m_timing.ack, 1);
}

void MixerSim::toIdle(double t, int extraToggles)
{
    m_phase = Phase::Idle;
    m_pregrindDone = false;
    // One change plus extraToggles: three from the waiting phases, one after an abandoned break.
    togglesAfter(t + m_timing.ack, 1 + extraToggles);
}

void MixerSim::startPregrind(double t)
{
    m_phase = Phase::Pregrind;
    togglesAfter(t + m_timing.ack, 1);
    const Bytes program = programInForce();
    const double s = m_timing.spacing;
    // The pregrind lasts its count (the high nibble) times pregrindCycle after ack, and its free
    // spin at least one freeSpinUnit.
    const double end = t + m_timing.ack + (program[0] >> 4) * m_timing.pregrindCycle;
    const double freeSpin = std::max(1, program[0] & 0x0F) * m_timing.freeSpinUnit;
    // End of the pregrind (two changes), start of its free spin (two), end
    // of the free spin (one): then the device waits on "pregrind ready".
    togglesAfter(end, 4);
    atMove(end, [this] { m_phase = Phase::PregrindFreeSpin; });
    togglesAfter(end + 3 * s + freeSpin, 1);
    atMove(end + 3 * s + freeSpin, [this] { m_phase = Phase::PregrindReady; });
}

void MixerSim::toStartPosition(double t)
{
    m_phase = Phase::StartPosition;
    // Five changes a spacing apart; Mount is set at the time of the fifth.
    togglesAfter(t + m_timing.ack, 5);
    atMove(t + m_timing.ack + 4 * m_timing.spacing, [this] { m_phase = Phase::Mount; });
}

void MixerSim::startMainMix(double t)
{
    m_phase = Phase::MainMix;
    togglesAfter(t + m_timing.ack, 1);
    // The steps are copied when the mix starts, so a program set during the mix does not change
    // it; counters restart for the data record.
    m_steps = steps(programInForce());
    m_step = 0;
    m_revolutions = 0;
    m_cyclesRun = 0;
    if (m_steps.empty()) {
        // A program without steps goes to the free spin one spacing after the change.
        startFreeSpin(t + m_timing.ack + m_timing.spacing);
        return;
    }
    m_stepLeft = m_steps[0].seconds;
    m_stepStart = t;
    const double end = t + m_stepLeft;
    // The end time is captured so runStep receives the exact planned time, not the clock's.
    atMove(end, [this, end] { runStep(end); });
}

// The current step has run its time: on to the next (one CTS change), or
// to the free spin after the last.
void MixerSim::runStep(double t)
{
    const Step& done = m_steps[m_step];
    // Revolutions grow by mix code × 12 × seconds / 60, cut to a whole number per step: mix 50 for
    // 30 s adds 300.
    m_revolutions += static_cast<std::uint32_t>(done.mixCode * 12 * done.seconds / 60.0);
    m_cyclesRun +=
        done.cycles != 0 ? static_cast<std::uint32_t>(done.cycles) : static_cast<std::uint32_t>(done.seconds / 5);
    if (++m_step >= m_steps.size()) {
        startFreeSpin(t);
        return;
    }
    // One change between steps; the change after the last step is made by startFreeSpin.
    toggle();
    m_stepLeft = m_steps[m_step].seconds;
    m_stepStart = t;
    const double end = t + m_stepLeft;
    atMove(end, [this, end] { runStep(end); });
}

void MixerSim::startFreeSpin(double t)
{
    m_phase = Phase::FreeSpin;
    atMove(t, [this] { toggle(); });
    // The free spin lasts the low nibble of byte 0 in freeSpinUnits, at least one.
    m_freeSpinLeft = std::max(1, programInForce()[0] & 0x0F) * m_timing.freeSpinUnit;
    m_stepStart = t;
    const double end = t + m_freeSpinLeft;
    atMove(end, [this, end] { finishMix(end); });
}

void MixerSim::finishMix(double t)
{
    m_phase = Phase::Calculate;
    toggle();
    MixData m;
    // A custom slot is reported as type 9; preparation counts up from the previous record.
    m.type = static_cast<std::uint8_t>(m_slot != 0 ? 9 : m_type);
    m.jar = static_cast<std::uint8_t>(m_jar);
    m.program = static_cast<std::uint8_t>(m_slot);
    m.pregrinds = static_cast<std::uint8_t>(m_extraPregrinds);
    m.interrupted = m_interrupted;
    m.revolutions = m_revolutions;
    m.liftingCycles = static_cast<std::uint16_t>(m_cyclesRun);
    m.preparation = static_cast<std::uint16_t>(m_last.preparation + 1);
    // The record is replaced at once, so reading the last mix during Calculate already returns
    // this mix.
    m_last = m;
    atMove(t + m_timing.calculate, [this] {
        m_phase = Phase::Data;
        toggle();
    });
}

void MixerSim::pause(double t)
{
    newMove();
    // m_stepStart is reset at every step, free spin and resume, so each pause takes off only the
    // time run since then, never below zero.
    const double ran = t - m_stepStart;
    if (m_phase == Phase::MainMix)
        m_stepLeft = std::max(0.0, m_stepLeft - ran);
    else
        m_freeSpinLeft = std::max(0.0, m_freeSpinLeft - ran);
    m_pausedFrom = m_phase;
    m_phase = Phase::MixBreak;
    m_interrupted = true;
    togglesAfter(t + m_timing.ack, 1);
}

void MixerSim::resume(double t)
{
    newMove();
    // The remaining time is planned afresh from now; runStep and finishMix then carry on as before
    // the break.
    m_phase = m_pausedFrom;
    m_stepStart = t;
    togglesAfter(t + m_timing.ack, 1);
    if (m_phase == Phase::MainMix) {
        const double end = t + m_stepLeft;
        atMove(end, [this, end] { runStep(end); });
    } else {
        const double end = t + m_freeSpinLeft;
        atMove(end, [this, end] { finishMix(end); });
    }
}

// --- SimPort ---

SimPort::SimPort(MixerSim& sim, ManualClock& clock) : m_sim(sim), m_clock(clock)
{
    // Connected before the link's own handler: a change being handled is
    // no longer waiting.
    QObject::connect(this, &SerialPort::ctsChanged, this, [this] {
        // One fewer change is pending for each ctsChanged signal handled.
        if (m_ctsUndelivered > 0)
            --m_ctsUndelivered;
    });
}

void SimPort::open(int /*portNumber*/)
{
    // Opening again is ignored; a nonzero openError fails every open, and only one port at a time
    // may be attached.
    if (m_open)
        return;
    if (m_sim.openError != 0)
        throw NumberedError(m_sim.openError, QStringLiteral("Simulated port error %1").arg(m_sim.openError));
    if (m_sim.attached())
        throw NumberedError(kPortAlreadyOpen, QStringLiteral("Port already open"));
    m_sim.attach(this);
    m_open = true;
    ++m_sim.portOpens;
    m_rx.clear();
}

void SimPort::close()
{
    // Pending CTS changes are dropped and the count reset even for a port that is not open.
    dropCtsChanges();
    m_ctsUndelivered = 0;
    if (!m_open)
        return;
    m_sim.detach(this);
    m_open = false;
    m_rx.clear();
}

void SimPort::write(const Bytes& data)
{
    if (!m_open)
        throw NumberedError(kPortNotOpen, QStringLiteral("Port is not open"));
    catchUp();
    if (m_sim.unplugged())
        throw NumberedError(kPortIoError, QStringLiteral("Writing to the port failed: Input/output error"));
    // The bytes arrive at the clock's present time; replies follow as events.
    m_sim.input(data, m_clock.now());
}

int SimPort::bytesAvailable()
{
    if (!m_open)
        return 0;
    catchUp();
    return static_cast<int>(m_rx.size());
}

Bytes SimPort::readAll()
{
    if (!m_open)
        return {};
    catchUp();
    Bytes out;
    // The swap empties the buffer; reads counts only reads that returned bytes.
    out.swap(m_rx);
    if (!out.empty())
        ++reads;
    return out;
}

bool SimPort::waitForReadyRead(double seconds)
{
    if (!m_open)
        return false;
    // Steps the clock from event to event until bytes arrive or the next event lies past the
    // deadline, then sets it to the deadline; the clock never goes back.
    const double end = m_clock.now() + std::max(0.0, seconds);
    for (;;) {
        catchUp();
        if (!m_rx.empty())
            return true;
        const double next = m_sim.nextEventTime();
        if (next > end) {
            m_clock.set(std::max(m_clock.now(), end));
            catchUp();
            return !m_rx.empty();
        }
        m_clock.set(std::max(m_clock.now(), next));
    }
}

void SimPort::bytes(const Bytes& data)
{
    m_rx.insert(m_rx.end(), data.begin(), data.end());
}

void SimPort::ctsToggle()
{
    // Counted before posting, so SimPump holds the clock still until the change has been handled.
    ++m_ctsUndelivered;
    postCtsChanges(1);
}

SerialPortFactory SimPort::factory(MixerSim& sim, ManualClock& clock)
{
    // The ports keep references, so the simulator and the clock must outlive every port the
    // factory makes.
    return [&sim, &clock] { return std::unique_ptr<SerialPort>(new SimPort(sim, clock)); };
}

// --- SimPump ---

void SimPump::processEvents(double maxWaitSeconds)
{
    ++calls;
    ++depth;
    // Leave lowers depth however the call ends, an exception included.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth};
    if (onPump) {
        // The hook is copied so it may replace onPump while it runs.
        auto hook = onPump;
        hook();
    }
    const double now = m_clock.now();
    double next = m_sim.nextEventTime();
    for (const auto& [id, timer] : m_timers)
        next = std::min(next, timer.due);
    // Time moves only while no CTS change is pending, and then to the earliest of the next event,
    // the next timer and the wait limit, never back.
    if (m_sim.ctsUndelivered() == 0)
        m_clock.set(std::max(now, std::min(next, now + std::max(0.0, maxWaitSeconds))));
    m_sim.advance(m_clock.now());

    std::vector<int> due;
    // Due timers are collected first because their functions may start or stop timers.
    for (const auto& [id, timer] : m_timers) {
        if (timer.due <= m_clock.now())
            due.push_back(id);
    }
    for (int id : due) {
        auto it = m_timers.find(id);
        // An earlier timer's function may have stopped this one.
        if (it == m_timers.end())
            continue;
        // The due time moves on by the interval before the call; callAt timers have interval 0 and
        // remove themselves.
        it->second.due += it->second.interval;
        // The function is copied before the call, so a timer that stops itself does not destroy
        // the function while it runs.
        auto fn = it->second.fn;
        fn();
    }
    QCoreApplication::processEvents();
}

void SimPump::sleep(double seconds)
{
    ++sleeps;
    slept += seconds;
    // Sleeping moves the clock and runs simulator events, but no timers, hook or Qt events.
    m_clock.advance(seconds);
    m_sim.advance(m_clock.now());
}

int SimPump::startTimer(double interval, std::function<void()> fn)
{
    const int id = m_nextTimer++;
    m_timers[id] = Timer{interval, m_clock.now() + interval, std::move(fn)};
    return id;
}

int SimPump::callAt(double time, std::function<void()> fn)
{
    const int id = m_nextTimer++;
    // A one-shot: it removes its own entry before calling fn, so fn may schedule again.
    m_timers[id] = Timer{0.0, time, [this, id, fn = std::move(fn)] {
                             stopTimer(id);
                             fn();
                         }};
    return id;
}

void SimPump::stopTimer(int id)
{
    m_timers.erase(id);
}

}  // namespace vlm::test
