#pragma once

// What the print procedures of the program's windows share: the context the
// report designs print with (today on the program's clock, the settings, the
// lists of names), and the worksheet of a scaled formula, which the Current
// Formula view, the make road, the log-initials dialog and the Formulas view
// all print.

#include "print_frame.h"
#include "report_data.h"
#include "report_services.h"

#include <memory>

namespace vlm::app {

class AppContext;
class clsFormula;

reports::ReportContext reportContext(AppContext& ctx);

// Runs the print procedure `command` (of the worksheet) with the export flag
// for a formula whose quantity to make is set.
reports::PrintOutcome printWorksheet(AppContext& ctx, reports::ReportServices& services,
                                     const reports::ReportCommand& command, bool bExport,
                                     const std::shared_ptr<clsFormula>& scaled);

// The first step of the date-range reports' print procedures: asks the
// period with a date-range dialog of the report services and reads the
// report's rows for it with `read` (see reports::askPeriodRows).
reports::AskReport periodQuestion(AppContext& ctx, reports::ReportServices& services,
                                  std::function<std::size_t(const reports::ReportPeriod&)> read);

// The prescription report of a patient over a period the user picks (the
// date-range dialog runs inside), previewed or exported to "RXReport.xls":
// the print procedure of the Patients view's "mnuReport" and "mnuReportx".
// The view refreshes itself after it unless it Failed.
reports::PrintOutcome printPatientReport(AppContext& ctx, reports::ReportServices& services, qint64 PatientID,
                                         bool bExport);

// The command of a view's print procedure; throws when the table has none.
const reports::ReportCommand& printProcedure(const char* view, const char* procedure);

}  // namespace vlm::app
