#pragma once

// Which of the shared record tools each view offers: from a record view's
// empty flag (its key set has no row) and locked flag (browsing) it picks one
// of three states and sets the availability of 25 tools of the main window.
// The blank record (a search that found nothing) is browsed like a record,
// but nothing is edited, deleted, copied, made or printed from it.
// The Current Formula view has one fixed table, whatever the state: search
// (which makes) and the worksheet, nothing else.

#include <QString>
#include <QStringList>

#include <vector>

namespace vlm::app {

// The main window's tools as the tables set them: a tool's availability
// flag, found by band and tool name.
class ToolAvailability {
public:
    virtual ~ToolAvailability() = default;
    // Throws (NumberedError) when there is no such band or tool.
    virtual void setToolEnabled(const QString& band, const QString& tool, bool on) = 0;
};

enum class ViewKind { Formulas, Chemicals, Logs, Patients, CurrentFormula };
enum class ToolState { Empty, Browse, Edit, Blank };

// The 25 tools every table sets, as (band, tool).
struct GovernedTool {
    const char* band;
    const char* tool;
};
const std::vector<GovernedTool>& governedTools();

// `shown`: the view shows a record of its table, not the blank one.
ToolState toolState(ViewKind view, bool empty, bool locked, bool shown = true);
bool toolAvailable(ViewKind view, ToolState state, const QString& tool);
// Whether the tables set that tool.
bool isGovernedTool(const QString& tool);

// Sets the 25 flags, each tool looked up afresh by band and name; a missing
// band or tool throws (NumberedError) and leaves the rest as they were.
void applyToolTable(ToolAvailability& tools, ViewKind view, bool empty, bool locked, bool shown = true);

}  // namespace vlm::app
