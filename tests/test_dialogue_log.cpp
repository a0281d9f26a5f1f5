/*
 * Drives the dialogue log, which records exchanges with the mixer in two XML documents. The
 * command log holds every send and receive and is kept on disk after each record. The run log is
 * sorted into sections by command and written by SaveXML. LogFixture gives the log a control state
 * with a fixed clock, a temporary folder and filled name tables, and the tests feed DecodeBuffer a
 * buffer, a send flag, a debug flag and an ExchangeView. Later tests check that records are
 * appended to the file instead of rewriting it, and that a whole session writes the same file as a
 * stored copy.
 */
#include "clock.h"
#include "comm_fixture.h"
#include "dialogue_log.h"
#include "error_reporter.h"
#include "fakes.h"
#include "mix_program.h"
#include "xml_file.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vlm;
using namespace vlm::ctl;

namespace {

struct LogFixture : ::testing::Test {
    // Every Timer attribute is this clock's reading, so the expected text is exact.
    LogFixture() : clock(45296.25)
    {
        state.g_Err = &err;
        state.clock = &clock;
        state.folder = home.path();
        // Status and screen names in records come from these tables. Values outside them are
        // reported and not written.
        state.fillNameTables();
        // With g_Admin true, service mode is on. With it false, no records are made.
        state.g_Admin = true;
        state.m_intCurrScreen = 7;  // sMainMix
    }

    QString commandFile() const { return QString::fromUtf8(test::readAll(home.file("commanddoc.xml"))); }
    QString runFile() const { return QString::fromUtf8(test::readAll(home.file("rundoc.xml"))); }

    test::TempHome home;
    ErrorReporter err;
    ManualClock clock;
    ControlState state;
};

// Serializes with no declaration and no indentation, so documents compare as one line of text.
QString raw(const pugi::xml_document& doc)
{
    return QString::fromUtf8(xmlToBytes(doc, false, false));
}

}  // namespace

TEST(BitString, LeastSignificantBitFirst)
{
    // Bit 0 comes first: 5 sets bits 0 and 2, so it gives "10100000".
    const std::pair<int, const char*> cases[] = {
        {0, "00000000"}, {1, "10000000"}, {5, "10100000"}, {0x80, "00000001"}, {0xFF, "11111111"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(DialogueLog::BitString(value), QString::fromLatin1(text));
}

TEST_F(LogFixture, SendAndReceiveRecordsInTimeOrder)
{
    DialogueLog log(state);
    Bytes buffer;
    ExchangeView view{cStatus, enMixing, &buffer};
    // A send records the command bytes in hex, each followed by a space.
    log.DecodeBuffer({0xA1, 0xA1}, true, false, view);
    // A reply collected in three reads: one record per read, each with the
    // whole buffer so far.
    for (const Bytes& read : {Bytes{0x06}, Bytes{0xA1}, Bytes{0x14, 0xB5}}) {
        buffer.insert(buffer.end(), read.begin(), read.end());
        // Each read adds a Receive that holds the whole buffer so far.
        log.DecodeBuffer(buffer, false, false, view);
    }
    const QString timer = QStringLiteral("45296.25");
    // Bits is BEMPTY for the one-byte and two-byte buffers. For the full reply it is the third
    // byte, 0x14, least significant bit first.
    const QString expected =
        QStringLiteral(
            "<VelmoranCommands>"
            "<Send Command=\"A1 A1 \" Status=\"enMixing\" Screen=\"sMainMix\" Timer=\"%1\"/>"
            "<Receive Response=\"06 \" Bits=\"BEMPTY\" Status=\"enMixing\" Screen=\"sMainMix\" Timer=\"%1\"/>"
            "<Receive Response=\"06 A1 \" Bits=\"BEMPTY\" Status=\"enMixing\" Screen=\"sMainMix\" Timer=\"%1\"/>"
            "<Receive Response=\"06 A1 14 B5 \" Bits=\"B00101000\" Status=\"enMixing\" Screen=\"sMainMix\" "
            "Timer=\"%1\"/>"
            "</VelmoranCommands>")
            .arg(timer);
    EXPECT_EQ(raw(log.commandDoc()), expected);
    // The command log is on disk after every record.
    pugi::xml_document onDisk;
    ASSERT_TRUE(loadXmlFile(onDisk, home.file("commanddoc.xml")));
    EXPECT_EQ(raw(onDisk), expected);

    const QString run = raw(log.runDoc());
    // Only the receives reach the run log, under Status1 for cStatus. Debug is False because the
    // third argument was false.
    EXPECT_TRUE(run.contains(
        QStringLiteral(
            "<Status1><Response Value=\"06 \" Bits=\"BEMPTY\" Status=\"enMixing\" Screen=\"sMainMix\" Timer=\"%1\" "
            "Debug=\"False\"/>")
            .arg(timer)))
        << run.toStdString();
    EXPECT_EQ(run.count(QStringLiteral("<Response ")), 3);
}

TEST_F(LogFixture, RunLogSectionsByCommand)
{
    DialogueLog log(state);
    const Bytes reply{0, 0x90, 0x04, 0x94};
    const std::int32_t commands[] = {cGetCurrMix,  cStatus2,    cMotorStatus, cGetDataSet1,
                                     cGetDataSet2, cGetProgram, cOK,          cReadLastID};
    // The same reply is logged as a debug receive for each command. Its third byte, 0x04, gives
    // B00100000.
    for (std::int32_t cmd : commands)
        log.DecodeBuffer(reply, false, true, ExchangeView{cmd, enMount, &reply});
    log.SaveXML();
    const QString run = runFile();
    for (const char* section : {"CurrentMix", "Status2", "MotorStatus", "DataSet1", "DataSet2", "GetProgram"})
        EXPECT_TRUE(run.contains(QStringLiteral("<%1>").arg(QLatin1String(section)))) << section;
    EXPECT_EQ(run.count(QStringLiteral("<Response ")), 6);          // cOK and cReadLastID make no run record
    EXPECT_EQ(run.count(QStringLiteral("Bits=\"B00100000\"")), 3);  // Status2, MotorStatus, DataSet1
    EXPECT_EQ(run.count(QStringLiteral("Debug=\"True\"")), 6);
    // The command log still gets all eight receives, including cOK and cReadLastID.
    EXPECT_EQ(commandFile().count(QStringLiteral("<Receive ")), 8);
}

TEST_F(LogFixture, FreshLogsAndServiceModeOff)
{
    {
        DialogueLog log(state);
        log.SaveXML();
        // A fresh run log has one empty section per command. Spaces are stripped so that only the
        // structure is compared.
        EXPECT_EQ(runFile().simplified().remove(QLatin1Char(' ')),
                  QStringLiteral("<DebugVelmoran><CurrentMix/><Status1/><Status2/><MotorStatus/><DataSet1/>"
                                 "<DataSet2/><GetProgram/></DebugVelmoran>"));
        EXPECT_FALSE(runFile().startsWith(QStringLiteral("<?xml")));
    }
    state.g_Admin = false;
    DialogueLog log(state);
    Bytes buffer{0, 0x10, 0x10};
    log.DecodeBuffer(buffer, true, false, ExchangeView{cStatus, enMixing, &buffer});
    // With service mode off, neither the send nor the receive is recorded.
    log.DecodeBuffer(buffer, false, false, ExchangeView{cStatus, enMixing, &buffer});
    log.SaveCommandDoc();
    EXPECT_EQ(commandFile().trimmed(), QStringLiteral("<VelmoranCommands />"));
    EXPECT_EQ(raw(log.runDoc()).count(QStringLiteral("Response")), 0);
}

TEST_F(LogFixture, RecordsOutsideTheNameTablesAreReportedNotAppended)
{
    DialogueLog log(state);
    Bytes buffer{0, 1, 1};
    // Status 99 has no name, so this receive is reported for both documents and added to neither.
    log.DecodeBuffer(buffer, false, false, ExchangeView{cStatus, 99, &buffer});
    // Screen 40 has no name, so the next send is reported once, for the command log.
    state.m_intCurrScreen = 40;
    log.DecodeBuffer(buffer, true, false, ExchangeView{cStatus, enMixing, &buffer});
    EXPECT_EQ(raw(log.commandDoc()), QStringLiteral("<VelmoranCommands/>"));
    EXPECT_EQ(raw(log.runDoc()).count(QStringLiteral("Response")), 0);
    EXPECT_EQ(err.tags(),
              (QStringList{QStringLiteral("clsComm:UpdateRunDoc"), QStringLiteral("clsComm:UpdateCommandDoc"),
                           QStringLiteral("clsComm:UpdateCommandDoc")}));
}

TEST_F(LogFixture, SavesReplaceTheFileWhole)
{
    test::writeAll(home.file("commanddoc.xml"), QByteArray(5000, 'x'));
    DialogueLog log(state);
    log.SaveCommandDoc();
    EXPECT_EQ(commandFile().trimmed(), QStringLiteral("<VelmoranCommands />"));
    // No temporary files are left behind.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("commanddoc.xml")});
}

// A record costs the same however long the log: it is added to the file,
// which is never written again as a whole while it stays as the log left
// it; a file changed, removed or unwritable meanwhile is written whole again.
TEST_F(LogFixture, RecordsAreAddedToTheFileNotRewritten)
{
    DialogueLog log(state);
    const Bytes frame{0xA2, 0xA2};
    const ExchangeView view{cStatus2, enMixing, &frame};
    const QString path = home.file("commanddoc.xml");
    // The inode stays the same while records are appended in place and changes when the file is
    // replaced. A failed stat gives 0.
    auto inode = [&path] {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    };
    // True when the file holds exactly the serialized command log.
    auto inStep = [&] { return test::readAll(path) == xmlToBytes(log.commandDoc()); };

    log.DecodeBuffer(frame, true, false, view);
    const auto file = inode();
    for (int i = 0; i < 500; ++i)
        log.DecodeBuffer(frame, i % 2 == 0, false, view);
    EXPECT_EQ(inode(), file) << "the file was written whole again";
    EXPECT_TRUE(inStep());

    struct Case {
        const char* name;
        std::function<void()> change;
        bool unwritable;
    };
    // Each change puts the file out of step with the log, so the next record must write it whole.
    // After that, appending resumes.
    const Case cases[] = {
        {"removed", [&] { QFile::remove(path); }, false},
        {"cut short", [&] { test::writeAll(path, test::readAll(path).left(300)); }, false},
        {"replaced by a shorter log", [&] { test::writeAll(path, "<VelmoranCommands />\n"); }, false},
        {"replaced by a folder",
         [&] {
             QFile::remove(path);
             // A folder at the path makes the file unwritable. The record stays in the log and the
             // save is reported. Once the folder is gone, the next record writes the file whole.
             QDir().mkdir(path);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const qsizetype reports = err.tags().size();
        log.DecodeBuffer(frame, true, false, view);
        if (c.unwritable) {
            EXPECT_EQ(err.tags().mid(reports), QStringList{QStringLiteral("clsComm:SaveCommandDoc")});
            QDir().rmdir(path);
            log.DecodeBuffer(frame, false, false, view);
        }
        EXPECT_TRUE(inStep());
        // And from there on records are added again.
        const auto again = inode();
        log.DecodeBuffer(frame, true, false, view);
        EXPECT_EQ(inode(), again);
        EXPECT_TRUE(inStep());
    }
    pugi::xml_document onDisk;
    ASSERT_TRUE(loadXmlFile(onDisk, path));
    // The count is the first record, the 500 from the loop, two for each case, and one more from
    // the folder case.
    EXPECT_EQ(std::distance(onDisk.document_element().begin(), onDisk.document_element().end()), 1 + 500 + 2 * 4 + 1);
}

namespace {

using CommandLogSession = test::CommFixture;

}  // namespace

// A session with the mixer in service mode writes the command log that the
// log wrote when every record rewrote the file (captured then), and the file
// holds every record after every exchange.
TEST_F(CommandLogSession, WritesTheSameFileAsEver)
{
    using test::Fault;
    // Service mode is on, so every exchange is recorded.
    state.g_Admin = true;
    comm->setQuietGap(0.0);  // the times written do not hang on the gap
    // The steps inject split replies, a stale reply and a bad checksum, and change status, screen
    // and time, so the log gets varied records.
    const std::function<void()> steps[] = {
        [&] { EXPECT_TRUE(start()); },
        [&] {
            sim.addFault(Fault::Split, cStatus, 1);
            comm->setStatus(enMixing);
            EXPECT_TRUE(comm->SendCommand(cStatus));
        },
        [&] { EXPECT_TRUE(comm->SendCommand(cStatus2)); },
        [&] {
            EXPECT_TRUE(comm->SendCommand(cSelectPreSet, 0, Bytes{0, 4, 15}));
        },
        [&] {
            EXPECT_TRUE(comm->SendCommand(cSetProgram, 0, encodeProgram(2, 1, {{25, 50, 30, 0}})));
        },
        [&] { EXPECT_TRUE(comm->SendCommand(cGetProgram)); },
        [&] {
            sim.addFault(Fault::Split, cReadLastID, 1);
            EXPECT_TRUE(comm->SendCommand(cReadLastID, 0, nullptr, 1));
        },
        [&] {
            sim.addFault(Fault::Stale, cMotorStatus, 1);
            comm->setStatus(enMount);
            EXPECT_TRUE(comm->SendCommand(cMotorStatus));
            // Advancing the clock changes the Timer of later records.
            clock.advance(0.1);
        },
        [&] {
            sim.addFault(Fault::BadChecksum, cStatus2, 1);
            // The bad checksum makes SendCommand fail, and the file must still match the log
            // afterwards.
            EXPECT_FALSE(comm->SendCommand(cStatus2));
        },
        [&] {
            state.m_intCurrScreen = 7;
            EXPECT_TRUE(comm->SendCommand(cGetDataSet1));
        },
        [&] { comm->release(); },
    };
    const QString path = home.file("commanddoc.xml");
    for (const auto& step : steps) {
        step();
        // The file must equal the log in memory after every step, not only at the end.
        EXPECT_EQ(test::readAll(path), xmlToBytes(comm->dialogueLog().commandDoc()));
    }
    const QByteArray before = test::readAll(QStringLiteral(TEST_DATA_DIR "/commanddoc-session.xml"));
    ASSERT_FALSE(before.isEmpty());
    // The final file must match the stored copy exactly.
    EXPECT_EQ(QString::fromUtf8(test::readAll(path)), QString::fromUtf8(before));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();
}
