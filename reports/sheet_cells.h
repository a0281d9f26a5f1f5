#pragma once

// The visible text items of rendered pages as spreadsheet cells, with their
// whole texts (a page may show a text cut to its box, text_fit.h; a cell has
// no box), in reading order: page after page, a row for each distinct top edge on a page (top to
// bottom), and a column for each distinct left edge in the whole report, so
// that the items of one column of the report stay in one column of the
// sheet.  An item exported under a heading (TextItem::sheetLeft) takes the
// heading's column.  Two items of one row at the same left edge take the
// next free column.  Every text is one cell, whole, tab characters and all,
// except a line the report composed of parts (TextItem::tabbedParts), which
// gives a cell for each part, in its own column and the free ones after it.
//
// A report laid out in cells (RenderedReport::grid, the label sheets) gives
// every cell a block of rows and columns of its own, one for each distinct
// top and left edge of the fields in a cell, in the place of the cell on its
// sheet (the parts of a composed line joined with blanks): a label's block
// follows its label column even when a column holds no label, and rows of
// empty labels keep their rows.

#include "report_page.h"

#include <optional>
#include <vector>

namespace vlm::reports {

struct SheetCell {
    int row = 0;     // from 0
    int column = 0;  // from 0
    QString text;
    std::optional<double> number;  // a numeric item: its value
    int decimals = 0;
    QString numberFormat;  // where the decimals do not tell it (TextItem)
    bool operator==(const SheetCell&) const = default;
};

// Cells ordered by row, then column.  Items whose text is empty or blank
// give no cell.
std::vector<SheetCell> sheetCells(const RenderedReport& report);

}  // namespace vlm::reports
