// The service-mode Debug tab: single commands to the mixer with the debug
// flag, the two Escapes, and the run log.
#include "control_fixture.h"

#include "xml_file.h"

#include <QFile>
#include <QTest>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

QPushButton* debugButton(const ctlVelmoran& panel, const char* name)
{
    auto* b = panel.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

}  // namespace

TEST_F(ControlFixture, TheDebugButtonsSendOneCommandEach)
{
    init();
    const struct {
        const char* button;
        const char* caption;
        int command;
    } cases[] = {{"cmdMinus", "Minus", cMinus},
                 {"cmdBreak", "Escape", cEsc},
                 {"cmdInterrupt", "Interrupt Mix", cInteruptMix},
                 {"cmdCurrentMix", "Current Mix", cGetCurrMix},
                 {"cmdDataSet1", "Data Set 1", cGetDataSet1},
                 {"cmdDataSet2", "Data Set 2", cGetDataSet2},
                 {"cmdMotorStatus", "Motor Status", cMotorStatus},
                 {"cmdStatus1", "Status 1", cStatus},
                 {"cmdStatus2", "Status 2", cStatus2}};
    for (const bool on : {false, true}) {
        if (on) {
            ASSERT_TRUE(powerOn());
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << on << " " << c.button);
            QPushButton* b = debugButton(panel, c.button);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->text(), QString::fromLatin1(c.caption));
            mark();
            QTest::mouseClick(b, Qt::LeftButton);
            const std::vector<int> sent = sentSinceMark();
            if (on) {
                ASSERT_FALSE(sent.empty());
                EXPECT_EQ(sent.front(), c.command);
            } else {
                EXPECT_TRUE(sent.empty());
            }
        }
    }
    // The run log holds the status reply, marked as a debug request.
    const pugi::xml_document& run = panel.device()->link()->dialogueLog().runDoc();
    const pugi::xpath_node_set records = run.select_nodes("//Status1/*[@Debug='True']");
    EXPECT_EQ(records.size(), 1u);
}

// The tab's Minus is the technician's: on every screen a mix passes (the
// key table keeps the user's "-" off on each) it sends Minus, past the key
// table as the tab's other commands go, and the panel stays where the mixer
// is; the mix goes on to its end, reported once.
TEST_F(ControlFixture, TheTabsMinusSendsMinusWhereTheUsersKeyDoesNot)
{
    init();
    ASSERT_TRUE(powerOn());
    QPushButton* minus = debugButton(panel, "cmdMinus");
    ASSERT_NE(minus, nullptr);
    std::vector<int> pressedOn;
    auto pressBoth = [&] {
        const std::int16_t shown = screen();
        SCOPED_TRACE(testing::Message() << "screen " << shown);
        EXPECT_TRUE(minus->isEnabled());
        mark();
        QTest::keyClick(panel.tabFormula, Qt::Key_Minus);
        EXPECT_TRUE(sentSinceMark().empty());
        QTest::mouseClick(minus, Qt::LeftButton);
        const std::vector<int> sent = sentSinceMark();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), cMinus);
        EXPECT_EQ(screen(), shown);
        pressedOn.push_back(shown);
    };
    int mixes = 0;
    QObject::connect(&panel, &ctlVelmoran::mixDone, [&] {
        ++mixes;
        pressBoth();
        panel.pressOK();  // the log-initials dialog's OK
    });

    pressBoth();
    panel.setFormulabyXML(formulaXml(3, 5, 100));
    panel.pressOK();
    ASSERT_EQ(screen(), sMount);
    pressBoth();
    panel.pressOK();
    world.runUntil([this] { return screen() == sMainMix; }, 120.0);
    pressBoth();
    world.runUntil([&] { return mixes > 0 && screen() == sStartUp; }, 1200.0);
    world.runUntil([] { return false; }, 10.0);
    EXPECT_EQ(mixes, 1);
    EXPECT_EQ(pressedOn, (std::vector<int>{sStartUp, sMount, sMainMix, sMixingData}));
    EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Idle);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ControlFixture, SaveWritesTheRunLogAndNewEmptiesIt)
{
    init();
    ASSERT_TRUE(powerOn());
    QTest::mouseClick(debugButton(panel, "cmdStatus1"), Qt::LeftButton);
    const QString path = home.file(QStringLiteral("rundoc.xml"));
    auto records = [&] {
        pugi::xml_document doc;
        loadXmlFile(doc, path);
        return doc.select_nodes("/DebugVelmoran/*/*").size();
    };
    QTest::mouseClick(debugButton(panel, "cmdSaveXML"), Qt::LeftButton);
    const std::size_t first = records();
    EXPECT_GE(first, 1u);
    QTest::mouseClick(debugButton(panel, "cmdStatus1"), Qt::LeftButton);
    QTest::mouseClick(debugButton(panel, "cmdSaveXML"), Qt::LeftButton);
    EXPECT_GT(records(), first);

    QTest::mouseClick(debugButton(panel, "cmdCreateNew"), Qt::LeftButton);
    QTest::mouseClick(debugButton(panel, "cmdSaveXML"), Qt::LeftButton);
    EXPECT_EQ(records(), 0u);
    pugi::xml_document doc;
    loadXmlFile(doc, path);
    EXPECT_EQ(doc.select_nodes("/DebugVelmoran/*").size(), 7u);
    QTest::mouseClick(debugButton(panel, "cmdDebugCheckPoint"), Qt::LeftButton);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

// While the mixer moves to its start position (after the pregrind), the
// tab's plain Escape goes out at once and the panel's Escape waits for the
// move's wait to end.
class TwoEscapes : public ControlFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoEscapes, OnTheWayToTheStartPosition)
{
    const bool deferred = GetParam();
    init();
    startMix(5, 2, 20);  // a preset with a pregrind
    panel.pressOK();
    world.runUntil([this] { return screen() == sPreGrindReady; }, 120.0);
    ASSERT_EQ(screen(), sPreGrindReady);

    bool pressed = false;
    std::vector<int> sentAtOnce;
    world.pump.onPump = [&] {
        if (pressed || screen() != sStartPosition)
            return;
        pressed = true;
        mark();
        QTest::mouseClick(debugButton(panel, deferred ? "cmdEsc" : "cmdBreak"), Qt::LeftButton);
        sentAtOnce = sentSinceMark();
    };
    mark();
    panel.pressOK();
    world.pump.onPump = nullptr;
    ASSERT_TRUE(pressed);
    if (deferred) {
        EXPECT_TRUE(sentAtOnce.empty());
        ASSERT_FALSE(sentSinceMark().empty());
        EXPECT_EQ(sentSinceMark().front(), cEsc);
        EXPECT_EQ(screen(), sBreakMotor);
    } else {
        ASSERT_FALSE(sentAtOnce.empty());
        EXPECT_EQ(sentAtOnce.front(), cEsc);
    }
    EXPECT_EQ(panel.state().g_StopWait, 0);
    EXPECT_TRUE(messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Panel, TwoEscapes, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "escape_deferred" : "escape_at_once");
});
