#include "error_reporter.h"
#include "fakes.h"
#include "full_disk.h"
#include "qt_messages.h"

#include <stdexcept>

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

// A line left cut in the log (the program ended in the middle of writing
// it) does not swallow the next entry.
TEST(ErrorReporter, TheNextEntryStartsOnALineOfItsOwn)
{
    test::TempHome home;
    ErrorReporter err;
    err.setProgram(home.path(), QStringLiteral("VlmCtl"), QStringLiteral("1.0.38"));
    err.report(QStringLiteral("clsComm:parseID"), QStringLiteral("earlier"));
    const QByteArray cut = test::readAll(err.logPath()) + "2024-03-01T10:00:00.000\tVlmCtl\t1.0";
    test::writeAll(err.logPath(), cut);

    err.report(QStringLiteral("clsComm:SendCommand"), QStringLiteral("after"));
    const QList<QByteArray> lines = test::readAll(err.logPath()).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], "2024-03-01T10:00:00.000\tVlmCtl\t1.0");
    EXPECT_TRUE(lines[2].contains("\tVlmCtl\t1.0.38\tclsComm:SendCommand\t0\tafter\t"));
    EXPECT_TRUE(lines[3].isEmpty());
}
