#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vlm {

// Error numbers of the serial port, thrown as NumberedError.
enum SerialPortErrorNumber : long {
    kPortInvalid = 8002,          // the port number names no serial device
    kPortAlreadyOpen = 8005,      // another program (or another port object) has it open
    kPortCannotOpen = 8012,       // the device exists but cannot be opened (permissions, ...)
    kPortCannotConfigure = 8015,  // the line settings cannot be applied
    kPortNotOpen = 8018,          // I/O on a closed port
    kPortIoError = 8020,          // the device failed while reading or writing (unplugged)
};

// The serial port to the mixer: raw bytes in both directions at 19200 baud,
// 8 data bits, no parity, 1 stop bit, no flow control (the mixer uses CTS as
// a signal of its own, not as a handshake).
//
// ctsChanged() is emitted once for every change of the CTS line, in order,
// each change from a queued call of its own: never from inside one of the
// port's own methods, nor from inside the handling of an earlier change.  So
// a receiver that waits inside its handler, letting events run, receives the
// changes that come meanwhile.  Changes not yet delivered when the port is
// closed are dropped.  Arriving data raises no notification at all.
class SerialPort : public QObject {
    Q_OBJECT
public:
    using Bytes = std::vector<std::uint8_t>;

    ~SerialPort() override = default;

    // Opens port number `portNumber` (1 and up).  Throws NumberedError with a
    // number of SerialPortErrorNumber when it cannot.
    virtual void open(int portNumber) = 0;
    virtual bool isOpen() const = 0;
    // Closes the port; closing a closed port does nothing.
    virtual void close() = 0;
    // Writes the whole frame; throws NumberedError when the port fails.
    virtual void write(const Bytes& data) = 0;
    // Number of received bytes waiting to be read.
    virtual int bytesAvailable() = 0;
    // Reads and returns every waiting byte (possibly none).
    virtual Bytes readAll() = 0;
    // Sleeps until bytes are waiting or `seconds` have passed, without
    // processing any event; returns whether bytes are waiting.
    virtual bool waitForReadyRead(double seconds) = 0;

signals:
    void ctsChanged();

protected:
    // Hands `changes` new changes of the CTS line to ctsChanged(), one queued
    // call each.
    void postCtsChanges(int changes);
    // Drops the changes posted but not yet delivered; a port calls it when it
    // closes.
    void dropCtsChanges() { ++m_ctsGeneration; }

private:
    std::uint64_t m_ctsGeneration = 0;
};

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

// Path of the device behind port number `portNumber`: the value of the
// environment variable VELMORAN_COM<portNumber> when it is set (a USB
// adapter, a pseudo-terminal), else /dev/ttyS<portNumber - 1>.  Empty for a
// number below 1.
QString serialDevicePath(int portNumber);

// Whether port number `portNumber` names a serial device that is there: the
// device of serialDevicePath() is opened for a moment (without waiting for a
// carrier, without locking it) and closed at once.  A device that another
// program holds, or that this user may not open, is there; a path that names
// nothing, something that is not a terminal, or a serial driver's slot
// without a UART behind it is not.  Never throws.
bool serialPortExists(int portNumber);

// The serial port on Linux: termios in raw mode, an exclusive open (TIOCEXCL
// and an flock, so a second opener gets kPortAlreadyOpen), and CTS changes
// counted by the kernel (TIOCGICOUNT) and read from a short timer; where the
// driver keeps no counters the CTS level (TIOCMGET) is compared instead.  The
// timer only reads the line and posts what changed: Qt does not run a
// timer's timeout again while that timeout is still being handled, so
// changes emitted from it would never reach a wait inside their handling.
class TermiosSerialPort : public SerialPort {
    Q_OBJECT
public:
    TermiosSerialPort();
    ~TermiosSerialPort() override;

    void open(int portNumber) override;
    bool isOpen() const override { return m_fd >= 0; }
    void close() override;
    void write(const Bytes& data) override;
    int bytesAvailable() override;
    Bytes readAll() override;
    bool waitForReadyRead(double seconds) override;

    QString devicePath() const { return m_path; }

    // How often the CTS line is looked at.
    static constexpr int kCtsPollMs = 10;

protected:
    // Where the CTS line is read: the count of its changes the kernel keeps,
    // or its level.
    enum class CtsSource { None, Counter, Level };
    // Reads the open port's CTS line from `source` into `value` (the count,
    // or 1 and 0 for the level); false when the driver cannot tell.  A port
    // on a line without CTS (a pseudo-terminal) can be given one here.
    virtual bool readCts(CtsSource source, int& value);

private:
    void pollCts();
    [[noreturn]] void failIo(const char* what);

    int m_fd = -1;
    QString m_path;
    QTimer m_ctsTimer;
    CtsSource m_ctsSource = CtsSource::None;
    int m_lastCts = 0;  // the count or the level last read
};

// A factory that makes a new TermiosSerialPort each time.
SerialPortFactory termiosPortFactory();

}  // namespace vlm
