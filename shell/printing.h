#pragma once

// What the print procedures of the program's windows share: the context the
// report designs print with (today on the program's clock, the settings, the
// lists of names), and the worksheet of a scaled formula, which the Current
// Formula view, the make road, the log-initials dialog and the Formulas view
// all print.

#include "period_report.h"
#include "print_frame.h"
#include "report_data.h"

#include <memory>

namespace vlm::app {

class AppContext;
class clsFormula;
class frmMain;

reports::ReportContext reportContext(AppContext& ctx);

// Runs the print procedure `command` (of the worksheet) with the export flag
// for a formula whose quantity to make is set.
reports::PrintOutcome printWorksheet(AppContext& ctx, frmMain& main, const reports::ReportCommand& command,
                                     bool bExport, const std::shared_ptr<clsFormula>& scaled);

// What the entry members of the date-range reports use: the context, the
// main window's report cancel flag and its date-range dialog.
reports::PeriodInput periodInput(AppContext& ctx, frmMain& main);

// The prescription report of a patient over a period the user picks (the
// date-range dialog runs inside), previewed or exported to "RXReport.xls":
// the print procedure of the Patients view's "mnuReport" and "mnuReportx".
// The view refreshes itself after it unless it Failed.
reports::PrintOutcome printPatientReport(AppContext& ctx, frmMain& main, qint64 PatientID, bool bExport);

// The command of a view's print procedure; throws when the table has none.
const reports::ReportCommand& printProcedure(const char* view, const char* procedure);

} // namespace vlm::app
