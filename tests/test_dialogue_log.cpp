#include "clock.h"
#include "dialogue_log.h"
#include "error_reporter.h"
#include "fakes.h"
#include "xml_file.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::ctl;

namespace {

struct LogFixture : ::testing::Test {
    LogFixture() : clock(45296.25)
    {
        state.g_Err = &err;
        state.clock = &clock;
        state.folder = home.path();
        state.fillNameTables();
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

QString raw(const pugi::xml_document& doc)
{
    return QString::fromUtf8(xmlToBytes(doc, false, false));
}

} // namespace

TEST(BitString, LeastSignificantBitFirst)
{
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
    log.DecodeBuffer({0xA1, 0xA1}, true, false, view);
    // A reply collected in three reads: one record per read, each with the
    // whole buffer so far.
    for (const Bytes& read : {Bytes{0x06}, Bytes{0xA1}, Bytes{0x14, 0xB5}}) {
        buffer.insert(buffer.end(), read.begin(), read.end());
        log.DecodeBuffer(buffer, false, false, view);
    }
    const QString timer = QStringLiteral("45296.25");
    const QString expected = QStringLiteral(
        "<VelmoranCommands>"
        "<Send Command=\"A1 A1 \" Status=\"enMixing\" Screen=\"sMainMix\" Timer=\"%1\"/>"
        "<Receive Response=\"06 \" Bits=\"BEMPTY\" Status=\"enMixing\" Screen=\"sMainMix\" Timer=\"%1\"/>"
        "<Receive Response=\"06 A1 \" Bits=\"BEMPTY\" Status=\"enMixing\" Screen=\"sMainMix\" Timer=\"%1\"/>"
        "<Receive Response=\"06 A1 14 B5 \" Bits=\"B00101000\" Status=\"enMixing\" Screen=\"sMainMix\" "
        "Timer=\"%1\"/>"
        "</VelmoranCommands>").arg(timer);
    EXPECT_EQ(raw(log.commandDoc()), expected);
    // The command log is on disk after every record.
    pugi::xml_document onDisk;
    ASSERT_TRUE(loadXmlFile(onDisk, home.file("commanddoc.xml")));
    EXPECT_EQ(raw(onDisk), expected);

    const QString run = raw(log.runDoc());
    EXPECT_TRUE(run.contains(QStringLiteral(
        "<Status1><Response Value=\"06 \" Bits=\"BEMPTY\" Status=\"enMixing\" Screen=\"sMainMix\" Timer=\"%1\" "
        "Debug=\"False\"/>").arg(timer)))
        << run.toStdString();
    EXPECT_EQ(run.count(QStringLiteral("<Response ")), 3);
}

TEST_F(LogFixture, RunLogSectionsByCommand)
{
    DialogueLog log(state);
    const Bytes reply{0, 0x90, 0x04, 0x94};
    const std::int32_t commands[] = {cGetCurrMix, cStatus2, cMotorStatus, cGetDataSet1,
                                     cGetDataSet2, cGetProgram, cOK, cReadLastID};
    for (std::int32_t cmd : commands)
        log.DecodeBuffer(reply, false, true, ExchangeView{cmd, enMount, &reply});
    log.SaveXML();
    const QString run = runFile();
    for (const char* section : {"CurrentMix", "Status2", "MotorStatus", "DataSet1", "DataSet2", "GetProgram"})
        EXPECT_TRUE(run.contains(QStringLiteral("<%1>").arg(QLatin1String(section)))) << section;
    EXPECT_EQ(run.count(QStringLiteral("<Response ")), 6);  // cOK and cReadLastID make no run record
    EXPECT_EQ(run.count(QStringLiteral("Bits=\"B00100000\"")), 3);  // Status2, MotorStatus, DataSet1
    EXPECT_EQ(run.count(QStringLiteral("Debug=\"True\"")), 6);
    EXPECT_EQ(commandFile().count(QStringLiteral("<Receive ")), 8);
}

TEST_F(LogFixture, FreshLogsAndServiceModeOff)
{
    {
        DialogueLog log(state);
        log.SaveXML();
        EXPECT_EQ(runFile().simplified().remove(QLatin1Char(' ')),
                  QStringLiteral("<DebugVelmoran><CurrentMix/><Status1/><Status2/><MotorStatus/><DataSet1/>"
                                 "<DataSet2/><GetProgram/></DebugVelmoran>"));
        EXPECT_FALSE(runFile().startsWith(QStringLiteral("<?xml")));
    }
    state.g_Admin = false;
    DialogueLog log(state);
    Bytes buffer{0, 0x10, 0x10};
    log.DecodeBuffer(buffer, true, false, ExchangeView{cStatus, enMixing, &buffer});
    log.DecodeBuffer(buffer, false, false, ExchangeView{cStatus, enMixing, &buffer});
    log.SaveCommandDoc();
    EXPECT_EQ(commandFile().trimmed(), QStringLiteral("<VelmoranCommands />"));
    EXPECT_EQ(raw(log.runDoc()).count(QStringLiteral("Response")), 0);
}

TEST_F(LogFixture, RecordsOutsideTheNameTablesAreReportedNotAppended)
{
    DialogueLog log(state);
    Bytes buffer{0, 1, 1};
    log.DecodeBuffer(buffer, false, false, ExchangeView{cStatus, 99, &buffer});
    state.m_intCurrScreen = 40;
    log.DecodeBuffer(buffer, true, false, ExchangeView{cStatus, enMixing, &buffer});
    EXPECT_EQ(raw(log.commandDoc()), QStringLiteral("<VelmoranCommands/>"));
    EXPECT_EQ(raw(log.runDoc()).count(QStringLiteral("Response")), 0);
    EXPECT_EQ(err.tags(), (QStringList{QStringLiteral("clsComm:UpdateRunDoc"), QStringLiteral("clsComm:UpdateCommandDoc"),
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
