/*
 * Serves the simulated mixer on a pseudo-terminal in real time. PtyPair opens a raw master and
 * slave pair, and PtyMixer attaches itself to the MixerSim as its sink, so the device's replies
 * are written to the master. A background thread reads the host's bytes from the master and
 * advances the simulator on the steady clock. The constructor, the destructor and the thread take
 * m_mutex around their simulator calls. A pipe wakes the thread, so the destructor can stop and
 * join it before detaching.
 */
#include "pty_mixer.h"

#include "event_pump.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace vlm::test {

namespace {

timespec toTimespec(double seconds)
{
    // A negative wait, from an event already overdue, becomes a zero timeout, so ppoll returns at
    // once.
    seconds = std::max(0.0, seconds);
    const double whole = std::floor(seconds);
    // The fraction goes to nanoseconds: 0.0125 s gives {0, 12500000}.
    return timespec{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
}

}  // namespace

PtyPair::PtyPair()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error(std::string("no pseudo-terminal: ") + std::strerror(errno));
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    m_path = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        throw std::runtime_error(std::string("cannot open ") + name);
    // Raw mode on the slave, so bytes pass without echo or translation and frames arrive
    // unchanged.
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

void PtyPair::write(const Bytes& data) const
{
    std::size_t done = 0;
    // Partial writes are continued. EINTR and EAGAIN (the master is non-blocking) are retried in a
    // loop until everything is written.
    while (done < data.size()) {
        const ssize_t n = ::write(m_master, data.data() + done, data.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            throw std::runtime_error("write to the pseudo-terminal failed");
    }
}

Bytes PtyPair::read(double seconds) const
{
    pollfd p{m_master, POLLIN, 0};
    const timespec limit = toTimespec(seconds);
    Bytes out;
    // A timeout or an error returns no bytes.
    if (::ppoll(&p, 1, &limit, nullptr) <= 0)
        return out;
    std::uint8_t chunk[256];
    // Drains everything already buffered. Once the master is empty, the non-blocking read fails
    // and ends the loop.
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n <= 0)
            break;
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

double pumpUntil(const std::function<bool()>& done, double seconds)
{
    QElapsedTimer wall;
    wall.start();
    // Measured on the wall clock. The time returned can exceed `seconds` by up to one 50 ms pump.
    while (!done() && wall.elapsed() < seconds * 1000)
        QtEventPump::instance().processEvents(0.05);
    return static_cast<double>(wall.elapsed()) / 1000.0;
}

ScopedEnv::ScopedEnv(const char* name, const QString& value)
    : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

bool PtyCtsPort::readCts(CtsSource source, int& value)
{
    if (source != m_source || !isOpen())
        return false;
    value = m_read();
    return true;
}

double PtyMixer::now()
{
    using namespace std::chrono;
    // Seconds on the steady clock. Only differences matter, and the simulator's times are all in
    // this base.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

PtyMixer::PtyMixer(MixerSim& sim) : m_sim(sim)
{
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("no pipe");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Attaching and advancing to now before the thread starts puts the simulator's clock at
        // the current time.
        m_sim.attach(this);
        m_sim.advance(now());
    }
    m_thread = std::thread([this] { run(); });
}

PtyMixer::~PtyMixer()
{
    m_stop = true;
    const char byte = 1;
    // One byte on the wake pipe ends the thread's ppoll at once, so the join does not wait out the
    // 0.1 s timeout.
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The sink is detached only after the join, so the thread can no longer write through it.
        m_sim.detach(this);
    }
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

SerialPortFactory PtyMixer::ctsPortFactory()
{
    return [this] {
        // The first look takes the count as it is; each later one takes one
        // change more at most.
        auto looked = std::make_shared<int>(-1);
        return std::unique_ptr<SerialPort>(new PtyCtsPort(PtyCtsPort::CtsSource::Counter, [this, looked] {
            const int count = ctsToggles();
            *looked = *looked < 0 ? count : std::min(count, *looked + 1);
            return *looked;
        }));
    };
}

void PtyMixer::bytes(const Bytes& data)
{
    m_pty.write(data);
}

void PtyMixer::run()
{
    // Pace the bytes as a UART would: wake on time, not up to 50 us late.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const double byteTime = m_sim.timing().byteTime;
    while (!m_stop) {
        double wait = 0.1;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sim.advance(now());
            // Sleeps until the next event, but at most 100 ms, so m_stop is checked regularly.
            wait = std::clamp(m_sim.nextEventTime() - now(), 0.0, 0.1);
        }
        pollfd fds[2] = {{m_pty.master(), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const timespec limit = toTimespec(wait);
        if (::ppoll(fds, 2, &limit, nullptr) <= 0)
            continue;
        if (fds[1].revents)
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        std::uint8_t chunk[256];
        const ssize_t n = ::read(m_pty.master(), chunk, sizeof chunk);
        if (n <= 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The frame occupies the line for its wire time; the mixer acts on
        // it when its last byte is in.
        const double end = std::max(now(), m_wireFree) + static_cast<double>(n) * byteTime;
        m_wireFree = end;
        m_sim.inputAt(Bytes(chunk, chunk + n), end);
    }
}

}  // namespace vlm::test
