/*
 * Lays a design out into rendered pages. ReportEngine::run makes a Layout, which raises
 * reportStart, starts the first page and then pulls rows with fetchData until eof. It places group
 * footers and headers when groupKey changes, then each detail row, then the closing sections.
 * Layout keeps the current height on the page, the column of the next detail cell and whether the
 * page holds any body yet. place and placeDetail raise a section's format event and then lay it
 * out through layOutSection, which turns visible fields into page items.
 */
#include "report_engine.h"

#include "code128.h"
#include "room_beside.h"

#include <algorithm>
#include <stdexcept>

namespace vlm::reports {

void layOutSection(const Section& section, int x0, int y0, std::vector<PageItem>& items)
{
    // texts keeps indices, not pointers, because emplace_back may reallocate items; mayWiden runs
    // parallel to texts.
    std::vector<std::size_t> texts;
    std::vector<bool> mayWiden;
    for (const Field& f : section.fields()) {
        if (!f.visible)
            continue;
        switch (f.kind) {
        case FieldKind::Text: {
            // A text field with no text, frame or background makes no item.
            if (f.text.isEmpty() && !f.framed && !f.background)
                break;  // nothing to paint, nothing to export
            TextItem t;
            t.rect = {x0 + f.rect.left, y0 + f.rect.top, f.rect.width, f.rect.height};
            t.text = f.text;
            t.font = f.font;
            t.align = f.align;
            t.framed = f.framed;
            t.background = f.background;
            t.number = f.number;
            // A field that is not numeric exports with 0 decimals and no number format.
            t.decimals = f.number ? f.decimals : 0;
            if (f.number)
                t.numberFormat = f.numberFormat;
            t.whole = f.whole;
            t.field = f.name;
            t.tabbedParts = f.tabbedParts;
            if (f.sheetLeft)
                t.sheetLeft = x0 + *f.sheetLeft;
            texts.push_back(items.size());
            mayWiden.push_back(f.roomBeside);
            items.emplace_back(std::move(t));
            break;
        }
        case FieldKind::Line: items.emplace_back(LineItem{x0 + f.x1, y0 + f.y1, x0 + f.x2, y0 + f.y2, f.weight}); break;
        case FieldKind::Box:
            items.emplace_back(
                BoxItem{{x0 + f.rect.left, y0 + f.rect.top, f.rect.width, f.rect.height}, f.outline, f.weight, f.fill});
            break;
        case FieldKind::Barcode:
            // Each Code 128 bar becomes a black filled box with no outline.
            for (const TwipsRect& bar : code128Bars(f.text, f.rect))
                items.emplace_back(BoxItem{{x0 + bar.left, y0 + bar.top, bar.width, bar.height}, false, 1, kBlack});
            break;
        }
    }
    if (std::find(mayWiden.begin(), mayWiden.end(), true) == mayWiden.end())
        return;
    // Pointers are taken only after the last item is added, so they stay valid for useRoomBeside.
    std::vector<TextItem*> laid;
    for (std::size_t i : texts)
        laid.push_back(&std::get<TextItem>(items[i]));
    useRoomBeside(laid, mayWiden);
}

// The state of one run.
class Layout {
public:
    explicit Layout(ReportDesign& design) : d(design) {}

    RenderedReport run(int& pageNumber)
    {
        // Points at the design's page counter, so the events read the current page number.
        m_pageNumber = &pageNumber;
        d.reportStart();
        startPage(true);

        const bool grouped = d.groupHeader.present || d.groupFooter.present;
        bool firstRow = true;
        QString group;
        for (;;) {
            bool eof = false;
            d.fetchData(eof);
            if (eof)
                break;
            if (grouped) {
                const QString key = d.groupKey();
                // The first row always opens a group; a later row opens one only when its key
                // differs.
                if (firstRow || key != group) {
                    if (!firstRow)
                        place(d.groupFooter, &ReportDesign::groupFooterFormat);
                    place(d.groupHeader, &ReportDesign::groupHeaderFormat);
                    group = key;
                }
            }
            firstRow = false;
            placeDetail();
        }
        if (grouped) {
            // With no rows, the group header is still laid out once, before the footer.
            if (firstRow)
                place(d.groupHeader, &ReportDesign::groupHeaderFormat);
            place(d.groupFooter, &ReportDesign::groupFooterFormat);
        }
        place(d.reportFooter, &ReportDesign::reportFooterFormat);
        finishPage();
        if (page().columns > 1)
            m_out.grid = grid();
        return std::move(m_out);
    }

private:
    const PageSetup& page() const { return d.page; }
    int bodyBottom() const
    {
        // For example, Letter height 15840, less a 1440 margin and a 720 page footer, leaves 13680
        // for the body.
        return page().paperHeight - page().marginBottom - (d.pageFooter.present ? d.pageFooter.height : 0);
    }
    int columnWidth() const
    {
        // With no column width set, the printable width is shared: (12240 - 1440 - 1440) / 3
        // columns = 3120.
        return page().columnWidth > 0 ? page().columnWidth
                                      : (page().paperWidth - page().marginLeft - page().marginRight) / page().columns;
    }

    // The cells of a design laid out in columns: they start below the page
    // header of every page (such a design has no report header).
    CellGrid grid() const
    {
        CellGrid g;
        g.left = page().marginLeft;
        g.top = page().marginTop + (d.pageHeader.present ? d.pageHeader.height : 0);
        g.cellWidth = columnWidth();
        // At least 1, so the division below cannot be by zero.
        g.cellHeight = std::max(1, d.detail.height);
        g.columns = page().columns;
        // For example, a body of 12960 and cells of 1440 give 9 rows a page; a body shorter than a
        // cell still gives 1.
        g.rows = std::max(1, (bodyBottom() - g.top) / g.cellHeight);
        for (const Field& f : d.detail.fields()) {
            if (f.kind == FieldKind::Text) {
                g.fieldLefts.push_back(f.rect.left);
                g.fieldTops.push_back(f.rect.top);
            }
        }
        for (std::vector<int>* edges : {&g.fieldLefts, &g.fieldTops}) {
            std::sort(edges->begin(), edges->end());
            edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
        }
        return g;
    }

    void startPage(bool first)
    {
        // The check comes before the page is added, so the 20001st page throws.
        if (int(m_out.pages.size()) >= ReportEngine::kMaxPages)
            throw std::runtime_error("the report does not end: more than 20000 pages");
        RenderedPage p;
        p.width = page().paperWidth;
        p.height = page().paperHeight;
        m_out.pages.push_back(std::move(p));
        *m_pageNumber = int(m_out.pages.size());
        m_y = page().marginTop;
        m_hasBody = false;
        if (first)
            place(d.reportHeader, &ReportDesign::reportHeaderFormat);
        if (d.pageHeader.present) {
            // Reset on every page, so a page header hidden on one page shows again on the next.
            d.pageHeader.visible = true;
            d.pageHeaderFormat();
            if (d.pageHeader.visible) {
                layOutSection(d.pageHeader, page().marginLeft, m_y, items());
                // Not counted as body, so a page holding only its header never breaks again, and a
                // section taller than a page is laid out anyway.
                m_y += d.pageHeader.height;
            }
        }
    }

    void finishPage()
    {
        // A row of cells that is not full is closed first.
        closeRow();
        if (!d.pageFooter.present)
            return;
        d.pageFooter.visible = true;
        d.pageFooterFormat();
        if (d.pageFooter.visible)
            layOutSection(d.pageFooter, page().marginLeft, bodyBottom(), items());
    }

    // A new page when `height` does not fit below the current position,
    // unless the page holds nothing but its header yet.
    void makeRoom(int height)
    {
        if (m_y + height > bodyBottom() && m_hasBody) {
            finishPage();
            startPage(false);
        }
    }

    void place(Section& s, void (ReportDesign::*format)())
    {
        if (!s.present)
            return;
        // Reset before every event, so a section hidden once comes back unless the event hides it
        // again.
        s.visible = true;
        (d.*format)();
        if (!s.visible)
            return;
        // A section after an unfinished row of cells starts below that row.
        closeRow();
        makeRoom(s.height);
        layOutSection(s, page().marginLeft, m_y, items());
        m_y += s.height;
        m_hasBody = true;
    }

    void placeDetail()
    {
        Section& s = d.detail;
        s.visible = true;
        // The event runs for every row, even when the detail section is not present.
        d.detailFormat();
        if (!s.present || !s.visible)
            return;
        // Only the first cell of a row checks for room, so a row's cells stay on one page.
        if (m_column == 0)
            makeRoom(s.height);
        layOutSection(s, page().marginLeft + m_column * columnWidth(), m_y, items());
        m_hasBody = true;
        // With 3 columns, cells 0, 1 and 2 share a height and the third moves down; max(1) treats
        // a setup of 0 columns as 1.
        if (++m_column >= std::max(1, page().columns)) {
            m_column = 0;
            m_y += s.height;
        }
    }

    // Ends a row of detail cells that is not full.
    void closeRow()
    {
        if (m_column > 0) {
            m_column = 0;
            m_y += d.detail.height;
        }
    }

    std::vector<PageItem>& items() { return m_out.pages.back().items; }

    ReportDesign& d;
    RenderedReport m_out;
    int* m_pageNumber = nullptr;
    int m_y = 0;
    int m_column = 0;
    bool m_hasBody = false;
};

RenderedReport ReportEngine::run(ReportDesign& design)
{
    Layout layout(design);
    // Passes the design's private counter, reachable through the friend declaration.
    RenderedReport out = layout.run(design.m_pageNumber);
    return out;
}

}  // namespace vlm::reports
