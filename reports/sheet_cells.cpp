/*
 * Turns the text items of rendered pages into spreadsheet cells in one of two ways. Without a
 * grid, the distinct left edges collected over the whole report give the columns, and each
 * distinct top edge on a page opens a new row, numbered on from the previous page. With a grid, an
 * item's label cell on the sheet and its offset inside that cell pick its place in a block of rows
 * and columns, so the labels keep their sheet layout. Both paths drop blank items and end in a
 * stable sort by row, then column.
 */
#include "sheet_cells.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace vlm::reports {

namespace {

bool blank(const TextItem& t)
{
    return t.text.trimmed().isEmpty();
}

// The cells of the item: its whole text, tab characters and all, as the
// user stored it (a cell has no box to fit, so nothing is cut); only a line
// the report composed of parts (TextItem::tabbedParts) gives a cell for each
// part.
QStringList partsOf(const TextItem& t)
{
    if (!t.tabbedParts)
        return {t.text};
    QStringList parts;
    for (const QString& part : t.text.split(QLatin1Char('\t'))) {
        if (!part.trimmed().isEmpty())
            parts << part;
    }
    return parts;
}

int sheetLeft(const TextItem& t)
{
    return t.sheetLeft.value_or(t.rect.left);
}

// The position of `edge` among the distinct `edges` (the next one where it
// is not among them).
int indexOf(const std::vector<int>& edges, int edge)
{
    // Uses lower_bound on the sorted edges: with edges {0, 400, 900}, edge 500 gives 2.
    return int(std::lower_bound(edges.begin(), edges.end(), edge) - edges.begin());
}

std::vector<SheetCell> inReadingOrder(std::vector<SheetCell> cells)
{
    // The sort is stable, so items that land in the same cell keep the order they were pushed in:
    // page first, then the page's item order.
    std::stable_sort(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return cells;
}

std::vector<SheetCell> gridCells(const RenderedReport& report, const CellGrid& g)
{
    // A grid with no field edges still gives each label one row and one column of the sheet.
    const int across = std::max<int>(1, int(g.fieldLefts.size()));
    const int down = std::max<int>(1, int(g.fieldTops.size()));
    std::vector<SheetCell> cells;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        for (const TextItem* t : report.pages[p].texts()) {
            if (blank(*t))
                continue;
            const int x = sheetLeft(*t) - g.left;
            const int y = t->rect.top - g.top;
            // An item left of the grid goes to column 0, and one past its right edge to the last
            // column; max guards the division against a zero cell width.
            const int column = std::clamp(x / std::max(1, g.cellWidth), 0, g.columns - 1);
            // Rows count on from page to page: page p starts at p times the grid's rows.
            const int row = int(p) * g.rows + std::max(0, y / g.cellHeight);
            // The item's offset inside its cell picks the field column, and an offset past the
            // last edge stays in the last one.
            const int inLeft = std::min(indexOf(g.fieldLefts, x - column * g.cellWidth), across - 1);
            const int inTop = std::min(indexOf(g.fieldTops, y - (row - int(p) * g.rows) * g.cellHeight), down - 1);
            // With 3 field tops, label row 2 and inTop 1 give sheet row 2 * 3 + 1 = 7.
            cells.push_back({row * down + inTop, column * across + inLeft, partsOf(*t).join(QLatin1Char(' ')),
                             t->number, t->decimals, t->numberFormat});
        }
    }
    return inReadingOrder(std::move(cells));
}

}  // namespace

std::vector<SheetCell> sheetCells(const RenderedReport& report)
{
    if (report.grid)
        return gridCells(report, *report.grid);

    // Distinct left edges of the whole report, so an item at the same left edge keeps its column
    // on every page.
    std::vector<int> lefts;
    for (const RenderedPage& page : report.pages) {
        for (const TextItem* t : page.texts()) {
            if (!blank(*t))
                lefts.push_back(sheetLeft(*t));
        }
    }
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    const auto columnOf = [&lefts](int left) {
        return int(std::lower_bound(lefts.begin(), lefts.end(), left) - lefts.begin());
    };

    std::vector<SheetCell> cells;
    // Starts at -1 so that the first top edge opens row 0; it is not reset between pages.
    int row = -1;
    for (const RenderedPage& page : report.pages) {
        std::vector<const TextItem*> items;
        for (const TextItem* t : page.texts()) {
            if (!blank(*t))
                items.push_back(t);
        }
        // Sorted by top, then left; the sort is stable, so items that share both keep the page's
        // order.
        std::stable_sort(items.begin(), items.end(), [](const TextItem* a, const TextItem* b) {
            return a->rect.top != b->rect.top ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
        });
        std::set<int> taken;
        int top = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TextItem& t = *items[i];
            // A new top edge opens a row and frees all of its columns.
            if (i == 0 || t.rect.top != top) {
                ++row;
                top = t.rect.top;
                taken.clear();
            }
            // The parts of a composed line go to the columns after its own.
            int column = columnOf(sheetLeft(t));
            for (const QString& part : partsOf(t)) {
                // With two items at left 400 (column 1) on one row, the first takes column 1 and
                // the second column 2.
                while (taken.count(column))
                    ++column;
                taken.insert(column);
                cells.push_back({row, column, part, t.number, t.decimals, t.numberFormat});
            }
        }
    }
    return inReadingOrder(std::move(cells));
}

}  // namespace vlm::reports
