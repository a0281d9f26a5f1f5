/*
 * Prints the label of one prescription through the shared print procedure of the Patients view's
 * printRX command. The last lambda fills rx and position, and the feed lambda captures them by
 * reference and moves them into the rptRX8160 report.
 */
#include "label_printing.h"

#include "app_context.h"
#include "frm_main.h"
#include "printing.h"
#include "report_lists.h"
#include "rpt_rx8160.h"

namespace vlm::app {

reports::PrintOutcome printRXLabels(AppContext& ctx, frmMain& main, qint64 RXsID, bool bExport)
{
    using namespace reports;
    RXLabelRow rx;
    LabelPosition position;
    const PrintOutcome outcome = runPrintProcedure(
        ctx, main.presenter(), main.printFlags(), printProcedure("frmPatient", "printRX"), bExport,
        [&ctx] { return std::make_unique<rptRX8160>(app::reportContext(ctx)); },
        feed<rptRX8160>([&](rptRX8160& r) { r.setRX(std::move(rx), position); }),
        [&] {
            rx = rxLabelRow(ctx.openDB(), RXsID);
            return askLabelPosition(main.labelDialog(), main.printFlags(), position);
        });
    main.printFlags().g_LabelPrintCancelled = true;
    return outcome;
}

}  // namespace vlm::app
