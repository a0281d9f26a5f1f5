/*
 * Turns a view number into a new record view bound to the context and host, loads it, and gives
 * its ownership to the caller; it returns null when the number names no view or patients are
 * switched off.
 */
#include "view_factory.h"

#include "app_context.h"
#include "cls_options.h"
#include "frm_chemical.h"
#include "frm_curr_formula.h"
#include "frm_formula.h"
#include "frm_log.h"
#include "frm_patient.h"

namespace vlm::app {

std::unique_ptr<HostedView> makeRecordView(AppContext& ctx, ViewNumber number, ViewHost& host)
{
    switch (number) {
    case ViewCurrent: {
        auto view = std::make_unique<frmCurrFormula>(ctx, host);
        // Each view is loaded here, before it reaches the caller, so start-up receives views that
        // are ready to show.
        view->Form_Load();
        return view;
    }
    case ViewFormulas: {
        auto view = std::make_unique<frmFormula>(ctx, host);
        view->Form_Load();
        return view;
    }
    case ViewChemicals: {
        auto view = std::make_unique<frmChemical>(ctx, host);
        view->Form_Load();
        return view;
    }
    case ViewLogs: {
        auto view = std::make_unique<frmLog>(ctx, host);
        view->Form_Load();
        return view;
    }
    case ViewPatients: {
        // Only a pharmacy that keeps patients has the view.
        if (!ctx.gOptions || ctx.gOptions->ShowPatients() == 0)
            return nullptr;
        auto view = std::make_unique<frmPatient>(ctx, host);
        view->Form_Load();
        return view;
    }
    default: return nullptr;
    }
}

}  // namespace vlm::app
