#pragma once

// The common frame of the print procedures: ask what the report needs (the
// label or the date dialog, and the rows read for the answer), stop when the
// answer says there is nothing to print, create the report, name its printer
// (the DefPrinter setting:
// every report prints on the printer chosen in the Options), feed its input
// member, then render the pages once and preview them or export them as a
// spreadsheet into the program folder.  The report designs themselves ask
// nothing and read nothing: they lay out what they are given.
//
// Any error on the way (the question and the rows, creating, the printer
// setting, the input member, laying out the pages, writing the export)
// stops the procedure: it is reported to the ErrorReporter with the
// command's tag and nothing is previewed or exported, so no empty or
// half-filled report comes out.  An export file that cannot be written is
// also told to the user, since the earlier file (if any) is still there and
// would otherwise pass for the new one.  So is a database that refuses the
// reading of the rows (held by another program, unusable): once, with the
// reason, and no earlier export is touched.  Pages that their design says
// cannot be printed as they are (ReportDesign::cannotPrint) are told to the
// user with the design's reason and neither previewed nor exported.

#include "date_range_dialog.h"
#include "label_dialog.h"
#include "report_commands.h"
#include "report_design.h"
#include "report_services.h"

#include <functional>
#include <memory>

namespace vlm::app {
class AppContext;
}

namespace vlm::reports {

enum class PrintOutcome { Previewed, Exported, Cancelled, Failed };

using CreateReport = std::function<std::unique_ptr<ReportDesign>()>;
using FeedReport = std::function<void(ReportDesign&)>;

// The input member of a design of type D.
template <class D>
FeedReport feed(std::function<void(D&)> input)
{
    return [input = std::move(input)](ReportDesign& design) { input(static_cast<D&>(design)); };
}

// The first step of a print procedure that asks before it makes its report:
// runs its dialog and reads what the report prints.  Its answer is false
// when there is nothing to print (the dialog cancelled, no rows).
using AskReport = std::function<bool()>;

// Runs one print procedure of `command` with the export flag, previewing
// or exporting through the presenter of `services`.  The views refresh
// themselves after it unless it Failed; the caller keeps its own steps
// before (gathering the input) and after (refresh).
PrintOutcome runPrintProcedure(app::AppContext& ctx, ReportServices& services, const ReportCommand& command,
                               bool bExport, const CreateReport& create, const FeedReport& input,
                               const AskReport& ask = {});

// Tells the user once that a report could not be made, with the reason on
// the next line (such as failureReason's for a database held by another
// program).  For the print procedures that read their data before the frame
// runs.
void tellReportFailed(app::AppContext& ctx, const QString& why);

// The question of the label sheets: runs the label dialog and keeps its
// answer in `position`; true when a start position was chosen, false when
// the dialog was closed without one.
bool askLabelPosition(LabelDialog& dialog, LabelPosition& position);

// The question of the date-range reports: asks the period with a new dialog
// and, unless the user cancelled, reads the report's rows for it (`read`
// keeps them and gives their number).  False on Cancel or for a period
// without rows ("No records" is told); true when there is something to
// print.
bool askPeriodRows(app::AppContext& ctx, const NewDateRangeDialog& newDialog,
                   const std::function<std::size_t(const ReportPeriod&)>& read);

}  // namespace vlm::reports
