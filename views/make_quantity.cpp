/*
 * Scales a stored formula copy to the quantity the user enters in the quantity dialog, refusing
 * copies stored with no quantity.
 */
#include "make_quantity.h"

#include "app_context.h"
#include "cls_formula.h"
#include "frm_make.h"
#include "make_dialogs.h"

namespace vlm::app {

MakeOrder askMakeQuantity(AppContext& ctx, MakeDialogs& dialogs, std::shared_ptr<clsFormula> copy, bool printWorksheet)
{
    // Checked first, so the dialog never opens for a copy that cannot be scaled.
    if (copy->frm_Quantity <= 0) {
        tellQuantityZero(ctx);
        return {};
    }
    const QuantityAnswer answer = dialogs.askQuantity(ctx, *copy, copy->frm_Quantity, printWorksheet);
    // A cancelled dialog answers 0 or less; the empty order's null formula tells the caller
    // nothing is made.
    if (answer.MakeQty <= 0)
        return {};
    copy->setMakeQuantity(frmMake::toQuantity(answer.MakeQty));
    return {std::move(copy), answer.printWorksheet};
}

void tellQuantityZero(AppContext& ctx)
{
    ctx.message(ctx.T(QStringLiteral("The formula's quantity is 0, so it cannot be scaled to a quantity to make. "
                                     "Please enter the quantity the formula is written for.")),
                MsgButtons::OK, MsgIcon::Warning, ctx.title);
}

}  // namespace vlm::app
