// The Custom Mix tab: adding, deleting and dragging steps, and the CustomMix
// document it shows and makes.
#include "step_editor.h"

#include "error_reporter.h"
#include "fakes.h"
#include "mix_times.h"
#include "step_drag.h"
#include "typed_up_downs.h"
#include "xml_file.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

// Fixture for one shown StepEditor. The editor shares its ControlState through sharedState, so the
// error reporter, prompter and time table set on that state in the constructor reach the editor
// without rebuilding it.
class StepEditorTest : public ::testing::Test {
protected:
    // The editor is built in the member initialisers before this body runs. The assignments below
    // still reach it because it holds the same ControlState.
    StepEditorTest()
    {
        state.g_Err = &err;
        state.prompter = &prompter;
        // Fills g_TimeIndexs, the table that turns a time code into its label text and that
        // timeText reads.
        BuildTimeIndexs(state);
        // Shown at a fixed size so the rows have real rectangles, which the mouse clicks and drags
        // below aim at.
        editor.resize(372, 210);
        editor.show();
    }

    // The step up-downs, then Add.
    void add(int lift, int speed, int time, int cycles)
    {
        // The up-downs hold codes, and Add takes the labels' texts. Lift code 50 becomes 1200
        // (×24) and speed code 100 becomes 1200 (×12).
        editor.updCustRPM->setValue(lift);
        editor.updCustSpeed->setValue(speed);
        editor.updCustTime->setValue(time);
        editor.updCustCycles->setValue(cycles);
        QTest::mouseClick(editor.cmdAddMix, Qt::LeftButton);
    }

    // Rows as "lift/mix/time/cycles".
    QStringList rows() const
    {
        QStringList out;
        // Each top-level item becomes its four column texts joined by '/', so add(50, 100, 0, 3)
        // reads back as "1200/1200/00:00:00/3".
        for (int i = 0; i < editor.lstCustom->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = editor.lstCustom->topLevelItem(i);
            out << QStringList{row->text(0), row->text(1), row->text(2), row->text(3)}.join(QLatin1Char('/'));
        }
        return out;
    }

    // Three steps told apart by their cycles 1, 2 and 3.
    void threeSteps()
    {
        // Time 0 with nonzero cycles is a valid step, so all three are added and only their cycles
        // differ.
        for (int cycles = 1; cycles <= 3; ++cycles)
            add(50, 100, 0, cycles);
    }
    // Field 3, the cycles, names each step, so the list shows the row order after a drag.
    QStringList cyclesOrder() const
    {
        QStringList out;
        for (const QString& row : rows())
            out << row.section(QLatin1Char('/'), 3);
        return out;
    }

    // A drag with the mouse from row `from` to row `to` (-1: below the last
    // row).
    void drag(int from, int to) { dragStep(*editor.lstCustom, from, to); }
    // Drops at a point without first pressing on a row, so no drag of a row began.
    void dropAt(const QPoint& target) { dropStepAt(*editor.lstCustom, target); }

    // The mix-time table's text of a code.
    std::function<QString(int)> timeText()
    {
        // Looks the code up directly in the table that BuildTimeIndexs filled.
        return [this](int code) { return state.g_TimeIndexs[static_cast<std::size_t>(code)]; };
    }

    TempHome home;
    ErrorReporter err;
    ScriptedPrompter prompter;
    // The state is declared before editor so it exists when editor is built. Members are destroyed
    // in reverse order, so the editor goes first.
    std::shared_ptr<ControlState> sharedState = std::make_shared<ControlState>();
    ControlState& state = *sharedState;
    StepEditor editor{sharedState};
};

}  // namespace

TEST_F(StepEditorTest, TheLabelsShowWhatTheUpDownsMean)
{
    EXPECT_EQ(editor.lblCustRPM->text(), QStringLiteral("1200"));
    EXPECT_EQ(editor.lblCustSpeed->text(), QStringLiteral("1200"));
    EXPECT_EQ(editor.lblCustTime->text(), QStringLiteral("00:00:00"));
    QTest::keyClick(editor.updCustRPM, Qt::Key_Up);
    QTest::keyClick(editor.updCustSpeed, Qt::Key_Down);
    // Code 166 reads "00:10:00" in the time table.
    editor.updCustTime->setValue(166);
    editor.updCustCycles->setValue(7);
    editor.updPreGrind->setValue(3);
    // One Up on the lift adds 24 (51 × 24 = 1224). One Down on the speed takes 12 (99 × 12 =
    // 1188).
    EXPECT_EQ(editor.lblCustRPM->text(), QStringLiteral("1224"));
    EXPECT_EQ(editor.lblCustSpeed->text(), QStringLiteral("1188"));
    EXPECT_EQ(editor.lblCustTime->text(), QStringLiteral("00:10:00"));
    EXPECT_EQ(editor.lblCustCycles->text(), QStringLiteral("7"));
    EXPECT_EQ(editor.lblSetPreGrind->text(), QStringLiteral("3"));

    // A lower cap brings the mix speed down, and its label with it.
    editor.updCustSpeed->setValue(250);
    // The cap clamps the speed code from 250 to 166, and the label follows at 166 × 12 = 1992.
    editor.setSpeedCap(166);
    EXPECT_EQ(editor.updCustSpeed->value(), 166);
    EXPECT_EQ(editor.lblCustSpeed->text(), QStringLiteral("1992"));
}

// A number typed into an up-down is taken as typed or refused with what the
// up-down takes, the value staying: "1.5" is never 15, nor "1200" 120.
TEST_F(StepEditorTest, ANumberTypedIsTakenAsTypedOrRefused)
{
    activate(editor);
    expectTypedNumbersTakenOrRefused(editor, timeText(), prompter);
    // Told as a warning with the panel's title.
    typeOver(editor.updCustCycles, QStringLiteral("1.5"));
    editor.lstCustom->setFocus();
    letItBeTold();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::OK);
    EXPECT_EQ(prompter.shown[0].title, state.appTitle);
}

TEST_F(StepEditorTest, EveryEndOfAnEditTakesOrRefusesWhatWasTyped)
{
    activate(editor);
    expectEveryEndOfAnEditTakesOrRefuses(editor, timeText(), prompter);
}

TEST_F(StepEditorTest, AStepHasATimeOrCyclesAndBothSpeeds)
{
    struct Case {
        int lift, speed, time, cycles;
        bool added;
    };
    // Added only when both speeds are nonzero and exactly one of time and cycles is nonzero.
    const Case cases[] = {
        {50, 100, 0, 3, true},   {50, 100, 12, 0, true}, {50, 100, 0, 0, false},
        {50, 100, 12, 3, false}, {0, 100, 12, 0, false}, {50, 0, 12, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lift << " " << c.speed << " " << c.time << " " << c.cycles);
        // The list and the prompter are emptied for each case, so the counts belong to that case
        // alone.
        editor.clearSteps();
        prompter.shown.clear();
        add(c.lift, c.speed, c.time, c.cycles);
        EXPECT_EQ(rows().size(), c.added ? 1 : 0);
        if (c.added) {
            EXPECT_TRUE(prompter.shown.empty());
        } else {
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Invalid mix parameters"));
            EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Information);
        }
    }
    editor.clearSteps();
    add(50, 100, 12, 0);
    // Time code 12 reads "00:00:12", and cycles stay 0.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1200/1200/00:00:12/0")});
}

TEST_F(StepEditorTest, SixteenStepsAtMost)
{
    // Seventeen adds leave sixteen rows ending at cycles 16. The seventeenth is dropped without a
    // message.
    for (int i = 1; i <= 17; ++i)
        add(50, 100, 0, i);
    EXPECT_EQ(rows().size(), 16);
    EXPECT_EQ(rows().back(), QStringLiteral("1200/1200/00:00:00/16"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(StepEditorTest, DraggingARowPutsItBeforeTheRowItLandsOn)
{
    struct Case {
        const char* name;
        int from, to;
        QStringList order;
    };
    // The dragged row goes before the row it lands on. Moving 0 onto 2 gives 2,1,3 because it
    // lands before step 3, and -1 appends it at the end.
    const Case cases[] = {
        {"third onto first", 2, 0, {"3", "1", "2"}},
        {"first below the last", 0, -1, {"2", "3", "1"}},
        {"onto itself", 1, 1, {"1", "2", "3"}},
        {"first onto third", 0, 2, {"2", "1", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.clearSteps();
        threeSteps();
        drag(c.from, c.to);
        EXPECT_EQ(cyclesOrder(), c.order);
        // After the drag, the current item is the dragged step, whose cycles are from + 1.
        EXPECT_EQ(editor.lstCustom->currentItem()->text(3), QString::number(c.from + 1));
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();

    // A drop that no drag of a row began changes nothing.
    dropAt(editor.lstCustom->visualItemRect(editor.lstCustom->topLevelItem(0)).center());
    EXPECT_EQ(cyclesOrder(), (QStringList{"2", "1", "3"}));
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("ctlVelmoran:lstCustom_OLEDragDrop")});
}

TEST_F(StepEditorTest, DeleteRemovesTheSelectedRow)
{
    threeSteps();
    editor.lstCustom->clearSelection();
    // With nothing selected, Delete removes nothing and is reported under cmdDelete_Click.
    QTest::mouseClick(editor.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(cyclesOrder(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("ctlVelmoran:cmdDelete_Click")});

    // A click on row 1 selects step 2, so the next Delete removes only that step.
    QTest::mouseClick(editor.lstCustom->viewport(), Qt::LeftButton, {},
                      editor.lstCustom->visualItemRect(editor.lstCustom->topLevelItem(1)).center());
    QTest::mouseClick(editor.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(cyclesOrder(), (QStringList{"1", "3"}));
}

TEST_F(StepEditorTest, ShowsAndMakesTheCustomMixDocument)
{
    // Texts as they stand, and no limit on the rows shown.
    std::string xml = "<CustomMix PreGrind=\"2\" FreeSpin=\"5\">";
    for (int i = 0; i < 20; ++i)
        xml += "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"x\" Cycles=\"" + std::to_string(i) + "\"/>";
    xml += "</CustomMix>";
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string(xml.c_str());
    // All 20 steps are shown, above the 16 that Add allows, and MixTime "x" is kept as written.
    editor.populateMix(doc);
    EXPECT_EQ(rows().size(), 20);
    EXPECT_EQ(rows()[3], QStringLiteral("480/600/x/3"));
    EXPECT_EQ(editor.lblSetPreGrind->text(), QStringLiteral("2"));
    EXPECT_EQ(editor.lblSetFreeSpin->text(), QStringLiteral("5"));
    add(50, 100, 0, 1);
    // The list already holds more than 16 steps, so this add is refused and the count stays 20.
    EXPECT_EQ(rows().size(), 20);

    // The labels, not the up-downs, go into the document.
    editor.clearSteps();
    add(50, 100, 120, 0);
    const XmlDoc made = editor.makeCustomXML();
    ASSERT_TRUE(made);
    // Time code 120 reads "00:03:00". The lift and mix texts are the labels' 1200 and 1200.
    EXPECT_EQ(xmlText(*made), QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"1\"><Mix LiftRPM=\"1200\" "
                                             "MixRPM=\"1200\" MixTime=\"00:03:00\" Cycles=\"0\"/></CustomMix>"));

    // No CustomMix element: the defaults; a step without its cycles stops
    // the rows there.
    doc->load_string("<Other/>");
    // Without a CustomMix element there are no rows, and free spin shows its default of 1.
    editor.populateMix(doc);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(editor.lblSetFreeSpin->text(), QStringLiteral("1"));
    doc->load_string("<CustomMix PreGrind=\"0\" FreeSpin=\"1\"><Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"x\" "
                     "Cycles=\"1\"/><Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"x\"/><Mix LiftRPM=\"480\" "
                     "MixRPM=\"600\" MixTime=\"x\" Cycles=\"3\"/></CustomMix>");
    // Reading stops at the step without Cycles, so the third step is lost as well. That stop gives
    // a single populateMix report.
    editor.populateMix(doc);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("480/600/x/1")});
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("ctlVelmoran:populateMix")});
}

TEST(MixSpeedCap, ByJarAndOverrideSpeed)
{
    // No cap at all, which is what jars 0 and 10 give.
    const std::optional<int> none;
    const struct {
        bool overspeed;
        int jar;
        std::optional<int> cap;
    } cases[] = {{false, 1, 208},   {false, 3, 208}, {false, 4, 191}, {false, 6, 191},
                 {false, 7, 175},   {false, 8, 175}, {false, 9, 166}, {false, 0, none},
                 {false, 10, none}, {true, 9, 250},  {true, 0, 250}};
    for (const auto& c : cases)
        EXPECT_EQ(mixSpeedCap(c.overspeed, c.jar), c.cap) << c.overspeed << " " << c.jar;
}
