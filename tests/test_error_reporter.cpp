#include "error_reporter.h"
#include "fakes.h"
#include "full_disk.h"
#include "qt_messages.h"

#include <QFile>

#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace vlm;

TEST(ErrorReporter, AppendsOneLinePerError)
{
    test::TempHome home;
    ErrorReporter err;
    err.setProgram(home.path(), QStringLiteral("velmoran"), QStringLiteral("1.0.38"));
    err.setCompany(QString(), QStringLiteral("Corner Pharmacy"), QStringLiteral("555-0100"));
    err.report(QStringLiteral("clsFormula:saveFormula"), QStringLiteral("disk full\nretry"), QStringLiteral("3021"),
               QStringLiteral("UPDATE Formula SET ..."));
    err.report(QStringLiteral("clsComm:parseID"), std::out_of_range("Subscript out of range"));
    err.report(QStringLiteral("x:y"), NumberedError(8002, QStringLiteral("Invalid port number")));

    const QList<QByteArray> lines = test::readAll(err.logPath()).split('\n');
    ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest after the last newline
    EXPECT_TRUE(lines[3].isEmpty());
    const QList<QByteArray> first = lines[0].split('\t');
    ASSERT_EQ(first.size(), 10);
    EXPECT_EQ(first[1], "velmoran");
    EXPECT_EQ(first[2], "1.0.38");
    EXPECT_EQ(first[3], "clsFormula:saveFormula");
    EXPECT_EQ(first[4], "3021");
    EXPECT_EQ(first[5], "disk full retry");
    EXPECT_EQ(first[6], "clsFormula");
    EXPECT_EQ(first[8], "UPDATE Formula SET ...");
    EXPECT_EQ(first[9], "TFTT");
    EXPECT_TRUE(lines[2].contains("\t8002\tInvalid port number\t"));
    EXPECT_EQ(err.tags(), (QStringList{QStringLiteral("clsFormula:saveFormula"), QStringLiteral("clsComm:parseID"),
                                       QStringLiteral("x:y")}));
}

namespace {

// The entries of a log: each a whole line of ten fields.
QList<QByteArray> entriesOf(const QByteArray& log)
{
    QList<QByteArray> lines = log.split('\n');
    EXPECT_TRUE(lines.takeLast().isEmpty()) << "the log ends inside a line";
    for (const QByteArray& line : lines)
        EXPECT_EQ(line.split('\t').size(), 10) << line.toStdString();
    return lines;
}

}  // namespace

// A full disk loses the entry that did not fit, and nothing the log held
// before; the next entry, once there is room, follows the earlier ones on a
// line of its own, whether no byte or a part of the line could be written.
TEST(ErrorReporter, AFullDiskLosesOnlyTheEntryThatDidNotFit)
{
    for (const long long bytesLeft : {0LL, 1LL, 40LL}) {
        SCOPED_TRACE(bytesLeft);
        test::TempHome home;
        ErrorReporter err;
        err.setProgram(home.path(), QStringLiteral("velmoran"), QStringLiteral("1.0.38"));
        for (int i = 0; i < 3; ++i)
            err.report(QStringLiteral("clsLog:addLog"), QStringLiteral("earlier %1").arg(i));
        const QByteArray earlier = test::readAll(err.logPath());
        ASSERT_EQ(entriesOf(earlier).size(), 3);

        test::QtMessageWatch warnings(
            [](QtMsgType type, const QMessageLogContext&, const QString&) { return type == QtWarningMsg; });
        {
            test::FullDisk disk(home.path(), test::FullDisk::Fault::Write, bytesLeft);
            err.report(QStringLiteral("clsOptions:saveOptions"), QStringLiteral("No space left on device"));
            EXPECT_GT(disk.refusals(), 0);
        }
        EXPECT_EQ(test::readAll(err.logPath()), earlier);
        // Told where a failure of the log can be told: on Qt's message channel.
        EXPECT_EQ(warnings.said().size(), 1);
        EXPECT_TRUE(warnings.said().join(QLatin1Char('\n')).contains(QLatin1String("No space left on device")))
            << warnings.said().join(QLatin1Char('\n')).toStdString();

        err.report(QStringLiteral("clsFormula:saveFormula"), QStringLiteral("after"));
        const QByteArray now = test::readAll(err.logPath());
        EXPECT_TRUE(now.startsWith(earlier));
        const QList<QByteArray> entries = entriesOf(now);
        ASSERT_EQ(entries.size(), 4);
        EXPECT_TRUE(entries[3].contains("\tclsFormula:saveFormula\t0\tafter\t"));
        EXPECT_EQ(err.tags().size(), 5);  // the lost entry is still kept in memory
    }
}

// A writer that ended in the middle of an entry (killed while it appended,
// or between a short write on a full disk and its take-back) leaves a cut
// line; the next writer takes it back to the end of the last whole entry
// before it appends, and the entries before stay byte for byte.
TEST(ErrorReporter, AnEntryLeftCutIsTakenBackByTheNextWriter)
{
    struct Case {
        const char* name;
        int earlier;  // whole entries before the cut one
        qsizetype descriptionSize;
        qsizetype cutAt;  // bytes of the cut entry in the log; -1: all but its line break
    };
    const Case cases[] = {
        {"no byte of it", 2, 10, 0},
        {"its first byte", 2, 10, 1},
        {"inside a field", 2, 10, 40},
        {"all but its line break", 2, 10, -1},
        {"a long entry cut after 5,000 bytes", 2, 9000, 5000},
        {"the log's first entry", 0, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        const QString description(c.descriptionSize, QLatin1Char('x'));
        QByteArray earlier;
        QByteArray cutEntry;
        {
            ErrorReporter first;
            first.setProgram(home.path(), QStringLiteral("VlmCtl"), QStringLiteral("1.0.38"));
            for (int i = 0; i < c.earlier; ++i)
                first.report(QStringLiteral("clsComm:parseID"), QStringLiteral("earlier %1").arg(i));
            earlier = test::readAll(first.logPath());
            first.report(QStringLiteral("clsComm:SendCommand"), description);
            cutEntry = test::readAll(first.logPath()).mid(earlier.size());
        }
        const qsizetype cutAt = c.cutAt < 0 ? cutEntry.size() - 1 : c.cutAt;
        ASSERT_LT(cutAt, cutEntry.size());
        const QString path = home.path() + QStringLiteral("/VlmCtl-errors.log");
        test::writeAll(path, earlier + cutEntry.left(cutAt));

        ErrorReporter next;
        next.setProgram(home.path(), QStringLiteral("VlmCtl"), QStringLiteral("1.0.38"));
        next.report(QStringLiteral("clsComm:logonProgrammer"), QStringLiteral("after"));
        const QByteArray now = test::readAll(path);
        EXPECT_TRUE(now.startsWith(earlier));
        const QList<QByteArray> entries = entriesOf(now);
        ASSERT_EQ(entries.size(), c.earlier + 1);
        EXPECT_TRUE(entries.last().contains("\tVlmCtl\t1.0.38\tclsComm:logonProgrammer\t0\tafter\t"));
    }
}

// A line another writer is still writing (it holds the log) is not taken
// back: after a second the entry is appended without the lock, and what the
// other writer wrote stays.
TEST(ErrorReporter, ALineAnotherWriterIsWritingIsNotTakenBack)
{
    test::TempHome home;
    ErrorReporter err;
    err.setProgram(home.path(), QStringLiteral("velmoran"), QStringLiteral("1.0.38"));
    err.report(QStringLiteral("clsLog:addLog"), QStringLiteral("earlier"));
    const QByteArray partial = "2024-03-01T10:00:00.000\tvelmoran\t1.0";
    const QByteArray before = test::readAll(err.logPath()) + partial;
    test::writeAll(err.logPath(), before);

    const int other = ::open(QFile::encodeName(err.logPath()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    err.report(QStringLiteral("clsFormula:saveFormula"), QStringLiteral("after"));
    ::close(other);
    const QByteArray now = test::readAll(err.logPath());
    EXPECT_TRUE(now.startsWith(before));
    EXPECT_TRUE(now.endsWith("\tclsFormula:saveFormula\t0\tafter\tclsFormula\t0\t\tTFTT\n")) << now.toStdString();
}
