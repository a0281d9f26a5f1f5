#include "sheet_cells.h"

#include <algorithm>
#include <set>

namespace vlm::reports {

std::vector<SheetCell> sheetCells(const RenderedReport& report)
{
    std::vector<int> lefts;
    for (const RenderedPage& page : report.pages) {
        for (const TextItem* t : page.texts()) {
            if (!t->text.trimmed().isEmpty())
                lefts.push_back(t->rect.left);
        }
    }
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    const auto columnOf = [&lefts](int left) {
        return int(std::lower_bound(lefts.begin(), lefts.end(), left) - lefts.begin());
    };

    std::vector<SheetCell> cells;
    int row = -1;
    for (const RenderedPage& page : report.pages) {
        std::vector<const TextItem*> items;
        for (const TextItem* t : page.texts()) {
            if (!t->text.trimmed().isEmpty())
                items.push_back(t);
        }
        std::stable_sort(items.begin(), items.end(), [](const TextItem* a, const TextItem* b) {
            return a->rect.top != b->rect.top ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
        });
        std::set<int> taken;
        int top = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const TextItem& t = *items[i];
            if (i == 0 || t.rect.top != top) {
                ++row;
                top = t.rect.top;
                taken.clear();
            }
            int column = columnOf(t.rect.left);
            while (taken.count(column))
                ++column;
            taken.insert(column);
            cells.push_back({row, column, t.text, t.number, t.decimals});
        }
    }
    std::stable_sort(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return cells;
}

} // namespace vlm::reports
