#pragma once

// The two cancel flags through which the label and date dialogs tell the
// print procedures that nothing is to be printed.  The report services
// (report_services.h) hold one object for the whole run; both flags start
// cleared and keep their last value between print commands.

namespace vlm::reports {

struct PrintFlags {
    // The last label dialog ended without a start position.
    bool g_LabelPrintCancelled = false;
    // The last date-range report has nothing to show (dialog cancelled or no
    // rows in the period).
    bool g_ReportCancelled = false;
};

}  // namespace vlm::reports
