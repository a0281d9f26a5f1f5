/*
 * Opens frmMake filled in with the formula's name, strength, quantity and worksheet flag, and
 * reads both values back after exec without checking how it was closed; frmInitials is made for
 * the caller to own.
 */
#include "program_make_dialogs.h"

#include "cls_formula.h"
#include "frm_initials.h"
#include "frm_make.h"

namespace vlm::app {

std::unique_ptr<InitialsDialog> ProgramMakeDialogs::newInitialsDialog(AppContext& ctx)
{
    return std::make_unique<frmInitials>(ctx);
}

QuantityAnswer ProgramMakeDialogs::askQuantity(AppContext& ctx, const clsFormula& formula, double MakeQty,
                                               bool printWorksheet)
{
    frmMake dialog(ctx);
    dialog.setFormula(formula.frm_Name, formula.frm_Strength);
    dialog.setMakeQty(MakeQty);
    dialog.setPrintWorksheet(printWorksheet);
    dialog.exec();
    return {dialog.MakeQty(), dialog.printWorksheet()};
}

}  // namespace vlm::app
