/*
 * Checks that sheetCells turns a two-page rendered report into spreadsheet cells with a row, a
 * column and a text each, in reading order.
 */
#include "sheet_cells.h"

#include <gtest/gtest.h>

using namespace vlm::reports;

namespace {

// Each item is 1000 wide and 270 high, so only its left edge and its top place it.
TextItem textAt(int left, int top, const char* value)
{
    TextItem t;
    t.rect = {left, top, 1000, 270};
    t.text = QString::fromUtf8(value);
    return t;
}

}  // namespace

// Rows follow the tops page by page; columns are the distinct left edges of
// the whole report, so report columns stay sheet columns.
TEST(SheetCells, ReadingOrderRowsAndColumns)
{
    RenderedReport r;
    r.pages.resize(2);
    // Out of reading order on purpose, with a line item, a blank text and a second text at the
    // same spot as "Zinc".
    r.pages[0].items = {textAt(3000, 500, "Qty"),   textAt(500, 500, "Name"),    LineItem{0, 600, 100, 600, 1},
                        textAt(500, 800, "Zinc"),   textAt(3000, 800, "12.500"), textAt(7000, 800, "  "),
                        textAt(500, 800, "overlap")};
    r.pages[1].items = {textAt(500, 500, "Name"), textAt(8000, 500, "Page 2"), textAt(3000, 900, "")};
    // The line item, the blank text and the empty text give no cell. "overlap" takes the column
    // after "Zinc", which moves "12.500" to column 2. Page two's rows go on from 2.
    const std::vector<SheetCell> expected = {
        {0, 0, QStringLiteral("Name"), std::nullopt, 0, {}},   {0, 1, QStringLiteral("Qty"), std::nullopt, 0, {}},
        {1, 0, QStringLiteral("Zinc"), std::nullopt, 0, {}},   {1, 1, QStringLiteral("overlap"), std::nullopt, 0, {}},
        {1, 2, QStringLiteral("12.500"), std::nullopt, 0, {}}, {2, 0, QStringLiteral("Name"), std::nullopt, 0, {}},
        {2, 2, QStringLiteral("Page 2"), std::nullopt, 0, {}},
    };
    EXPECT_EQ(sheetCells(r), expected);
}
