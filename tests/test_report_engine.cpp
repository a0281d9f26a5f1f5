/*
 * Drives ReportEngine::run with small designs and compares the pages it lays out. BandDesign
 * prints each section's name, so bands() can read back the order and top of every band: page
 * breaks, group changes, hidden detail bands, oversized bands, thrown errors and endless data.
 * LabelDesign fills a grid of detail cells to show that cells go across before down and then onto
 * the next page. fetchData moves to a row, and the format events then fill the section texts from
 * it.
 */
#include "report_engine.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vlm::reports;

namespace {

// A design on a small page whose sections each print their name (and the
// detail its row and group), so the tests can read the order of the bands.
// Paper 4000 high, margins 100, page footer 400: bands fit between 100 and
// 3500.
struct BandDesign : ReportDesign {
    explicit BandDesign(std::vector<QString> groups) : m_groups(std::move(groups))
    {
        // Paper 3000 by 4000, every margin 100, one column.
        page = {3000, 4000, 100, 100, 100, 100, 1, 0};
        // Each section holds one text at its own top, so a text's top on the page is the top of
        // its band.
        for (Section* s : {&reportHeader, &pageHeader, &groupHeader, &detail, &groupFooter, &pageFooter, &reportFooter})
            s->text(QStringLiteral("txt"), {0, 0, 2000, 200});
        reportHeader.use(500);
        pageHeader.use(300);
        groupHeader.use(200);
        detail.use(600);
        groupFooter.use(200);
        pageFooter.use(400);
        reportFooter.use(300);
    }
    void fetchData(bool& eof) override
    {
        // m_current keeps the row just fetched, which the group key and the detail text read;
        // m_next counts the rows fetched so far.
        eof = m_next >= m_groups.size();
        if (!eof)
            m_current = m_next++;
    }
    QString groupKey() override { return m_groups[m_current]; }
    void reportHeaderFormat() override { reportHeader[QStringLiteral("txt")].setText(QStringLiteral("RH")); }
    void pageHeaderFormat() override
    {
        pageHeader[QStringLiteral("txt")].setText(QStringLiteral("PH%1").arg(pageNumber()));
    }
    void groupHeaderFormat() override
    {
        // Before any row is fetched, m_next is 0 and m_groups may be empty, so the header prints a
        // bare GH, as the no-rows case expects.
        groupHeader[QStringLiteral("txt")].setText(QStringLiteral("GH") + (m_next ? m_groups[m_current] : QString()));
    }
    void detailFormat() override
    {
        detail[QStringLiteral("txt")].setText(QStringLiteral("D%1").arg(m_current));
        // A hidden row's band is left out of the layout: the hidden case expects D2 at 1700, where
        // D1 would have gone.
        detail.visible = !hidden.contains(int(m_current));
    }
    void groupFooterFormat() override { groupFooter[QStringLiteral("txt")].setText(QStringLiteral("GF")); }
    void pageFooterFormat() override
    {
        pageFooter[QStringLiteral("txt")].setText(QStringLiteral("PF%1").arg(pageNumber()));
    }
    void reportFooterFormat() override { reportFooter[QStringLiteral("txt")].setText(QStringLiteral("RF")); }

    std::vector<QString> m_groups;
    std::size_t m_next = 0;
    std::size_t m_current = 0;
    QList<int> hidden;
};

// Each page as "text@top" in layout order.
std::vector<QStringList> bands(const RenderedReport& r)
{
    std::vector<QStringList> out;
    for (const RenderedPage& p : r.pages) {
        QStringList page;
        for (const TextItem* t : p.texts())
            page << QStringLiteral("%1@%2").arg(t->text).arg(t->rect.top);
        out.push_back(page);
    }
    return out;
}

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromLatin1(i);
    return out;
}

}  // namespace

TEST(ReportEngine, SectionsFollowEachOtherAndBreakIntoPages)
{
    const struct {
        const char* name;
        std::vector<QString> groups;
        QList<int> hidden;
        std::vector<QStringList> pages;
    } cases[] = {
        {"no rows: the group bands once, around nothing",
         {},
         {},
         {list({"RH@100", "PH1@600", "GH@900", "GF@1100", "RF@1300", "PF1@3500"})}},
        {"one row", {"A"}, {}, {list({"RH@100", "PH1@600", "GHA@900", "D0@1100", "GF@1700", "RF@1900", "PF1@3500"})}},
        {"rows fill the page; the group footer and report footer move on when they do not fit",
         {"A", "A", "A", "A"},
         {},
         {list({"RH@100", "PH1@600", "GHA@900", "D0@1100", "D1@1700", "D2@2300", "D3@2900", "PF1@3500"}),
          list({"PH2@100", "GF@400", "RF@600", "PF2@3500"})}},
        {"a new group closes the last one",
         {"A", "A", "B"},
         {},
         {list({"RH@100", "PH1@600", "GHA@900", "D0@1100", "D1@1700", "GF@2300", "GHB@2500", "D2@2700", "GF@3300",
                "PF1@3500"}),
          list({"PH2@100", "RF@400", "PF2@3500"})}},
        {"a hidden detail band takes no room",
         {"A", "A", "A"},
         {1},
         {list({"RH@100", "PH1@600", "GHA@900", "D0@1100", "D2@1700", "GF@2300", "RF@2500", "PF1@3500"})}},
    };
    // Trace of the one-row case: RH runs from 100 to 600, PH to 900, GH to 1100, D0 to 1700, GF to
    // 1900 and RF from 1900. The page footer is pinned at 4000 - 100 - 400 = 3500.
    for (const auto& c : cases) {
        BandDesign design(c.groups);
        design.hidden = c.hidden;
        EXPECT_EQ(bands(ReportEngine::run(design)), c.pages) << c.name;
    }
}

// The label sheets: detail cells three across, ten down, on Letter paper with
// 720 at the top and bottom; an unbound design that counts its cells and
// shows its fields from the start position on.
namespace {

struct LabelDesign : ReportDesign {
    LabelDesign(int startRow, int startColumn, int labels)
        : m_startRow(startRow), m_startColumn(startColumn), m_labels(labels)
    {
        // Letter paper in twips, 12240 by 15840, with no side margins, 720 top and bottom and
        // three columns 4085 apart. With a 1440 band, ten rows fill 15840 - 1440 = 14400.
        page = {12240, 15840, 0, 0, 720, 720, 3, 4085};
        detail.use(1440);
        detail.text(QStringLiteral("txtName"), {360, 180, 2520, 180}, 8.5, true);
    }
    // The run ends on the fetch after the format event that printed the last label.
    void fetchData(bool& eof) override { eof = m_end; }
    void detailFormat() override
    {
        // m_row counts from 0, hence the + 1 when matching the one-based start row.
        if (m_column == 3) {
            ++m_row;
            m_column = 1;
        } else {
            ++m_column;
        }
        if (m_row + 1 == m_startRow && m_column == m_startColumn) {
            m_started = true;
            m_count = 1;
        }
        // m_count is 1 at the start cell and rises once for each later cell. The cell that finds
        // it already at m_labels sets m_end but is still printed, so exactly m_labels cells show;
        // with 3, these are the start cell and the two after it.
        if (m_started) {
            if (m_count < m_labels)
                ++m_count;
            else
                m_end = true;
        }
        detail[QStringLiteral("txtName")].setText(QStringLiteral("Zinc cream"));
        // Cells before the start are formatted and take their place in the grid, but they are
        // hidden, so none of their text is on the page.
        detail[QStringLiteral("txtName")].visible = m_started;
    }
    int m_startRow, m_startColumn, m_labels;
    int m_row = 0, m_column = 0, m_count = 0;
    bool m_started = false, m_end = false;
};

}  // namespace

TEST(ReportEngine, DetailCellsGoAcrossThenDown)
{
    const struct {
        int row, column, labels;
        // (page, left, top) of every label printed
        std::vector<std::tuple<int, int, int>> cells;
    } cases[] = {
        {1, 1, 1, {{0, 360, 900}}},
        {2, 2, 3, {{0, 4085 + 360, 2340}, {0, 8170 + 360, 2340}, {0, 360, 3780}}},
        {10, 3, 2, {{0, 8170 + 360, 13860}, {1, 360, 900}}},
    };
    for (const auto& c : cases) {
        LabelDesign design(c.row, c.column, c.labels);
        const RenderedReport r = ReportEngine::run(design);
        std::vector<std::tuple<int, int, int>> cells;
        for (std::size_t p = 0; p < r.pages.size(); ++p) {
            for (const TextItem* t : r.pages[p].texts())
                cells.emplace_back(int(p), t->rect.left, t->rect.top);
        }
        EXPECT_EQ(cells, c.cells) << c.row << "," << c.column;
    }
}

TEST(ReportEngine, RenderingTwiceGivesTheSamePages)
{
    BandDesign first({"A", "A", "B", "B", "B", "C"});
    BandDesign second({"A", "A", "B", "B", "B", "C"});
    const RenderedReport a = ReportEngine::run(first);
    EXPECT_EQ(a, ReportEngine::run(second));
    EXPECT_GT(a.pages.size(), 1u);
}

TEST(ReportEngine, OversizedBandsErrorsAndEndlessDataEndTheRun)
{
    // A band taller than a page goes on a page of its own; the run ends.
    BandDesign tall({"A", "A"});
    // A 5000 band is taller than the 3400 between 100 and 3500, so D0 sits alone on page 2 and the
    // footers reach page 4.
    tall.detail.height = 5000;
    const RenderedReport r = ReportEngine::run(tall);
    ASSERT_EQ(r.pages.size(), 4u);
    EXPECT_EQ(bands(r)[1], list({"PH2@100", "D0@400", "PF2@3500"}));
    EXPECT_EQ(bands(r)[3], list({"PH4@100", "GF@400", "RF@600", "PF4@3500"}));

    // An error of a format event ends the run and reaches the caller.
    struct Failing : BandDesign {
        Failing() : BandDesign({"A"}) {}
        void groupFooterFormat() override { throw std::runtime_error("setting missing"); }
    } failing;
    EXPECT_THROW(ReportEngine::run(failing), std::runtime_error);

    // A design whose rows never end is stopped.
    struct Endless : BandDesign {
        Endless() : BandDesign({"A"}) {}
        void fetchData(bool& eof) override { eof = false; }
    } endless;
    // The engine itself stops a run whose fetch never reports the end, by throwing.
    EXPECT_THROW(ReportEngine::run(endless), std::runtime_error);

    // Naming a field the design does not hold is a fault of the design.
    BandDesign design({});
    EXPECT_THROW(design.detail[QStringLiteral("nothing")], std::logic_error);
}
