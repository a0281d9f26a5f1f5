// The page "Mix Options" of the Formulas view on its own: steps added, refused,
// deleted and dragged, locked drags, and the CustomMix document it shows and
// makes.
#include "custom_mix_editor.h"

#include "app_fakes.h"
#include "control_state.h"
#include "mix_times.h"
#include "step_drag.h"
#include "typed_up_downs.h"
#include "xml_file.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

struct MixEditor : ::testing::Test, AppFixture {
    MixEditor()
    {
        // The mix-time table as the program copies it from the mixer panel.
        ctl::ControlState state;
        ctl::BuildTimeIndexs(state);
        for (const QString& text : state.g_TimeIndexs)
            ctx.gTimeIndexs << text;
        editor = std::make_unique<CustomMixEditor>(ctx, [this] { return locked; });
        editor->resize(460, 260);
        editor->show();
    }

    void add(int lift, int speed, int time, int cycles)
    {
        editor->updCustRPM->setValue(lift);
        editor->updCustSpeed->setValue(speed);
        editor->updCustTime->setValue(time);
        editor->updCustCycles->setValue(cycles);
        QTest::mouseClick(editor->cmdAddMix, Qt::LeftButton);
    }
    // Rows as "lift/mix/time/cycles".
    QStringList rows() const
    {
        QStringList out;
        for (const MixStep& s : editor->lstCustom->steps())
            out << QStringList{s.LiftRPM, s.MixRPM, s.MixTime, s.Cycles}.join(QLatin1Char('/'));
        return out;
    }
    // Three steps told apart by their cycles 1, 2 and 3.
    QStringList dragged(int from, int to)
    {
        editor->clearList();
        for (int cycles = 1; cycles <= 3; ++cycles)
            add(50, 100, 0, cycles);
        dragStep(*editor->lstCustom, from, to);
        QStringList out;
        for (const MixStep& s : editor->lstCustom->steps())
            out << s.Cycles;
        return out;
    }

    // The mix-time table's text of a code.
    std::function<QString(int)> timeText()
    {
        return [this](int code) { return ctx.gTimeIndexs.value(code); };
    }

    bool locked = false;
    std::unique_ptr<CustomMixEditor> editor;
};

}  // namespace

TEST_F(MixEditor, StartsAtTheDefaultStepAndNeverAtASpeedOfNought)
{
    EXPECT_EQ(editor->frame()->title(), QStringLiteral("Optional precision settings"));
    EXPECT_EQ(editor->lblCustRPM->text(), QStringLiteral("1200"));
    EXPECT_EQ(editor->lblCustSpeed->text(), QStringLiteral("1200"));
    EXPECT_EQ(editor->lblCustTime->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(editor->lblSetFreeSpin->text(), QStringLiteral("1"));
    for (UpDown* upDown : {editor->updCustRPM, editor->updCustSpeed, editor->updFreeSpin}) {
        upDown->setValue(0);
        EXPECT_EQ(upDown->value(), 1) << upDown->objectName().toStdString();
    }
    editor->updCustTime->setValue(166);
    EXPECT_EQ(editor->lblCustTime->text(), QStringLiteral("00:10:00"));
    // A jar's cap brings the mix speed down, and its label with it.
    editor->updCustSpeed->setValue(250);
    editor->setSpeedCap(166);
    EXPECT_EQ(editor->lblCustSpeed->text(), QStringLiteral("1992"));
}

// A number typed into an up-down is taken as typed or refused with what the
// up-down takes, the value staying: "1.5" is never 15, nor "1200" 120.  The
// mix speed's range is the jar's.
TEST_F(MixEditor, ANumberTypedIsTakenAsTypedOrRefused)
{
    activate(*editor);
    expectTypedNumbersTakenOrRefused(*editor, timeText(), prompter);
    editor->setSpeedCap(166);
    expectTypedNumbersTakenOrRefused(*editor, timeText(), prompter);
    // Told as a warning with the program's title.
    prompter.shown.clear();
    typeOver(editor->updCustCycles, QStringLiteral("1.5"));
    editor->lstCustom->setFocus();
    letItBeTold();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);
    EXPECT_EQ(prompter.shown[0].title, ctx.title);
}

TEST_F(MixEditor, EveryEndOfAnEditTakesOrRefusesWhatWasTyped)
{
    activate(*editor);
    expectEveryEndOfAnEditTakesOrRefuses(*editor, timeText(), prompter);
}

TEST_F(MixEditor, AStepNeedsEitherATimeOrCyclesAndSixteenAreTheMost)
{
    struct Case {
        int time, cycles;
        bool added;
    };
    for (const Case& c : {Case{0, 5, true}, Case{60, 0, true}, Case{0, 0, false}, Case{60, 5, false}}) {
        SCOPED_TRACE(testing::Message() << c.time << " " << c.cycles);
        editor->clearList();
        prompter.shown.clear();
        add(50, 100, c.time, c.cycles);
        EXPECT_EQ(rows().size(), c.added ? 1 : 0);
        ASSERT_EQ(prompter.shown.size(), c.added ? 0u : 1u);
        if (!c.added) {
            EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Invalid mix parameters"));
            EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Information);
            EXPECT_EQ(prompter.shown[0].title, ctx.title);
        }
    }
    editor->clearList();
    add(50, 100, 0, 5);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1200/1200/00:00:00/5")});

    // The seventeenth step is refused without a word.
    prompter.shown.clear();
    for (int i = 2; i <= 17; ++i)
        add(50, 100, 0, i);
    EXPECT_EQ(rows().size(), 16);
    EXPECT_EQ(rows().back(), QStringLiteral("1200/1200/00:00:00/16"));
    EXPECT_TRUE(prompter.shown.empty());

    // Delete takes the selected row.
    editor->lstCustom->setCurrentItem(editor->lstCustom->topLevelItem(0));
    QTest::mouseClick(editor->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(rows().front(), QStringLiteral("1200/1200/00:00:00/2"));
}

TEST_F(MixEditor, WithoutTheMixTimeTableOnlyCyclesCanBeAdded)
{
    ctx.gTimeIndexs.clear();
    add(50, 100, 12, 0);
    EXPECT_EQ(editor->lblCustTime->text(), QString());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Invalid mix parameters")});
    add(50, 100, 0, 4);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1200/1200/00:00:00/4")});
}

TEST_F(MixEditor, DraggedStepsLandBeforeTheRowDroppedOnAndNotWhileLocked)
{
    struct Case {
        const char* name;
        int from, to;
        QStringList order;
    };
    const Case cases[] = {
        {"third to the top", 2, 0, {"3", "1", "2"}},
        {"first to the end", 0, -1, {"2", "3", "1"}},
        {"onto itself", 1, 1, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dragged(c.from, c.to), c.order);
        EXPECT_EQ(editor->lstCustom->currentItem()->text(3), QString::number(c.from + 1));
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();

    locked = true;
    EXPECT_EQ(dragged(2, 0), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(MixEditor, ShowsAndMakesTheDocumentWithItsTextsUnchanged)
{
    // A new formula's empty document: pre-grind 0, free spin 1, no steps.
    pugi::xml_document empty;
    editor->updPreGrind->setValue(4);
    editor->populateMix(&empty);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(xmlText(*editor->makeCustomXML()), QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>"));

    // Texts the editor would never make are written back as they were, and
    // rows added after them take the labels' texts.
    const QString stored = QStringLiteral("<CustomMix PreGrind=\"2\" FreeSpin=\"7\"><Mix LiftRPM=\"1201\" "
                                          "MixRPM=\"600\" MixTime=\"1 &amp; 2\" Cycles=\"0\"/></CustomMix>");
    pugi::xml_document doc;
    ASSERT_TRUE(loadXmlText(doc, stored));
    editor->populateMix(&doc);
    EXPECT_EQ(xmlText(*editor->makeCustomXML()), stored);
    add(2, 3, 0, 9);
    EXPECT_EQ(rows().back(), QStringLiteral("48/36/00:00:00/9"));
    // Clearing empties the steps but keeps the settings.
    editor->clearList();
    EXPECT_EQ(xmlText(*editor->makeCustomXML()), QStringLiteral("<CustomMix PreGrind=\"2\" FreeSpin=\"7\"/>"));

    // A step without its cycles ends the rows there, reported.
    ASSERT_TRUE(loadXmlText(doc, QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"1\"><Mix LiftRPM=\"480\" "
                                                "MixRPM=\"600\" MixTime=\"x\" Cycles=\"1\"/><Mix LiftRPM=\"480\" "
                                                "MixRPM=\"600\" MixTime=\"x\"/></CustomMix>")));
    editor->populateMix(&doc);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("480/600/x/1")});
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("frmFormula:populateMix")});
}
