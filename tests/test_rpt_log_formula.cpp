/*
 * Checks the log sheet that rptLogFormula lays out from one log and a formula text: where each
 * field lands, the form of its money, and how its ingredient rows split over pages. renderLogSheet
 * sets the log, then a fixed formula text, and runs the report through ReportEngine.
 * sampleLogSheet(n) gives a log with n ingredient rows, named Chemical 1 to Chemical n. Positions
 * are twips measured from the page's corner, and the first fields start 360 across and 360 down.
 */
#include "rpt_log_formula.h"

#include "report_engine.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;
using vlm::test::findText;
using vlm::test::pageTexts;

namespace {

using test::sampleLogSheet;

// The context defaults to the shared test context; the money test passes one with another
// DefCurrency.
RenderedReport renderLogSheet(const LogSheetData& data, ReportContext context = test::reportTestContext())
{
    rptLogFormula report(std::move(context));
    report.setLog(data);
    report.setFormula(QStringLiteral("Levigate, then add the base."));
    return ReportEngine::run(report);
}

}  // namespace

TEST(LogSheet, FieldsShowTheLogAndItsSnapshot)
{
    const RenderedPage page = renderLogSheet(sampleLogSheet(1)).pages[0];
    // The log group starts 1050 below the 360 top margin, and the ingredient rows start 1605 below
    // that.
    const int groupTop = 360 + 1050;
    const struct {
        const char* text;
        TwipsRect rect;
    } fields[] = {
        {"Formula Log -- Velmoran", {360, 360, 5130, 360}},
        {"Formula Name:   Zinc Oxide Cream 20%", {360, 360 + 630, 5130, 270}},
        {"Formula Type:   Gel", {360 + 5760, 360 + 630, 4230, 270}},
        {"3/1/24 10:15:30 AM", {360 + 2880, groupTop, 2520, 270}},
        {"AB", {360 + 6750, groupTop, 1080, 270}},
        {"CD", {360 + 9270, groupTop, 1080, 270}},
        {"Quantity Made", {360 + 360, groupTop + 540, 2520, 270}},
        {"120.00", {360 + 2880, groupTop + 540, 990, 270}},
        {"$1,234.50", {360 + 6840, groupTop + 540, 990, 270}},
        {"$2,469.00", {360 + 9270, groupTop + 540, 1080, 270}},
        {"Chemical 1", {360 + 180, groupTop + 1605, 2700, 270}},
        {"6.250", {360 + 3690, groupTop + 1605, 810, 270}},
        {"L-1", {360 + 5220, groupTop + 1605, 1170, 270}},
        {"Acme", {360 + 6480, groupTop + 1605, 1080, 270}},
        {"$1.50", {360 + 7650, groupTop + 1605, 990, 270}},
        {"Barrier cream", {360 + 1170, groupTop + 1605 + 285 + 180, 10080, 270}},
        {"Levigate, then add the base.", {360 + 90, groupTop + 1605 + 285 + 900, 11340, 270}},
        {"V1-00042", {360 + 990, 15840 - 720 - 2535 + 180, 2070, 270}},
    };
    for (const auto& f : fields) {
        const TextItem* t = findText(page, QString::fromUtf8(f.text));
        ASSERT_NE(t, nullptr) << f.text;
        EXPECT_EQ(t->rect, f.rect) << f.text;
    }
    // The initials field is drawn with a frame.
    EXPECT_TRUE(findText(page, QStringLiteral("AB"))->framed);
    EXPECT_EQ(findText(page, QStringLiteral("120.00"))->number, 120.0);
    // No initials boxes and no writing lines: the log sheet prints what was written.
    int boxes = 0;
    int lines = 0;
    // The page has exactly two boxes and four lines.
    for (const PageItem& item : page.items) {
        boxes += std::holds_alternative<BoxItem>(item);
        lines += std::holds_alternative<LineItem>(item);
    }
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(lines, 4);
}

// The log sheet's money is DefCurrency followed by the number, whatever the
// symbol holds and whatever the system's currency is.
TEST(LogSheet, MoneyIsTheSymbolBeforeTheFormattedNumber)
{
    // The symbol is prefixed exactly as it stands, so a digit joins the number as in 01,234.50 and
    // an empty symbol leaves the number bare.
    const struct {
        const char* symbol;
        const char* cost;
    } cases[] = {
        {"€", "€1,234.50"},
        {"Fr.", "Fr.1,234.50"},
        {"0", "01,234.50"},
        {"", "1,234.50"},
    };
    for (const auto& c : cases) {
        ReportContext context = test::reportTestContext();
        context.DefCurrency = QString::fromUtf8(c.symbol);
        const RenderedPage page = renderLogSheet(sampleLogSheet(1), context).pages[0];
        EXPECT_NE(findText(page, QString::fromUtf8(c.cost)), nullptr) << c.symbol;
        // The ingredient's price of 1.50 takes the same prefix.
        EXPECT_NE(findText(page, QString::fromUtf8(c.symbol) + QStringLiteral("1.50")), nullptr) << c.symbol;
    }
}

TEST(LogSheet, PaginatesLikeTheWorksheetAndRendersTheSameTwice)
{
    // 1050 + 1605 under the top margin; rows of 285 down to the footer of 2535.
    const int perFirstPage = (15840 - 720 - 2535 - 360 - 1050 - 1605) / 285;
    // (15840 - 720 - 2535 - 360 - 1050 - 1605) / 285 = 9570 / 285 gives 33 rows, so 40 rows leave
    // 7 for page 2.
    const RenderedReport r = renderLogSheet(sampleLogSheet(40));
    ASSERT_EQ(r.pages.size(), 2u);
    const auto rows = [](const RenderedPage& p) {
        return pageTexts(p).filter(QRegularExpression(QStringLiteral("^Chemical \\d+$"))).size();
    };
    EXPECT_EQ(rows(r.pages[0]), perFirstPage);
    EXPECT_EQ(rows(r.pages[1]), 40 - perFirstPage);
    // The header and the footer's lot repeat on page 2.
    EXPECT_NE(findText(r.pages[1], QStringLiteral("Formula Type:   Gel")), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("V1-00042")), nullptr);
    // A second rendering of the same data compares equal to the first.
    EXPECT_EQ(r, renderLogSheet(sampleLogSheet(40)));

    LogSheetData unknownType = sampleLogSheet(0);
    // Type 10 has no name, so its caption is printed with nothing after it.
    unknownType.log_FormType = 10;
    EXPECT_NE(findText(renderLogSheet(unknownType).pages[0], QStringLiteral("Formula Type:   ")), nullptr);
}
