#pragma once

// The common frame of the print procedures: create the report, name its
// printer, feed its input member (which may run the label or date dialog),
// read the cancel flag, then render the pages once and preview them or
// export them as a spreadsheet into the program folder.
//
// Any error on the way (creating, the printer setting, the input member,
// laying out the pages, writing the export) stops the procedure: it is
// reported to the ErrorReporter with the command's tag and nothing is
// previewed or exported, so no empty or half-filled report comes out.  An
// export file that cannot be written is also told to the user, since the
// earlier file (if any) is still there and would otherwise pass for the new
// one.

#include "print_flags.h"
#include "report_commands.h"
#include "report_design.h"

#include <functional>
#include <memory>

namespace vlm::app {
class AppContext;
}

namespace vlm::reports {

class ReportPresenter;

enum class PrintOutcome { Previewed, Exported, Cancelled, Failed };

using CreateReport = std::function<std::unique_ptr<ReportDesign>()>;
using FeedReport = std::function<void(ReportDesign&)>;

// The input member of a design of type D.
template <class D>
FeedReport feed(std::function<void(D&)> input)
{
    return [input = std::move(input)](ReportDesign& design) { input(static_cast<D&>(design)); };
}

// Runs one print procedure of `command` with the export flag.  The views
// refresh themselves after it unless it Failed; the caller keeps its own
// steps before (gathering the input) and after (refresh, flags it sets).
PrintOutcome runPrintProcedure(app::AppContext& ctx, ReportPresenter& presenter, PrintFlags& flags,
                               const ReportCommand& command, bool bExport, const CreateReport& create,
                               const FeedReport& input);

} // namespace vlm::reports
