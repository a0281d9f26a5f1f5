// The label dialog, driven by its controls.
#include "frm_sel_print.h"

#include "app_fakes.h"
#include "modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;
using namespace vlm::test;

namespace {

struct SelPrint : ::testing::Test, AppFixture {
    // Shows a new dialog through the program's LabelDialog, with `act` as
    // the user; the answer.
    LabelPosition run(const std::function<void(frmSelPrint&)>& act)
    {
        SelPrintDialog dialog(ctx);
        auto driver = onModal<frmSelPrint>([&](frmSelPrint& d) { act(d); });
        const LabelPosition answer = dialog.askLabelPosition();
        EXPECT_TRUE(driver->fired());
        return answer;
    }
    static void type(frmSelPrint& d, const QString& text)
    {
        d.txtLabels->selectAll();
        QTest::keyClicks(d.txtLabels, text);
    }
};

}  // namespace

TEST_F(SelPrint, APositionButtonGivesItsRowAndColumnTheCloseBoxGivesNone)
{
    const struct {
        const char* what;
        std::function<void(frmSelPrint&)> act;
        LabelPosition answer;
    } cases[] = {
        {"button 1 with the preset count", [](frmSelPrint& d) { d.cmdPosition(1)->click(); }, {1, 1, 1}},
        {"button 5: column 2, row 2", [](frmSelPrint& d) { d.cmdPosition(5)->click(); }, {1, 2, 2}},
        {"a typed count, button 30",
         [](frmSelPrint& d) {
             type(d, QStringLiteral("12"));
             QTest::mouseClick(d.cmdPosition(30), Qt::LeftButton);
         },
         {12, 10, 3}},
        {"the largest count",
         [](frmSelPrint& d) {
             type(d, QStringLiteral("32767"));
             d.cmdPosition(28)->click();
         },
         {32767, 10, 1}},
        {"the close box", [](frmSelPrint& d) { d.close(); }, {1, 0, 0}},
        {"Escape", [](frmSelPrint& d) { QTest::keyClick(&d, Qt::Key_Escape); }, {1, 0, 0}},
        {"a typed count, then the close box",
         [](frmSelPrint& d) {
             type(d, QStringLiteral("4"));
             d.close();
         },
         {4, 0, 0}},
    };
    for (const auto& c : cases) {
        const LabelPosition answer = run(c.act);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(answer.chosen(), c.answer.Row > 0) << c.what;
    }
}

// Only a count that is printed as typed lets a position be chosen: an empty
// box, 0, a count above 32767 or anything that is not a whole number
// disables the position buttons instead of falling back to an earlier count
// or to the digits typed; Enter in the box picks no position.
TEST_F(SelPrint, TheCountBoxAcceptsOnlyCountsThatAreHonoured)
{
    std::vector<std::pair<QString, bool>> seen;  // the box's text, button 17 enabled
    bool stayedOpen = true;
    const LabelPosition answer = run([&](frmSelPrint& d) {
        auto retype = [&](const QString& text) {
            d.txtLabels->selectAll();
            QTest::keyClick(d.txtLabels, Qt::Key_Backspace);
            QTest::keyClicks(d.txtLabels, text);
            seen.emplace_back(d.txtLabels->text(), d.cmdPosition(17)->isEnabled());
            d.cmdPosition(17)->click();  // does nothing while disabled
            QTest::keyClick(d.txtLabels, Qt::Key_Return);
            stayedOpen = stayedOpen && d.isVisible();
        };
        retype(QString());
        retype(QStringLiteral("0"));
        retype(QStringLiteral("40000"));
        // Every keystroke is taken: neither "x-1.5" nor "123456" becomes a
        // count of the digits that fit.
        d.txtLabels->selectAll();
        QTest::keyClicks(d.txtLabels, QStringLiteral("x-1.5"));
        seen.emplace_back(d.txtLabels->text(), d.cmdPosition(17)->isEnabled());
        d.txtLabels->selectAll();
        QTest::keyClicks(d.txtLabels, QStringLiteral("123456"));
        seen.emplace_back(d.txtLabels->text(), d.cmdPosition(17)->isEnabled());
        // Enter with a good count picks no position either.
        d.txtLabels->selectAll();
        QTest::keyClicks(d.txtLabels, QStringLiteral("7"));
        QTest::keyClick(d.txtLabels, Qt::Key_Return);
        stayedOpen = stayedOpen && d.isVisible();
        d.cmdPosition(17)->click();
    });
    const std::vector<std::pair<QString, bool>> expected = {
        {QString(), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("40000"), false},
        {QStringLiteral("x-1.5"), false},
        {QStringLiteral("123456"), false},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(answer, (LabelPosition{7, 6, 2}));
}

// While the count cannot be printed the dialog says which counts it takes,
// under the box and as the box's tooltip, and says nothing once the count is
// good again; the reason follows every keystroke.
TEST_F(SelPrint, TheCountBoxSaysWhyThePositionsAreUnavailable)
{
    const QString why = QStringLiteral("The number of labels is a whole number from 1 to 32767.");
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {
        {"1.5", true},   {"3", false},     {"", true},  {"0", true},  {"-3", true},
        {"40000", true}, {"32767", false}, {"x", true}, {"1", false},
    };
    run([&](frmSelPrint& d) {
        EXPECT_FALSE(d.lblCountRange->isVisible());
        EXPECT_TRUE(d.txtLabels->toolTip().isEmpty());
        for (const auto& c : cases) {
            d.txtLabels->selectAll();
            QTest::keyClick(d.txtLabels, Qt::Key_Backspace);
            QTest::keyClicks(d.txtLabels, QString::fromUtf8(c.typed));
            ASSERT_EQ(d.txtLabels->text(), QString::fromUtf8(c.typed));
            EXPECT_EQ(d.lblCountRange->isVisible(), c.refused) << c.typed;
            EXPECT_EQ(d.lblCountRange->text(), c.refused ? why : QString()) << c.typed;
            EXPECT_EQ(d.txtLabels->toolTip(), c.refused ? why : QString()) << c.typed;
            EXPECT_EQ(d.cmdPosition(1)->isEnabled(), !c.refused) << c.typed;
        }
        // Typed one key at a time: "1." already cannot be printed.
        d.txtLabels->selectAll();
        QTest::keyClicks(d.txtLabels, QStringLiteral("1."));
        EXPECT_TRUE(d.lblCountRange->isVisible());
        QTest::keyClick(d.txtLabels, Qt::Key_Backspace);
        EXPECT_FALSE(d.lblCountRange->isVisible());
        d.grab().save(QStringLiteral(REPORT_PICTURE_DIR "/dialog-sel-print-count.png"));
        QTest::keyClicks(d.txtLabels, QStringLiteral(".5"));
        d.grab().save(QStringLiteral(REPORT_PICTURE_DIR "/dialog-sel-print-refused.png"));
        d.close();
    });
}

TEST_F(SelPrint, CaptionsAndThirtyButtonsAcrossThenDown)
{
    ctx.title = QStringLiteral("Velmoran");
    frmSelPrint d(ctx);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Print Labels"));
    EXPECT_EQ(d.lblNum->text(), QStringLiteral("Number of Labels"));
    EXPECT_EQ(d.lblNum->buddy(), d.txtLabels);
    EXPECT_EQ(d.lblStart->text(), QStringLiteral("Select start position for labels"));
    EXPECT_TRUE(d.lblStart->font().bold());
    EXPECT_EQ(d.txtLabels->text(), QStringLiteral("1"));
    EXPECT_EQ(d.NumLabels(), 1);
    for (int i = 1; i <= 30; ++i) {
        QPushButton* b = d.cmdPosition(i);
        EXPECT_EQ(b->text(), QString::number(i));
        EXPECT_FALSE(b->autoDefault()) << i;
        const QPoint at = b->mapTo(&d, QPoint(0, 0));
        const QPoint first = d.cmdPosition(1)->mapTo(&d, QPoint(0, 0));
        const int column = (i - 1) % 3;
        const int row = (i - 1) / 3;
        EXPECT_EQ(at.x() > first.x(), column > 0) << i;
        EXPECT_EQ(at.y() > first.y(), row > 0) << i;
        if (column > 0) {
            EXPECT_GT(at.x(), d.cmdPosition(i - 1)->mapTo(&d, QPoint(0, 0)).x()) << i;
        }
        if (row > 0) {
            EXPECT_GT(at.y(), d.cmdPosition(i - 3)->mapTo(&d, QPoint(0, 0)).y()) << i;
        }
    }
    EXPECT_EQ(d.cmdPosition(5)->accessibleName(), QStringLiteral("Select start position for labels 5"));
    d.grab().save(QStringLiteral(REPORT_PICTURE_DIR "/dialog-sel-print.png"));
    d.close();
}
