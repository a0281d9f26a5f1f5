#pragma once

// A simulated mixer: the device's side of the wire protocol, for tests and
// the link benchmark.  MixerSim is the device itself and knows nothing of
// how bytes reach it; SimPort connects it to the link as a vlm::SerialPort
// on a ManualClock, PtyMixer (pty_mixer.h) serves it on a pseudo-terminal in
// real time.
//
// The device, as the host sees it:
// - every frame with a good checksum is answered: 0x06, the command code,
//   the data, the checksum of positions 1 to the end (frames with a bad
//   checksum are dropped unanswered);
// - it keeps a selection (type, jar, slot), an uploaded program for the
//   custom slot and a preset program for every type and jar;
// - cOperateMix moves to the start position (4 CTS changes) and waits for
//   the jar; OK runs the pregrind (when the program has one and it has not
//   run) or the main mix, step by step, then the free spin, then it
//   calculates and holds the data of the mix for cReadLastID;
// - each key (OK, Esc, Plus) is acknowledged with one CTS change; every move
//   of its own (a step, the end of the pregrind, the free spin, the data
//   being ready) toggles CTS as well;
// - status bytes: cMotorStatus bit 7 shaft engaged; cStatus bits 2-4: 100
//   running, 010 finished (the mix, and the pregrind while the device waits
//   on "pregrind ready"), 000 idle; cStatus2 bit 0 selection made, bit 1
//   jar mounted, bit 6 main mix in progress (also while paused);
//   cGetDataSet1 bits 0 and 1 set unless it has a malfunction.
// Times are in seconds on whatever time base the transport gives.

#include "clock.h"
#include "event_pump.h"
#include "serial_port.h"

#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <vector>

namespace vlm::test {

using Bytes = std::vector<std::uint8_t>;

enum class Fault {
    Silent,       // answers nothing; for every command (-1) also no CTS change
    BadChecksum,  // the reply's last byte is wrong
    ShortReply,   // the reply's last byte never comes
    Refuse,       // cOperateMix is answered FE FE and the mix does not start
    Split,        // the reply comes one to three bytes at a time, 1 ms apart
    EarlyPrefix,  // position 2 made equal to position 1, so the first three
                  // bytes already pass the checksum; a 2 ms pause after them
    Stale,        // two stray bytes follow the reply after 50 ms
};

// The checksum the mixer puts at the end of a reply: the sum of positions 1
// to the one before it.
std::uint8_t replyChecksum(const Bytes& reply);
// A reply as the mixer sends it: 0x06, the command, the data, the checksum.
Bytes makeReply(int command, const Bytes& data);

class MixerSim {
public:
    enum class Phase {
        Idle,
        Starting,
        Mount,
        Pregrind,
        PregrindFreeSpin,
        PregrindReady,
        PregrindBreak,
        StartPosition,
        BreakMotor,
        MainMix,
        MixBreak,
        FreeSpin,
        Calculate,
        Data,
    };

    struct Timing {
        double replyDelay = 0.002;   // end of a frame to the first reply byte
        double byteTime = 0.0;       // per byte on the line (10 / 19200 when paced)
        double ack = 0.2;            // a key to its CTS change
        double spacing = 0.2;        // between the CTS changes of one move
        double pregrindCycle = 1.0;  // seconds per pregrind cycle
        double freeSpinUnit = 0.5;   // seconds per free-spin unit (at least one unit)
        double liftCycle = 1.0;      // seconds per cycle of a step that runs by cycles
        double calculate = 1.0;      // from the end of the free spin to the data
        double splitGap = 0.001;
        double prefixPause = 0.002;
        double staleAfter = 0.05;
    };

    // Where the device's output goes.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void bytes(const Bytes& data) = 0;
        virtual void ctsToggle() = 0;
        // CTS changes handed on but not yet delivered to the host.
        virtual int ctsUndelivered() const { return 0; }
    };

    struct Frame {
        int command = 0;
        Bytes data;
        double time = 0.0;
    };

    // Data of a finished mix as cReadLastID reports it (positions 3 to 15).
    struct MixData {
        std::uint8_t type = 3, jar = 3, program = 0, pregrinds = 0;
        bool interrupted = false;
        std::uint32_t revolutions = 12000;
        std::uint16_t liftingCycles = 40;
        std::uint16_t preparation = 260;
    };

    MixerSim() : MixerSim(Timing()) {}
    explicit MixerSim(Timing timing);

    Timing& timing() { return m_timing; }

    // --- Transport side ---
    void attach(Sink* sink);
    void detach(Sink* sink);
    bool attached() const { return m_sink != nullptr; }
    // Bytes from the host, received at time t (which must not lie before
    // anything already run).
    void input(const Bytes& bytes, double t);
    // The same, for bytes still on the wire: they are taken at time t.
    void inputAt(const Bytes& bytes, double t);
    // Runs everything due up to time t.
    void advance(double t);
    // Time of the next thing the device will do; infinity when none.
    double nextEventTime() const;
    double time() const { return m_now; }
    // CTS changes the host has not yet been told of (its events not run).
    int ctsUndelivered() const { return m_sink ? m_sink->ctsUndelivered() : 0; }

    // --- Faults and scripts ---
    void addFault(Fault fault, int command = -1, int times = -1);
    void clearFaults() { m_faults.clear(); }
    // Pulls the plug: no output from now on; the port's writes fail.
    void unplug() { m_unplugged = true; }
    bool unplugged() const { return m_unplugged; }
    // The port's open fails with this error number (0: opens).
    long openError = 0;
    // The next `times` replies to `command` carry `data` at position 2 on.
    void scriptData(int command, const Bytes& data, int times = 1);
    // The next `times` replies to `command` are exactly `raw`.
    void scriptRaw(int command, const Bytes& raw, int times = 1);
    // Toggles CTS at time t (whatever the device does besides).
    void toggleCtsAt(double t);
    // Off: the device toggles CTS only where a test asks (toggleCtsAt).
    bool autoCts = true;
    void setMalfunction(bool on) { m_malfunction = on; }
    // The logon code it accepts.
    Bytes accessCode;

    // --- What happened ---
    const std::vector<Frame>& frames() const { return m_frames; }
    std::vector<int> commands() const;
    int ctsToggles() const { return m_ctsCount; }
    bool loggedOn() const { return m_loggedOn; }
    Phase phase() const { return m_phase; }
    const Bytes& customProgram() const { return m_custom; }
    Bytes programInForce() const;
    const MixData& lastMix() const { return m_last; }
    int portOpens = 0;              // counted by the port
    std::size_t lastReplySize = 0;  // bytes of the last reply sent

    // Program of a preset: PreGrind 1 for type 5, else 0; FreeSpin 2; two
    // timed steps ((10 + 2 * jar) s and 20 s; one step for type 0).
    static Bytes presetProgram(int type, int jar);
    // Seconds of the main mix of a program, as the device runs it.
    double mainMixSeconds(const Bytes& program) const;

private:
    struct Event {
        double time;
        std::uint64_t seq;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const
        {
            return a.time != b.time ? a.time > b.time : a.seq > b.seq;
        }
    };
    struct Rule {
        Fault fault;
        int command;
        int remaining;
    };
    struct Script {
        Bytes bytes;
        bool raw;
        int remaining;
    };
    struct Step {
        double seconds;
        int mixCode;
        int cycles;
    };

    void at(double t, std::function<void()> fn);
    // A move of the device: dropped when the device has moved on since.
    void atMove(double t, std::function<void()> fn);
    void toggle();
    void send(const Bytes& bytes, double t);
    bool takeFault(Fault fault, int command);
    bool silent() const;
    void handle(const Frame& frame);
    void reply(int command, const Bytes& data, double t);
    void deliver(int command, Bytes reply, double t);
    void ack(int command, double t) { reply(command, {}, t); }
    void newMove() { ++m_generation; }
    void togglesAfter(double t, int count);

    void onOK(double t);
    void onEsc(double t);
    void onPlus(double t);
    void toIdle(double t, int extraToggles);
    void startPregrind(double t);
    void toStartPosition(double t);
    void startMainMix(double t);
    void runStep(double t);
    void startFreeSpin(double t);
    void finishMix(double t);
    void pause(double t);
    void resume(double t);

    std::uint8_t statusBits() const;
    std::uint8_t status2Bits() const;
    std::uint8_t motorBits() const;
    std::vector<Step> steps(const Bytes& program) const;

    Timing m_timing;
    Sink* m_sink = nullptr;
    double m_now = 0.0;
    std::uint64_t m_seq = 0;
    std::uint64_t m_generation = 0;
    std::priority_queue<Event, std::vector<Event>, Later> m_events;
    Bytes m_in;
    std::vector<Frame> m_frames;
    std::vector<Rule> m_faults;
    std::map<int, Script> m_scripts;
    bool m_unplugged = false;
    bool m_malfunction = false;
    bool m_cts = false;
    int m_ctsCount = 0;
    bool m_loggedOn = false;

    // Selection and programs.
    bool m_selected = false;
    int m_type = 3, m_jar = 3, m_slot = 0;
    Bytes m_custom;

    // The mix under way.
    Phase m_phase = Phase::Idle;
    Phase m_pausedFrom = Phase::Idle;
    bool m_pregrindDone = false;
    int m_extraPregrinds = 0;
    bool m_interrupted = false;
    std::vector<Step> m_steps;
    std::size_t m_step = 0;
    double m_stepLeft = 0.0;
    double m_stepStart = 0.0;
    double m_freeSpinLeft = 0.0;
    std::uint32_t m_revolutions = 0;
    std::uint32_t m_cyclesRun = 0;
    MixData m_last;
};

// The simulated mixer as a serial port, on a ManualClock: the clock moves
// only when the link waits (waitForReadyRead) or a SimPump runs.  CTS
// changes are posted to the Qt event queue as every port posts them, so they
// reach the link only when events are processed.
class SimPort : public SerialPort, private MixerSim::Sink {
public:
    SimPort(MixerSim& sim, ManualClock& clock);
    ~SimPort() override { close(); }

    void open(int portNumber) override;
    bool isOpen() const override { return m_open; }
    void close() override;
    void write(const Bytes& data) override;
    int bytesAvailable() override;
    Bytes readAll() override;
    bool waitForReadyRead(double seconds) override;

    int reads = 0;  // reads that returned bytes

    // A factory for ControlState::portFactory: a new port on `sim` each time.
    static SerialPortFactory factory(MixerSim& sim, ManualClock& clock);

private:
    void bytes(const Bytes& data) override;
    void ctsToggle() override;
    int ctsUndelivered() const override { return m_ctsUndelivered; }
    void catchUp() { m_sim.advance(m_clock.now()); }

    MixerSim& m_sim;
    ManualClock& m_clock;
    bool m_open = false;
    Bytes m_rx;
    int m_ctsUndelivered = 0;
};

// The event loop of a test: processing events moves the ManualClock on to the
// next thing the simulator or a timer does (at most the wait asked for), then
// delivers the posted events; as a real event loop, it delivers a CTS change
// already posted at once, without moving the clock.  Counts what it is asked
// to do.
class SimPump : public EventPump {
public:
    SimPump(MixerSim& sim, ManualClock& clock) : m_sim(sim), m_clock(clock) {}

    void processEvents(double maxWaitSeconds = 0.0) override;
    void sleep(double seconds) override;

    // A repeating timer on the manual clock (the panel's 2-second timer).
    int startTimer(double interval, std::function<void()> fn);
    void stopTimer(int id);
    // Runs `fn` once when the clock reaches `time`: after what the simulator
    // does at that time, before the CTS changes that posted are delivered
    // (as a key pressed at the moment the mixer moves).
    int callAt(double time, std::function<void()> fn);

    // Runs at the start of every processEvents (to act "inside" a wait).
    std::function<void()> onPump;

    int calls = 0;
    int depth = 0;  // processEvents calls on the stack (1: the outermost)
    int sleeps = 0;
    double slept = 0.0;

private:
    struct Timer {
        double interval;
        double due;
        std::function<void()> fn;
    };

    MixerSim& m_sim;
    ManualClock& m_clock;
    std::map<int, Timer> m_timers;
    int m_nextTimer = 1;
};

}  // namespace vlm::test
