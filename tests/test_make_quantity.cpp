// The one make procedure: a formula as stored scaled to the quantity asked.
#include "app_fakes.h"
#include "cls_formula.h"
#include "fake_make_dialogs.h"
#include "make_quantity.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// Pairs the application fixture's context and prompter with fake make dialogs, which record each
// quantity preset shown and reply with scripted answers.
struct MakeProcedure : ::testing::Test, AppFixture {
    FakeMakeDialogs makeDialogs;
};

}  // namespace

TEST_F(MakeProcedure, ScalesOnlyAQuantityAskedOfAFormulaWithOne)
{
    const QString quantityZero = QStringLiteral("The formula's quantity is 0, so it cannot be scaled to a quantity to "
                                                "make. Please enter the quantity the formula is written for.");
    // Each row gives the stored quantity, the worksheet flag preset in the dialog, the dialog's
    // answer (quantity, print flag) and what must follow.
    const struct {
        const char* what;
        qint16 stored;
        bool printPreset;
        QuantityAnswer answer;
        bool asked;
        bool made;
        bool print;
    } cases[] = {
        {"a formula stored for 0 is refused, nothing asked", 0, false, {50, false}, false, false, false},
        {"Cancel makes nothing", 30, true, {0, true}, true, false, false},
        {"a quantity is scaled to, the print flag as answered", 30, true, {60.4, false}, true, true, false},
        {"the worksheet asked for", 30, false, {15, true}, true, true, true},
    };
    // Cleared per case, so the presets and prompts checked below come from this case alone.
    for (const auto& c : cases) {
        makeDialogs.quantityPresets.clear();
        makeDialogs.quantityAnswers = {c.answer};
        prompter.shown.clear();
        // A fresh copy per case at cost 3, so any scaling of quantity and cost is seen on it
        // alone.
        auto copy = std::make_shared<clsFormula>(ctx);
        copy->frm_Quantity = c.stored;
        copy->frm_Cost = Money::fromDouble(3);
        const MakeOrder order = askMakeQuantity(ctx, makeDialogs, copy, c.printPreset);

        ASSERT_EQ(makeDialogs.quantityPresets.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            EXPECT_EQ(makeDialogs.quantityPresets[0].MakeQty, c.stored) << c.what;
            EXPECT_EQ(makeDialogs.quantityPresets[0].printWorksheet, c.printPreset) << c.what;
        }
        // A stored quantity of 0 shows only the refusal text; an asked dialog shows no prompt.
        EXPECT_EQ(prompter.texts(), c.asked ? QStringList() : QStringList{quantityZero}) << c.what;
        EXPECT_EQ(order.formula != nullptr, c.made) << c.what;
        EXPECT_EQ(order.printWorksheet, c.print) << c.what;
        if (c.made) {
            EXPECT_EQ(order.formula, copy) << c.what << ": the copy itself, scaled";
            // The answer is cut to a whole number: 60.4 becomes 60, and the cost follows it, 3 ×
            // 60 / 30 = 6.
            EXPECT_EQ(copy->makeQuantity(), qint16(c.answer.MakeQty)) << c.what;
            EXPECT_EQ(copy->frm_Cost, Money::fromDouble(3 * qint16(c.answer.MakeQty) / 30.0)) << c.what;
        } else {
            EXPECT_EQ(copy->makeQuantity(), 0) << c.what << ": left unscaled";
        }
    }
}
