#pragma once

// The three date-range reports, as the Logs and Patients views print them:
// each asks its period with a date-range dialog of the report services,
// reads its rows for it and previews the report (on the printer of the
// settings) or exports it, through the common frame.  Cancel, or a period
// without rows ("No records"), shows and writes nothing.  The caller
// refreshes its view unless the outcome is Failed.

#include "print_frame.h"
#include "report_services.h"

namespace vlm::app {

class AppContext;

// The log report of the formula `FormulaID`: "mnuReport" and "mnuReportx" of
// the Logs view ("LogReport.xls").
reports::PrintOutcome printLogReport(AppContext& ctx, reports::ReportServices& services, qint64 FormulaID,
                                     bool bExport);

// The jar-usage report: "mnuJarReport" and "mnuJarReportx" of the Logs view
// ("JarUsage.xls").
reports::PrintOutcome printJarUsageReport(AppContext& ctx, reports::ReportServices& services, bool bExport);

// The prescription report of a patient: "mnuReport" and "mnuReportx" of the
// Patients view ("RXReport.xls").
reports::PrintOutcome printPatientReport(AppContext& ctx, reports::ReportServices& services, qint64 PatientID,
                                         bool bExport);

}  // namespace vlm::app
