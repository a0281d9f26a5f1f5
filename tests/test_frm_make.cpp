// The quantity dialog, driven by its controls.
#include "app_fakes.h"
#include "frm_make.h"
#include "modal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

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
};

} // namespace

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
        {"an emptied box", [](frmMake& d) {
             d.txtQTY->clear();
             d.OKButton->click();
         },
         0},
        {"more than 1000 cannot be typed", [](frmMake& d) {
             d.txtQTY->clear();
             QTest::keyClicks(d.txtQTY, QStringLiteral("12345"));
             d.OKButton->click();
         },
         123},
        {"Cancel", [](frmMake& d) { d.CancelButton->click(); }, 0},
        {"Escape", [](frmMake& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0},
        {"the close box", [](frmMake& d) { d.close(); }, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.act).MakeQty, c.qty) << c.what;
}

TEST_F(Make, ThePrintFlagFollowsTheBoxAndOutlivesTheWindow)
{
    EXPECT_TRUE(run([](frmMake& d) { d.OKButton->click(); }, true).printWorksheet);
    EXPECT_TRUE(run([](frmMake& d) {
                    d.chkPrint->click();
                    d.OKButton->click();
                }).printWorksheet);
    EXPECT_FALSE(run([](frmMake& d) {
                     d.chkPrint->click();
                     d.CancelButton->click();
                 },
                     true)
                     .printWorksheet);
}

TEST(MakeQuantity, RoundsHalvesToTheEvenNeighbour)
{
    const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {50.0, 50}, {49.6, 50}, {1000.0, 1000}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(frmMake::toQuantity(in), out) << in;
}
