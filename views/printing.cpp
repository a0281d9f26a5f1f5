#include "printing.h"

#include "app_context.h"
#include "cls_formula.h"
#include "error_reporter.h"
#include "report_lists.h"
#include "rpt_formula.h"
#include "rpt_patient.h"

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
    return runPrintProcedure(
        ctx, services.presenter(), services.printFlags(), command, bExport,
        [&ctx] { return std::make_unique<rptFormula>(app::reportContext(ctx)); },
        feed<rptFormula>([&scaled](rptFormula& r) { r.setFormula(worksheetData(*scaled)); }));
}

reports::AskReport periodQuestion(AppContext& ctx, reports::ReportServices& services,
                                  std::function<std::size_t(const reports::ReportPeriod&)> read)
{
    return [&ctx, &services, read = std::move(read)] {
        return reports::askPeriodRows(ctx, services.printFlags(), services.newDateRangeDialog(), read);
    };
}

reports::PrintOutcome printPatientReport(AppContext& ctx, reports::ReportServices& services, qint64 PatientID,
                                         bool bExport)
{
    using namespace reports;
    ReportPeriod period;
    std::optional<PatientRow> patient;
    std::vector<RXReportRow> rows;
    RXTotals totals;
    return runPrintProcedure(
        ctx, services.presenter(), services.printFlags(), printProcedure("frmPatient", "printRXReport"), bExport,
        [&ctx] { return std::make_unique<rptPatient>(app::reportContext(ctx)); },
        feed<rptPatient>([&](rptPatient& r) { r.setRows(period, std::move(patient), std::move(rows), totals); }),
        periodQuestion(ctx, services, [&](const ReportPeriod& asked) {
            const QSqlDatabase db = ctx.openDB();
            period = asked;
            patient = patientRow(db, PatientID);
            rows = rxReportRows(db, PatientID, asked);
            totals = rxTotals(db, PatientID, asked);
            return rows.size();
        }));
}

const reports::ReportCommand& printProcedure(const char* view, const char* procedure)
{
    const reports::ReportCommand* c = reports::findReportProcedure(QLatin1String(view), QLatin1String(procedure));
    if (!c)
        throw NumberedError(
            5, QStringLiteral("There is no print procedure %1:%2").arg(QLatin1String(view), QLatin1String(procedure)));
    return *c;
}

}  // namespace vlm::app
