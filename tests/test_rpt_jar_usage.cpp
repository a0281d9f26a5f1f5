// The jar usage report laid out from its rows: one line per jar size with
// its number of logs, the title on every page, no page number.
#include "rpt_jar_usage.h"

#include "report_engine.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;
using test::findText;
using test::pageTexts;

namespace {

// Each call builds a fresh report over 3/1/24 to 3/31/24 from rows of jar code and count, then
// lays it out through ReportEngine::run.
RenderedReport renderJarUsage(std::vector<app::JarUsageRow> rows)
{
    rptJarUsage report(test::reportTestContext());
    report.setRows({{2024, 3, 1}, {2024, 3, 31}}, std::move(rows));
    return ReportEngine::run(report);
}

}  // namespace

TEST(JarUsage, OneLinePerJarSizeUnderTheTitleBox)
{
    // The jar list names codes 1 and 4 as 15 ml and 50 ml, code 6 carries a count of 1234, and
    // code 12 has no name.
    const RenderedReport r = renderJarUsage({{1, 1}, {4, 2}, {6, 1234}, {12, 3}});
    ASSERT_EQ(r.pages.size(), 1u);
    const RenderedPage& page = r.pages[0];
    // The first detail line starts 2040 below the 720 top margin, and each later line is 570
    // lower, so the third row's count sits at rows + 1140.
    const int rows = 720 + 2040;
    const struct {
        const char* text;
        TwipsRect rect;
        Align align;
    } fields[] = {
        {"Jar Usage Report - Velmoran", {720 + 90, 720 + 180, 6300, 360}, Align::Center},
        {"3/7/24", {720 + 8010, 720 + 270, 1980, 270}, Align::Center},
        {"Report Dates: 3/1/24 -- 3/31/24", {720 + 90, 720 + 1170, 5310, 270}, Align::Left},
        {"Jar Size", {720 + 90, 720 + 1620, 3600, 360}, Align::Left},
        {"Usage", {720 + 8370, 720 + 1620, 1980, 360}, Align::Right},
        {"15 ml", {720 + 90, rows + 90, 1350, 360}, Align::Left},
        {"50 ml", {720 + 90, rows + 570 + 90, 1350, 360}, Align::Left},
        {"1234", {720 + 9090, rows + 1140 + 90, 1260, 360}, Align::Right},
    };
    for (const auto& f : fields) {
        const TextItem* t = findText(page, QString::fromUtf8(f.text));
        ASSERT_NE(t, nullptr) << f.text << "\n" << pageTexts(page).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(t->rect, f.rect) << f.text;
        EXPECT_EQ(t->align, f.align) << f.text;
    }
    // The count text keeps its numeric value beside its printed form.
    EXPECT_EQ(findText(page, QStringLiteral("1234"))->number, 1234.0);
    EXPECT_TRUE(findText(page, QStringLiteral("15 ml"))->font.bold);
    // A code the jar list does not hold gives an empty name beside its count.
    EXPECT_NE(findText(page, QStringLiteral("3")), nullptr);
    // The shadow box, then the silver box over it.
    std::vector<BoxItem> boxes;
    for (const PageItem& item : page.items) {
        if (const auto* b = std::get_if<BoxItem>(&item))
            boxes.push_back(*b);
    }
    // There are exactly two boxes, so the headings and rows have no boxes of their own.
    ASSERT_EQ(boxes.size(), 2u);
    // The black box is the silver one shifted 90 right and 90 down.
    EXPECT_EQ(boxes[0], (BoxItem{{720 + 90, 720 + 180, 6480, 540}, false, 1, kBlack}));
    EXPECT_EQ(boxes[1], (BoxItem{{720, 720 + 90, 6480, 540}, false, 1, kSilver}));
    EXPECT_FALSE(pageTexts(page).join(QLatin1Char('|')).contains(QStringLiteral("Page")));
}

TEST(JarUsage, TheTitleRepeatsOnEveryPage)
{
    // (15840 - 720 - 360 - 720 - 2040) / 570 lines fit on a page.
    const int perPage = (15840 - 720 - 360 - 720 - 2040) / 570;
    // (15840 - 720 - 360 - 720 - 2040) / 570 = 12000 / 570 gives 21 lines, so 22 rows put only the
    // last row, with count 21, on page 2.
    std::vector<app::JarUsageRow> rows;
    // Codes cycle from 0 to 9 so that some rows have no jar name, and each row's count equals its
    // index.
    for (int i = 0; i < perPage + 1; ++i)
        rows.push_back({i % 10, i});
    const RenderedReport r = renderJarUsage(rows);
    ASSERT_EQ(r.pages.size(), 2u);
    for (const RenderedPage& page : r.pages) {
        EXPECT_NE(findText(page, QStringLiteral("Jar Usage Report - Velmoran")), nullptr);
        EXPECT_NE(findText(page, QStringLiteral("Report Dates: 3/1/24 -- 3/31/24")), nullptr);
    }
    EXPECT_NE(findText(r.pages[1], QString::number(perPage)), nullptr);
}

// build/report-jarusage.png
TEST(JarUsage, PictureOfTheFirstPage)
{
    // Writes five rows as a picture under REPORT_PICTURE_DIR for viewing and asserts nothing.
    test::savePicture(renderJarUsage({{1, 3}, {3, 12}, {4, 40}, {5, 7}, {9, 1}}),
                      QStringLiteral(REPORT_PICTURE_DIR "/report-jarusage"));
}
