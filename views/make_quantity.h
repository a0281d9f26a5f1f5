#pragma once

// The one make procedure: a formula as stored scaled to the quantity the user
// asks for in the quantity dialog.  The Current Formula view's make, the
// Formulas view's worksheet and the log-initials dialog's choice of formula
// all scale this way.

#include <memory>

namespace vlm::app {

class AppContext;
class MakeDialogs;
class clsFormula;

// What the make procedure hands back: the copy scaled to the quantity to
// make and whether the worksheet is to be printed; a null formula when
// nothing is to be made.
struct MakeOrder {
    std::shared_ptr<clsFormula> formula;
    bool printWorksheet = false;
};

// Asks the quantity to make of `copy` (a formula as stored, never the one
// being edited) in the quantity dialog of `dialogs`, preset with its stored
// quantity and `printWorksheet`.  A copy stored with quantity 0 or less
// cannot be scaled: the user is told so (tellQuantityZero) and nothing is
// asked.  A cancelled dialog (quantity 0 or less) gives nothing either.
// Otherwise the copy is scaled to the quantity (as the dialog's box holds it,
// frmMake::toQuantity) and handed back with the print flag as answered.
// Failures go to the caller.
MakeOrder askMakeQuantity(AppContext& ctx, MakeDialogs& dialogs, std::shared_ptr<clsFormula> copy, bool printWorksheet);

// Tells the user that a formula stored for a quantity of 0 cannot be scaled
// to any other (warning icon, OK only, the program's title).
void tellQuantityZero(AppContext& ctx);

}  // namespace vlm::app
