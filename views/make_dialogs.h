#pragma once

// The dialogs of the make road and of the log of a finished mix, as the views
// ask them of their host (ViewHost::makeDialogs): the quantity dialog
// (frmMake) and the log-initials dialog (frmInitials).  The shell supplies
// the real ones; tests supply fakes.

#include "quantity_answer.h"

#include <memory>

namespace vlm::app {

class AppContext;
class InitialsDialog;
class clsFormula;

class MakeDialogs {
public:
    virtual ~MakeDialogs() = default;
    // frmInitials: a new log-initials dialog.
    virtual std::unique_ptr<InitialsDialog> newInitialsDialog(AppContext& ctx) = 0;
    // frmMake: a new quantity dialog naming `formula` (the one to be made),
    // preset with the quantity and the print flag, shown modally.
    virtual QuantityAnswer askQuantity(AppContext& ctx, const clsFormula& formula, double MakeQty,
                                       bool printWorksheet) = 0;
};

}  // namespace vlm::app
