/*
 * Collects pointers to the page's text items, valid while its items are unchanged.
 */
#include "report_page.h"

namespace vlm::reports {

std::vector<const TextItem*> RenderedPage::texts() const
{
    std::vector<const TextItem*> out;
    for (const PageItem& item : items) {
        if (const auto* text = std::get_if<TextItem>(&item))
            out.push_back(text);
    }
    return out;
}

}  // namespace vlm::reports
