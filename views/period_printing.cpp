/*
 * Prints or exports the log, jar-usage and patient prescription reports for a period the user
 * picks. Each function keeps the report's data in locals and hands runPrintProcedure the print
 * command, a factory for the report design, a feed step that moves those locals into the report,
 * and a period question whose read step fills them from the database. The read and feed lambdas
 * capture the locals by reference, so the locals are shared only for the span of that one
 * runPrintProcedure call.
 */
#include "period_printing.h"

#include "app_context.h"
#include "printing.h"
#include "report_lists.h"
#include "rpt_jar_usage.h"
#include "rpt_log_report.h"
#include "rpt_patient.h"

namespace vlm::app {

namespace {

// The first step of each: asks the period and reads the report's rows for
// it with `read` (see reports::askPeriodRows).
reports::AskReport periodQuestion(AppContext& ctx, reports::ReportServices& services,
                                  std::function<std::size_t(const reports::ReportPeriod&)> read)
{
    // The step captures ctx and services by reference, so it must run while both are alive, as it
    // does inside runPrintProcedure; each run makes a new date-range dialog.
    return [&ctx, &services, read = std::move(read)] {
        return reports::askPeriodRows(ctx, services.newDateRangeDialog(), read);
    };
}

}  // namespace

reports::PrintOutcome printLogReport(AppContext& ctx, reports::ReportServices& services, qint64 FormulaID, bool bExport)
{
    using namespace reports;
    ReportPeriod period;
    std::vector<LogRow> rows;
    LogTotals totals;
    return runPrintProcedure(
        ctx, services, reportCommand(PrintProcedure::LogReport), bExport,
        [&ctx] { return std::make_unique<rptLogReport>(app::reportContext(ctx)); },
        feed<rptLogReport>([&](rptLogReport& r) { r.setRows(period, std::move(rows), totals); }),
        periodQuestion(ctx, services, [&](const ReportPeriod& asked) {
            // One connection serves both reads, so rows and totals come from the same database for
            // the same period; the count returned is the number of log rows only.
            const QSqlDatabase db = ctx.openDB();
            period = asked;
            rows = logReportRows(db, FormulaID, asked);
            totals = logTotals(db, FormulaID, asked);
            return rows.size();
        }));
}

reports::PrintOutcome printJarUsageReport(AppContext& ctx, reports::ReportServices& services, bool bExport)
{
    using namespace reports;
    ReportPeriod period;
    std::vector<JarUsageRow> rows;
    return runPrintProcedure(
        ctx, services, reportCommand(PrintProcedure::JarReport), bExport,
        [&ctx] { return std::make_unique<rptJarUsage>(app::reportContext(ctx)); },
        feed<rptJarUsage>([&](rptJarUsage& r) { r.setRows(period, std::move(rows)); }),
        periodQuestion(ctx, services, [&](const ReportPeriod& asked) {
            period = asked;
            rows = jarUsageRows(ctx.openDB(), asked);
            return rows.size();
        }));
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
        ctx, services, reportCommand(PrintProcedure::RXReport), bExport,
        [&ctx] { return std::make_unique<rptPatient>(app::reportContext(ctx)); },
        feed<rptPatient>([&](rptPatient& r) { r.setRows(period, std::move(patient), std::move(rows), totals); }),
        periodQuestion(ctx, services, [&](const ReportPeriod& asked) {
            const QSqlDatabase db = ctx.openDB();
            period = asked;
            // The patient is read whatever the period; only the prescription rows are counted, so
            // a patient with no rows in the period gives 0.
            patient = patientRow(db, PatientID);
            rows = rxReportRows(db, PatientID, asked);
            totals = rxTotals(db, PatientID, asked);
            return rows.size();
        }));
}

}  // namespace vlm::app
