/*
 * Builds the report context from today's date on the program's clock and the formula-type and
 * jar-size lists, and prints a formula's worksheet through the common print frame with an
 * rptFormula design.
 */
#include "printing.h"

#include "app_context.h"
#include "cls_formula.h"
#include "rpt_formula.h"

namespace vlm::app {

reports::ReportContext reportContext(AppContext& ctx)
{
    return reports::reportContext(ctx, ctx.now().date(), ctx.gFormulaTypes, ctx.gJarSizes);
}

reports::PrintOutcome printWorksheet(AppContext& ctx, reports::ReportServices& services,
                                     const reports::ReportCommand& command, bool bExport,
                                     const std::shared_ptr<clsFormula>& scaled)
{
    using namespace reports;
    // scaled is dereferenced when the feed step runs, so it must not be null.
    return runPrintProcedure(
        ctx, services, command, bExport, [&ctx] { return std::make_unique<rptFormula>(app::reportContext(ctx)); },
        feed<rptFormula>([&scaled](rptFormula& r) { r.setFormula(worksheetData(*scaled)); }));
}

}  // namespace vlm::app
