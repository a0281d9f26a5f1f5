/*
 * Drives a numbered serial port on Linux through termios. The number maps to a device path: a
 * `VELMORAN_COMn` override, else /dev/ttyS(n-1). The port is opened non-blocking, locked, set raw
 * at 19200 baud 8N1 with no flow control, and asked for low latency. `write` loops until every
 * byte is out, waiting with `poll` when the queue is full. `readAll` drains what is buffered, and
 * `waitForReadyRead` blocks with `ppoll`. CTS is watched by a timer that reads the kernel's change
 * counter or the line level and posts one queued `ctsChanged` per change. Failures throw
 * `NumberedError` with the `kPort` codes.
 */
#include "serial_port.h"

#include "error_reporter.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vlm {

namespace {

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Open failures that mean "there is no such serial port".
bool meansNoSuchPort(int err)
{
    return err == ENOENT || err == ENODEV || err == ENXIO || err == ENOTDIR || err == EIO || err == ENOTTY;
}

}  // namespace

void SerialPort::postCtsChanges(int changes)
{
    // One queued call is posted per change, so a counter step of 3 emits `ctsChanged` three times.
    // A call emits nothing if `m_ctsGeneration` has moved on or the port is closed by the time it
    // runs.
    for (int i = 0; i < changes; ++i) {
        QMetaObject::invokeMethod(
            this,
            [this, generation = m_ctsGeneration] {
                if (generation == m_ctsGeneration && isOpen())
                    emit ctsChanged();
            },
            Qt::QueuedConnection);
    }
}

QString serialDevicePath(int portNumber)
{
    // Port numbers start at 1; 0 or a negative number has no path.
    if (portNumber < 1)
        return {};
    const QByteArray name = "VELMORAN_COM" + QByteArray::number(portNumber);
    const QString configured = qEnvironmentVariable(name.constData());
    if (!configured.isEmpty())
        return configured;
    // For example, port 1 is /dev/ttyS0 unless `VELMORAN_COM1` is set.
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

bool serialPortExists(int portNumber)
{
    const QString path = serialDevicePath(portNumber);
    if (path.isEmpty())
        return false;
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // A busy or forbidden device still exists, even though it cannot be used here.
    if (fd < 0)
        return errno == EBUSY || errno == EACCES || errno == EPERM;
    bool exists = ::isatty(fd) == 1;
    // The kernel keeps a device node for every slot of the serial driver;
    // a slot without a UART reports the type "unknown".
    serial_struct ss{};
    // A terminal that does not answer `TIOCGSERIAL` (a pseudo-terminal, for example) still counts
    // as existing.
    if (exists && ::ioctl(fd, TIOCGSERIAL, &ss) == 0 && ss.type == PORT_UNKNOWN)
        exists = false;
    ::close(fd);
    return exists;
}

TermiosSerialPort::TermiosSerialPort()
{
    m_ctsTimer.setInterval(kCtsPollMs);
    connect(&m_ctsTimer, &QTimer::timeout, this, &TermiosSerialPort::pollCts);
}

TermiosSerialPort::~TermiosSerialPort()
{
    close();
}

void TermiosSerialPort::open(int portNumber)
{
    // Opening an open port closes the old one first.
    if (isOpen())
        close();
    const QString path = serialDevicePath(portNumber);
    if (path.isEmpty())
        throw NumberedError(kPortInvalid, QStringLiteral("Invalid port number %1").arg(portNumber));

    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (meansNoSuchPort(err))
            throw NumberedError(kPortInvalid, QStringLiteral("Invalid port number: %1: %2").arg(path, errnoText(err)));
        if (err == EBUSY)
            throw NumberedError(kPortAlreadyOpen, QStringLiteral("Port already open: %1").arg(path));
        throw NumberedError(kPortCannotOpen, QStringLiteral("Cannot open %1: %2").arg(path, errnoText(err)));
    }
    // `fail` closes the descriptor before throwing, so it is not leaked. `m_fd` is not set until
    // every step has succeeded.
    auto fail = [&](long number, const QString& text) {
        ::close(fd);
        throw NumberedError(number, text);
    };
    if (!::isatty(fd))
        fail(kPortInvalid, QStringLiteral("Invalid port number: %1 is not a serial port").arg(path));
    // TIOCEXCL keeps out other openers but not root; the lock keeps out
    // everybody who locks too, root included.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK)
            fail(kPortAlreadyOpen, QStringLiteral("Port already open: %1").arg(path));
        fail(kPortCannotOpen, QStringLiteral("Cannot lock %1: %2").arg(path, errnoText(err)));
    }
    ::ioctl(fd, TIOCEXCL);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int err = errno;
        fail(meansNoSuchPort(err) ? kPortInvalid : kPortCannotConfigure,
             QStringLiteral("Cannot read the line settings of %1: %2").arg(path, errnoText(err)));
    }
    ::cfmakeraw(&tio);
    // After `cfmakeraw`, the port is set to 8 data bits, no parity, one stop bit and no RTS/CTS
    // flow. `CLOCAL` ignores the modem lines and `CREAD` turns the receiver on.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With `VMIN` and `VTIME` at 0 and `O_NONBLOCK` set, a read returns at once with whatever is
    // buffered.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B19200);
    ::cfsetospeed(&tio, B19200);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int err = errno;
        fail(meansNoSuchPort(err) ? kPortInvalid : kPortCannotConfigure,
             QStringLiteral("Cannot set %1 to 19200,n,8,1: %2").arg(path, errnoText(err)));
    }
    // Ask the driver to hand over received bytes at once (USB adapters
    // otherwise hold them back for up to 16 ms).  Not every driver can.
    serial_struct ss{};
    if (::ioctl(fd, TIOCGSERIAL, &ss) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &ss);
    }
    ::tcflush(fd, TCIOFLUSH);

    m_fd = fd;
    m_path = path;

    // Where does the CTS line come from: the kernel's change counter, else
    // the level, else nowhere (a pseudo-terminal has no CTS).
    m_ctsSource = CtsSource::None;
    // The counter is tried first because it counts every transition, even between polls. Reading
    // the level sees only the state at each poll, so two quick transitions cancel out.
    for (const CtsSource source : {CtsSource::Counter, CtsSource::Level}) {
        if (readCts(source, m_lastCts)) {
            m_ctsSource = source;
            m_ctsTimer.start();
            break;
        }
    }
}

void TermiosSerialPort::close()
{
    m_ctsTimer.stop();
    // Pending changes are dropped before the descriptor goes, so no `ctsChanged` arrives for a
    // closed port.
    dropCtsChanges();
    if (m_fd >= 0) {
        ::close(m_fd);  // also drops the lock
        m_fd = -1;
    }
}

void TermiosSerialPort::failIo(const char* what)
{
    const int err = errno;
    throw NumberedError(kPortIoError,
                        QStringLiteral("%1 %2 failed: %3").arg(QLatin1String(what), m_path, errnoText(err)));
}

void TermiosSerialPort::write(const Bytes& data)
{
    if (!isOpen())
        throw NumberedError(kPortNotOpen, QStringLiteral("Port is not open"));
    std::size_t done = 0;
    while (done < data.size()) {
        // A write may take only part of the data; the loop continues from `done`.
        const ssize_t n = ::write(m_fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // Output queue full: sleep until there is room (a frame is at
            // most 67 bytes, so this hardly ever happens).
            pollfd p{m_fd, POLLOUT, 0};
            // Waits up to 1000 ms for room in the output queue. A timeout, an error or a hangup
            // fails the write.
            if (::poll(&p, 1, 1000) <= 0 || (p.revents & (POLLERR | POLLHUP)))
                failIo("Writing to");
            continue;
        }
        failIo("Writing to");
    }
}

int TermiosSerialPort::bytesAvailable()
{
    if (!isOpen())
        return 0;
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0)
        failIo("Reading from");
    return n;
}

SerialPort::Bytes TermiosSerialPort::readAll()
{
    Bytes out;
    if (!isOpen())
        return out;
    std::uint8_t chunk[256];
    for (;;) {
        // Reads in 256-byte chunks. A short chunk means the buffer is drained, while a full one is
        // followed by another read. For example, 300 buffered bytes are read as 256 and then 44.
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            out.insert(out.end(), chunk, chunk + n);
            if (static_cast<std::size_t>(n) < sizeof chunk)
                break;  // that was all
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // No data (`EAGAIN`) or end of file ends the loop and returns what was gathered.
        if (n == 0 || errno == EAGAIN)
            break;
        failIo("Reading from");
    }
    return out;
}

bool TermiosSerialPort::waitForReadyRead(double seconds)
{
    if (!isOpen())
        return false;
    seconds = std::max(0.0, seconds);
    const double whole = std::floor(seconds);
    // For example, 1.25 s becomes 1 s and 250000000 ns; a negative time becomes 0, a poll that
    // returns at once.
    timespec limit{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    pollfd p{m_fd, POLLIN, 0};
    const int r = ::ppoll(&p, 1, &limit, nullptr);
    if (r < 0) {
        if (errno == EINTR)
            return bytesAvailable() > 0;
        failIo("Waiting on");
    }
    if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLIN)) {
        // The device is gone (an unplugged adapter): failing here keeps the
        // caller from spinning on a descriptor that is always "ready".
        errno = EIO;
        failIo("Waiting on");
    }
    return r > 0 && (p.revents & POLLIN);
}

bool TermiosSerialPort::readCts(CtsSource source, int& value)
{
    if (source == CtsSource::Counter) {
        serial_icounter_struct counts{};
        if (::ioctl(m_fd, TIOCGICOUNT, &counts) != 0)
            return false;
        value = counts.cts;
        return true;
    }
    if (source == CtsSource::Level) {
        int lines = 0;
        if (::ioctl(m_fd, TIOCMGET, &lines) != 0)
            return false;
        value = (lines & TIOCM_CTS) != 0 ? 1 : 0;
        return true;
    }
    return false;
}

void TermiosSerialPort::pollCts()
{
    int value = 0;
    if (!isOpen() || !readCts(m_ctsSource, value))
        return;
    // The counter gives the number of transitions, so 10 to 13 means 3. The level gives one change
    // whenever it differs from the last reading.
    const int changes = m_ctsSource == CtsSource::Counter ? value - m_lastCts : (value != m_lastCts ? 1 : 0);
    m_lastCts = value;
    if (changes > 0)
        postCtsChanges(changes);
}

SerialPortFactory termiosPortFactory()
{
    // Each call of the factory makes a new port that is not open yet.
    return [] { return std::unique_ptr<SerialPort>(new TermiosSerialPort); };
}

}  // namespace vlm
