#include "program_make_dialogs.h"

#include "cls_formula.h"
#include "error_reporter.h"
#include "frm_initials.h"
#include "frm_main.h"
#include "frm_make.h"
#include "frm_velmoran.h"
#include "panel_host.h"

namespace vlm::app {

std::unique_ptr<InitialsDialog> ProgramMakeDialogs::newInitialsDialog(AppContext& ctx)
{
    frmInitials::Setup setup;
    setup.current = m_main.formulaMaker();
    setup.reports = &m_main.reportServices();
    // The device window as it stands when the dialog closes.
    setup.pressPanelOK = [&main = m_main] {
        if (!main.deviceWindow())
            throw NumberedError(91, QStringLiteral("There is no device window to acknowledge the mix"));
        main.deviceWindow()->ctlVelmoran1().cmdOK_Click();
    };
    return std::make_unique<frmInitials>(ctx, m_main.makeDialogs(), std::move(setup));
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
