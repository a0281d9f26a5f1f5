#pragma once

// Runs a report design over its rows and lays out its pages.
//
// Order on the page: the report header (first page only), the page header
// (top of every page), the group header, one detail band per row (in
// columns, across then down, when the page setup has several), the group
// footer, the report footer (after the last row), and the page footer at the
// foot of every page.  A section that does not fit above the page footer
// starts a new page; one taller than a whole page is laid out anyway.  With
// no rows the group header and footer are still laid out once.

#include "report_design.h"

#include <vector>

namespace vlm::reports {

// The items of a section's visible fields, moved to (x0, y0), as the engine
// lays them out: texts that may use the room beside their boxes use it.
void layOutSection(const Section& section, int x0, int y0, std::vector<PageItem>& items);

class ReportEngine {
public:
    // Raises reportStart, then lays out every page.  The design's fields keep
    // what the format events last set.  Exceptions of the events pass
    // through; a design whose fetchData never ends throws std::runtime_error
    // after kMaxPages pages.
    static RenderedReport run(ReportDesign& design);

    static constexpr int kMaxPages = 20000;
};

}  // namespace vlm::reports
