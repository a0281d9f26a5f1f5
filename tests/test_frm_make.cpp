// The quantity dialog, driven by its controls.
#include "app_fakes.h"
#include "frm_make.h"
#include "modal.h"
#include "quantity_answer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

const QString kRange = QStringLiteral("The quantity to make must be a whole number from 1 to 1000.");

struct Make : ::testing::Test, AppFixture {
    // Shows the dialog preset with 30 and runs `act` on it; the answer.
    QuantityAnswer run(const std::function<void(frmMake&)>& act, bool print = false)
    {
        frmMake dialog(ctx);
        dialog.setMakeQty(30);
        dialog.setPrintWorksheet(print);
        auto driver = onModal<frmMake>([&](frmMake& d) { act(d); });
        dialog.exec();
        EXPECT_TRUE(driver->fired());
        return {dialog.MakeQty(), dialog.printWorksheet()};
    }
    // On the preset, selected as the dialog opens: presses `keys` and types
    // `typed` into the box, then OK (the default button, by Return).  The
    // range is told once, the dialog stays with `kept` in the box; then
    // Cancel.
    void expectRefused(frmMake& d, std::initializer_list<Qt::Key> keys, const char* typed, const QString& kept)
    {
        prompter.shown.clear();
        for (Qt::Key key : keys)
            QTest::keyClick(d.txtQTY, key);
        QTest::keyClicks(d.txtQTY, QLatin1String(typed));
        QTest::keyClick(d.txtQTY, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.txtQTY->text(), kept);
        EXPECT_EQ(prompter.texts(), QStringList{kRange});
        d.CancelButton->click();
    }
};

}  // namespace

TEST_F(Make, HandsBackTheQuantityOrZero)
{
    const struct {
        const char* what;
        std::function<void(frmMake&)> act;
        double qty;
    } cases[] = {
        {"OK with the preset", [](frmMake& d) { d.OKButton->click(); }, 30},
        {"a typed quantity replaces the preset",
         [](frmMake& d) {
             QTest::keyClicks(d.txtQTY, QStringLiteral("50"));
             QTest::keyClick(d.txtQTY, Qt::Key_Return);
         },
         50},
        // Refused with the range, the dialog staying open with what was
        // typed; Cancel still cancels.
        {"an emptied box is refused, not taken as a cancel",
         [this](frmMake& d) { expectRefused(d, {Qt::Key_Backspace}, "", QString()); }, 0},
        {"blanks only are refused",
         [this](frmMake& d) { expectRefused(d, {Qt::Key_Backspace}, "   ", QStringLiteral("   ")); }, 0},
        {"\"1,5\" is refused", [this](frmMake& d) { expectRefused(d, {}, "1,5", QStringLiteral("1,5")); }, 0},
        {"1001 is refused", [this](frmMake& d) { expectRefused(d, {}, "1001", QStringLiteral("1001")); }, 0},
        {"refused, then put right",
         [](frmMake& d) {
             QTest::keyClick(d.txtQTY, Qt::Key_Backspace);
             d.OKButton->click();
             EXPECT_TRUE(d.isVisible());
             QTest::keyClicks(d.txtQTY, QStringLiteral("40"));
             QTest::keyClick(d.txtQTY, Qt::Key_Return);
         },
         40},
        {"more than 1000 is typed whole and refused, not cut",
         [](frmMake& d) {
             d.txtQTY->clear();
             QTest::keyClicks(d.txtQTY, QStringLiteral("12345"));
             d.OKButton->click();
             EXPECT_TRUE(d.isVisible());
             EXPECT_EQ(d.txtQTY->text(), QStringLiteral("12345"));
             d.CancelButton->click();
         },
         0},
        {"a quantity with the locale's group separator",
         [](frmMake& d) {
             d.txtQTY->clear();
             QTest::keyClicks(d.txtQTY, QStringLiteral("1") + QLocale().groupSeparator() + QStringLiteral("000"));
             d.OKButton->click();
         },
         1000},
        {"Cancel", [](frmMake& d) { d.CancelButton->click(); }, 0},
        {"Escape", [](frmMake& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0},
        {"the close box", [](frmMake& d) { d.close(); }, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.act).MakeQty, c.qty) << c.what;
}

// A preset is shown whole or not at all, and OK never hands back a number
// the box did not show: one beyond 1000, or none, is refused with the range.
TEST_F(Make, APresetIsShownWholeAndOKHandsBackOnlyWhatWasShown)
{
    const QString& range = kRange;
    const struct {
        double preset;
        const char* shown;
        double qty;    // what OK gives
        bool refused;  // OK tells the range and the dialog stays
    } cases[] = {
        {0, "", 0, true},             // an empty box: refused, Cancel cancels
        {1, "1", 1, false},           // the least
        {1000, "1000", 1000, false},  // the most
        {1001, "1001", 0, true},      // shown whole, refused
        {12345, "12345", 0, true},    // not cut to 1234
        {12.5, "", 0, true},          // no whole number: an empty box
        {-5, "", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        prompter.shown.clear();
        frmMake dialog(ctx);
        dialog.setMakeQty(c.preset);
        QString shown;
        bool stayed = false;
        auto driver = onModal<frmMake>([&](frmMake& d) {
            shown = d.txtQTY->text();
            QTest::keyClick(d.txtQTY, Qt::Key_Return);  // OK, the default button
            stayed = d.isVisible();
            if (stayed)
                d.CancelButton->click();
        });
        dialog.exec();
        ASSERT_TRUE(driver->fired());
        EXPECT_EQ(shown, QLatin1String(c.shown));
        EXPECT_EQ(dialog.MakeQty(), c.qty);
        EXPECT_EQ(stayed, c.refused);
        EXPECT_EQ(prompter.texts(), c.refused ? QStringList{range} : QStringList());
    }

    // Refused, the preset is put right in the box and taken.
    frmMake dialog(ctx);
    dialog.setMakeQty(12345);
    auto driver = onModal<frmMake>([](frmMake& d) {
        d.OKButton->click();
        QTest::keyClick(d.txtQTY, Qt::Key_End);
        QTest::keyClick(d.txtQTY, Qt::Key_Backspace);
        QTest::keyClick(d.txtQTY, Qt::Key_Backspace);
        EXPECT_EQ(d.txtQTY->text(), QStringLiteral("123"));
        d.OKButton->click();
    });
    dialog.exec();
    EXPECT_EQ(dialog.MakeQty(), 123);
}

TEST_F(Make, ThePrintFlagFollowsTheBoxAndOutlivesTheWindow)
{
    EXPECT_TRUE(run([](frmMake& d) { d.OKButton->click(); }, true).printWorksheet);
    EXPECT_TRUE(run([](frmMake& d) {
                    d.chkPrint->click();
                    d.OKButton->click();
                }).printWorksheet);
    EXPECT_FALSE(run(
                     [](frmMake& d) {
                         d.chkPrint->click();
                         d.CancelButton->click();
                     },
                     true)
                     .printWorksheet);
}

// The line above the box names the formula asked for: its name, then its
// strength when it has one, shown as stored (never read as markup).
TEST_F(Make, NamesTheFormulaAskedFor)
{
    const struct {
        const char* name;
        const char* strength;
        const char* shown;
    } cases[] = {
        {"Ketoprofen 10% Cream", "10%", "Ketoprofen 10% Cream 10%"},
        {"Zinc salve", "", "Zinc salve"},
        {"Zinc salve", "  ", "Zinc salve"},
        {"<b>Salve</b> & co", "5 %", "<b>Salve</b> & co 5 %"},
    };
    for (const auto& c : cases) {
        frmMake dialog(ctx);
        dialog.setFormula(QString::fromUtf8(c.name), QString::fromUtf8(c.strength));
        EXPECT_EQ(dialog.lblFormula->text(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(dialog.lblFormula->textFormat(), Qt::PlainText) << c.name;
    }
}

TEST(MakeQuantity, RoundsHalvesToTheEvenNeighbour)
{
    const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {50.0, 50}, {49.6, 50}, {1000.0, 1000}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(frmMake::toQuantity(in), out) << in;
}
