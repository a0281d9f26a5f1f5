#pragma once

// Pseudo-terminals for the tests of the termios port and for the link
// benchmark: the port opens the slave side by its path, the test or the
// simulated mixer sits on the master side.

#include "mixer_sim.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace vlm::test {

// A pseudo-terminal pair.  The slave side stays open here as well (in raw
// mode), so the master side never sees a hang-up while the port under test
// is closed.
class PtyPair {
public:
    PtyPair();  // throws std::runtime_error
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int master() const { return m_master; }
    int slave() const { return m_slave; }
    QString slavePath() const { return m_path; }

    // Helpers for the master side.
    void write(const Bytes& data) const;
    // Reads what is waiting, waiting at most `seconds` for the first byte.
    Bytes read(double seconds) const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// Lets the Qt event loop run, as the link's waits do, until `done` or
// `seconds` have passed; the seconds it took.
double pumpUntil(const std::function<bool()>& done, double seconds);

// Sets an environment variable while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();

private:
    QByteArray m_name;
    QByteArray m_old;
    bool m_had;
};

// The termios port with a CTS line in place of the one a pseudo-terminal
// lacks: `read` gives the line's count of changes (CtsSource::Counter) or its
// level, 1 or 0 (CtsSource::Level), as a serial driver reports them.
class PtyCtsPort : public TermiosSerialPort {
public:
    using TermiosSerialPort::CtsSource;
    PtyCtsPort(CtsSource source, std::function<int()> read) : m_source(source), m_read(std::move(read)) {}

protected:
    bool readCts(CtsSource source, int& value) override;

private:
    CtsSource m_source;
    std::function<int()> m_read;
};

// Serves a MixerSim on a pseudo-terminal, in real time, from a thread of its
// own.  Frames from the host take their wire time (timing().byteTime a
// byte) before the mixer acts on them, and the mixer's bytes go out at
// their paced times; its CTS changes are counted for ctsPortFactory().  Use
// withSim() to look at the mixer while it runs.
class PtyMixer : private MixerSim::Sink {
public:
    explicit PtyMixer(MixerSim& sim);
    ~PtyMixer() override;

    QString slavePath() const { return m_pty.slavePath(); }

    template <class F>
    auto withSim(F&& f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_sim);
    }

    // Seconds on the time base the mixer runs on.
    static double now();

    // Ports on this pseudo-terminal that read the mixer's CTS changes, one
    // change a look at the line: the link counts the changes of one look as
    // one (as it does on a real line), and a loaded machine that leaves the
    // program without a processor for a while would otherwise let the
    // mixer's changes pile up into one look.
    SerialPortFactory ctsPortFactory();
    int ctsToggles() const { return m_ctsToggles; }

private:
    void run();
    void bytes(const Bytes& data) override;
    void ctsToggle() override { ++m_ctsToggles; }

    PtyPair m_pty;
    MixerSim& m_sim;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_ctsToggles{0};
    int m_wake[2] = {-1, -1};
    double m_wireFree = 0.0;
    std::thread m_thread;
};

}  // namespace vlm::test
