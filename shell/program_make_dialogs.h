#pragma once

// The program's real quantity and log-initials dialogs: what the views ask
// of their host as MakeDialogs.

#include "make_dialogs.h"

namespace vlm::app {

class ProgramMakeDialogs : public MakeDialogs {
public:
    // A new frmInitials.
    std::unique_ptr<InitialsDialog> newInitialsDialog(AppContext& ctx) override;
    // frmMake, naming the formula, shown modally.
    QuantityAnswer askQuantity(AppContext& ctx, const clsFormula& formula, double MakeQty,
                               bool printWorksheet) override;
};

}  // namespace vlm::app
