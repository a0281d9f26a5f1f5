#pragma once

// The program's real quantity and log-initials dialogs, over the main window:
// what the views ask of their host as MakeDialogs.

#include "make_dialogs.h"

namespace vlm::app {

class frmMain;

class ProgramMakeDialogs : public MakeDialogs {
public:
    // `main` outlives this object.
    explicit ProgramMakeDialogs(frmMain& main) : m_main(main) {}

    // A new frmInitials, handed the main window's Current Formula view (the
    // copy handed to the panel), the device window's OK and the report
    // services; it asks the quantity of a formula typed by name through the
    // main window's dialogs (frmMain::makeDialogs).
    std::unique_ptr<InitialsDialog> newInitialsDialog(AppContext& ctx) override;
    // frmMake, naming the formula, shown modally.
    QuantityAnswer askQuantity(AppContext& ctx, const clsFormula& formula, double MakeQty,
                               bool printWorksheet) override;

private:
    frmMain& m_main;
};

}  // namespace vlm::app
