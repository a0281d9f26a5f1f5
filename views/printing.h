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

}  // namespace vlm::app
