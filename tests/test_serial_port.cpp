// The termios serial port on a pseudo-terminal pair (a pseudo-terminal has
// no CTS line: the tests of CTS changes give the port one of their own).
#include "error_reporter.h"
#include "fakes.h"
#include "pty_mixer.h"
#include "serial_port.h"
#include "time_bounds.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

#include <termios.h>

using namespace vlm;
using namespace vlm::test;

namespace {

long openError(int portNumber)
{
    TermiosSerialPort port;
    try {
        port.open(portNumber);
    } catch (const NumberedError& e) {
        return e.number();
    }
    return 0;
}

struct PtyPort : ::testing::Test {
    PtyPort() : env("VELMORAN_COM9", pty.slavePath()) {}
    PtyPair pty;
    ScopedEnv env;
};

using CtsSource = PtyCtsPort::CtsSource;

// A CTS line that the test moves: counted changes, or the level.
struct CtsLine {
    CtsSource source;
    int value = 0;
    void change(int times)
    {
        for (int i = 0; i < times; ++i)
            value = source == CtsSource::Counter ? value + 1 : 1 - value;
    }
};

}  // namespace

TEST(SerialDevicePath, PortNumberOrEnvironment)
{
    EXPECT_EQ(serialDevicePath(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(serialDevicePath(4), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(serialDevicePath(0), QString());
    ScopedEnv env("VELMORAN_COM2", QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(serialDevicePath(2), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(serialDevicePath(3), QStringLiteral("/dev/ttyS2"));
}

TEST_F(PtyPort, RawBytesBothWays)
{
    TermiosSerialPort port;
    port.open(9);
    ASSERT_TRUE(port.isOpen());

    // 19200 baud, 8 data bits, no parity, one stop bit, raw, no flow control.
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.slave(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B19200));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);

    // Bytes a terminal would otherwise translate or act on.
    const Bytes frame{0x88, 0x0A, 0x0D, 0x11, 0x13, 0x03, 0x00, 0x7F, 0xFF, 0x04};
    port.write(frame);
    EXPECT_EQ(pty.read(kEventTimeout), frame);

    EXPECT_EQ(port.bytesAvailable(), 0);
    EXPECT_TRUE(port.readAll().empty());
    pty.write(frame);
    ASSERT_TRUE(port.waitForReadyRead(kEventTimeout));
    EXPECT_EQ(port.bytesAvailable(), static_cast<int>(frame.size()));
    EXPECT_EQ(port.readAll(), frame);
    EXPECT_TRUE(port.readAll().empty());

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_THROW(port.write(frame), NumberedError);
}

TEST_F(PtyPort, WaitingForBytesSleeps)
{
    TermiosSerialPort port;
    port.open(9);

    // Nothing comes: the wait sleeps through most of its length.
    const double wait = 0.4;
    QElapsedTimer wall;
    wall.start();
    double slept = threadSleepSeconds();
    EXPECT_FALSE(port.waitForReadyRead(wait));
    slept = threadSleepSeconds() - slept;
    EXPECT_GE(wall.nsecsElapsed(), 400'000'000);
    EXPECT_GT(slept, wait / 2);

    // A short wait ends at its time-out, not at the next whole second.
    wall.restart();
    EXPECT_FALSE(port.waitForReadyRead(0.1));
    EXPECT_GE(wall.nsecsElapsed(), 100'000'000);
    EXPECT_LT(wall.nsecsElapsed(), 900'000'000);

    // Bytes come after 50 ms: the wait ends then.
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pty.write({0x06});
    });
    wall.restart();
    EXPECT_TRUE(port.waitForReadyRead(kEventTimeout));
    EXPECT_LT(wall.elapsed(), shortOfTimeout(kEventTimeout) * 1000);
    writer.join();
    EXPECT_EQ(port.readAll(), Bytes{0x06});
}

TEST_F(PtyPort, OpenErrors)
{
    TermiosSerialPort holder;
    holder.open(9);
    EXPECT_EQ(openError(9), kPortAlreadyOpen);  // also for root, who passes TIOCEXCL
    holder.close();
    EXPECT_EQ(openError(9), 0);

    EXPECT_EQ(openError(0), kPortInvalid);
    {
        ScopedEnv missing("VELMORAN_COM9", QStringLiteral("/dev/no-such-serial-port"));
        EXPECT_EQ(openError(9), kPortInvalid);
    }
    {
        ScopedEnv notATerminal("VELMORAN_COM9", QStringLiteral("/dev/null"));
        EXPECT_EQ(openError(9), kPortInvalid);
    }
}

TEST_F(PtyPort, TheProbeFindsPortsThatAreThere)
{
    EXPECT_TRUE(serialPortExists(9));

    // A port another holder has open is there, and the probe leaves the
    // holder's line as it was.
    TermiosSerialPort holder;
    holder.open(9);
    EXPECT_TRUE(serialPortExists(9));
    holder.write({0x88, 0x01});
    EXPECT_EQ(pty.read(kEventTimeout), (Bytes{0x88, 0x01}));
    holder.close();

    EXPECT_FALSE(serialPortExists(0));
    for (const char* path : {"/dev/no-such-serial-port", "/dev/null"}) {
        ScopedEnv other("VELMORAN_COM9", QString::fromLatin1(path));
        EXPECT_FALSE(serialPortExists(9)) << path;
    }
}

// Every change of the CTS line is handed over once, also to a receiver that
// waits inside its handling of an earlier change: the changes that come
// meanwhile, and those read together with the one handled, reach the wait.
TEST_F(PtyPort, CtsChangesReachAWaitInsideTheHandlingOfAChange)
{
    struct Case {
        const char* name;
        CtsSource source;
        int first;      // changes before the wait
        int meanwhile;  // changes while the first is handled
    };
    const Case cases[] = {
        {"counted", CtsSource::Counter, 2, 3},
        {"level", CtsSource::Level, 1, 1},  // the level shows one change at a time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtsLine line{c.source};
        PtyCtsPort port(c.source, [&line] { return line.value; });
        port.open(9);
        int delivered = 0;
        double waited = -1.0;
        QObject::connect(&port, &SerialPort::ctsChanged, [&] {
            if (++delivered != 1)
                return;
            line.change(c.meanwhile);
            const int expected = c.first + c.meanwhile;
            waited = pumpUntil([&] { return delivered == expected; }, kEventTimeout);
        });
        line.change(c.first);
        pumpUntil([&] { return waited >= 0.0; }, kEventTimeout);
        EXPECT_LT(waited, shortOfTimeout(kEventTimeout));
        // Each once: nothing more comes.
        pumpUntil([] { return false; }, 0.1);
        EXPECT_EQ(delivered, c.first + c.meanwhile);
    }
}

// Changes that the port has read but not handed over when it closes end with
// it; opened again, it counts from the line as it is then.
TEST_F(PtyPort, CtsChangesNotYetHandedOverEndWithThePort)
{
    CtsLine line{CtsSource::Counter};
    PtyCtsPort port(CtsSource::Counter, [&line] { return line.value; });
    port.open(9);
    int delivered = 0;
    QObject::connect(&port, &SerialPort::ctsChanged, [&] {
        if (++delivered == 1)
            port.close();
    });
    // Each change is handed over soon after it is made: waited for, then a
    // while longer to see that nothing more comes.
    line.change(3);
    pumpUntil([&] { return delivered >= 1; }, kEventTimeout);
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(delivered, 1);
    port.open(9);
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(delivered, 1);
    line.change(1);
    pumpUntil([&] { return delivered >= 2; }, kEventTimeout);
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(delivered, 2);
}
