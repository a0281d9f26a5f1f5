/*
 * Prints one prescription's label sheet through the common print frame, handing it a report maker,
 * a feed and a preparing step.
 */
#include "label_printing.h"

#include "app_context.h"
#include "printing.h"
#include "report_lists.h"
#include "rpt_rx8160.h"

namespace vlm::app {

reports::PrintOutcome printRXLabels(AppContext& ctx, reports::ReportServices& services, qint64 RXsID, bool bExport)
{
    using namespace reports;
    // Filled by the preparing step and moved into the report by the feed, so the feed has nothing
    // to give before that step runs.
    RXLabelRow rx;
    LabelPosition position;
    return runPrintProcedure(
        ctx, services, reportCommand(PrintProcedure::RXLabels), bExport,
        [&ctx] { return std::make_unique<rptRX8160>(app::reportContext(ctx)); },
        feed<rptRX8160>([&](rptRX8160& r) { r.setRX(std::move(rx), position); }),
        [&] {
            rx = rxLabelRow(ctx.openDB(), RXsID);
            return askLabelPosition(services.labelDialog(), position);
        });
}

}  // namespace vlm::app
