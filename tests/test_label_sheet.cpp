// The placement of labels on 3 x 10 sheets, shared by both label designs:
// the start position and count the label dialog gives, the cells before the
// start left empty, further sheets when one is full.
#include "label_fixture.h"
#include "print_frame.h"
#include "report_fixture.h"
#include "xls_export.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace vlm;
using namespace vlm::reports;

namespace {

// The cells (1 to 30, across then down) of each page that hold anything.
std::vector<std::set<int>> occupiedCells(const RenderedReport& report, int columnWidth)
{
    std::vector<std::set<int>> out;
    for (const RenderedPage& page : report.pages) {
        std::set<int> cells;
        for (const PageItem& item : page.items) {
            TwipsRect r;
            if (const auto* t = std::get_if<TextItem>(&item))
                r = t->rect;
            else if (const auto* b = std::get_if<BoxItem>(&item))
                r = b->rect;
            else
                ADD_FAILURE() << "a line on a label sheet";
            const int column = r.left / columnWidth;
            const int row = (r.top - LabelSheet::kSheetMargin) / LabelSheet::kLabelHeight;
            EXPECT_GE(r.top, LabelSheet::kSheetMargin);
            EXPECT_LT(row, kLabelRows);
            cells.insert(row * kLabelColumns + column + 1);
        }
        out.push_back(cells);
    }
    return out;
}

std::set<int> range(int first, int last)
{
    std::set<int> out;
    for (int i = first; i <= last; ++i)
        out.insert(i);
    return out;
}

using test::labelsAt;
using test::renderedLogLabels;

}  // namespace

// Start position and count -> the cells that print, sheet by sheet.
TEST(LabelSheets, PlacementFromTheStartPositionOntoFurtherSheets)
{
    const struct {
        const char* what;
        int position;
        qint16 count;
        std::vector<std::set<int>> pages;
    } cases[] = {
        {"position 1, one label", 1, 1, {{1}}},
        {"position 5 (column 2, row 2), three labels", 5, 3, {{5, 6, 7}}},
        {"the start of a row", 4, 2, {{4, 5}}},
        {"a full sheet ends on its sheet", 1, 30, {range(1, 30)}},
        {"position 30, two labels: the second on a new sheet", 30, 2, {{30}, {1}}},
        {"position 2, 30 labels", 2, 30, {range(2, 30), {1}}},
        {"three sheets", 28, 40, {{28, 29, 30}, range(1, 30), range(1, 7)}},
        {"a count of 0 prints one label", 8, 0, {{8}}},
        {"a negative count prints one label", 12, -5, {{12}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(occupiedCells(renderedLogLabels(labelsAt(c.position, c.count)), 4085), c.pages) << c.what;

    // The prescription labels place theirs the same way, in narrower cells.
    EXPECT_EQ(occupiedCells(test::renderedRXLabels(labelsAt(30, 2)), 4020), (std::vector<std::set<int>>{{30}, {1}}));
}

// Every label of a run is the same label, wherever it stands; the skipped
// cells hold no item at all.
TEST(LabelSheets, EveryLabelIsTheSameAndSkippedCellsHoldNothing)
{
    const RenderedReport report = renderedLogLabels(labelsAt(5, 3));
    ASSERT_EQ(report.pages.size(), 1u);
    const std::vector<PageItem>& items = report.pages[0].items;
    ASSERT_EQ(items.size() % 3, 0u);
    const std::size_t perLabel = items.size() / 3;
    const int dx[] = {4085, 2 * 4085, 0};
    const int dy[] = {1440, 1440, 2 * 1440};
    for (std::size_t label = 0; label < 3; ++label) {
        for (std::size_t i = 0; i < perLabel; ++i) {
            PageItem moved = items[i];
            const int x = dx[label] - dx[0];
            const int y = dy[label] - dy[0];
            if (auto* t = std::get_if<TextItem>(&moved)) {
                t->rect.left += x;
                t->rect.top += y;
            } else if (auto* b = std::get_if<BoxItem>(&moved)) {
                b->rect.left += x;
                b->rect.top += y;
            }
            EXPECT_EQ(moved, items[label * perLabel + i]) << "label " << label << " item " << i;
        }
    }
}

// Ten rows of one-inch labels fill the sheet between its half-inch margins:
// the tenth row still fits, the eleventh starts the next sheet at the top.
TEST(LabelSheets, ExactlyTenRowsFitASheet)
{
    rptLogAvery8160 design(test::reportTestContext());
    EXPECT_EQ(design.page.marginTop + kLabelRows * design.detail.height + design.page.marginBottom,
              design.page.paperHeight);
    EXPECT_EQ(design.page.columns * design.page.columnWidth, 12255);

    const RenderedReport report = renderedLogLabels(labelsAt(1, 31));
    ASSERT_EQ(report.pages.size(), 2u);
    int lowest = 0;
    for (const TextItem* t : report.pages[0].texts())
        lowest = std::max(lowest, t->rect.top);
    EXPECT_EQ(lowest, 720 + 9 * 1440 + 810);  // the lot line of the tenth row
    const TextItem* first = report.pages[1].texts().front();
    EXPECT_EQ(first->rect, (TwipsRect{360, 720 + 180, 2520, 180}));
}

// A label at position 5 exports exactly the cells of a label at position 1:
// the skipped cells give none.
TEST(LabelSheets, SkippedCellsExportNothing)
{
    QTemporaryDir dir;
    QString error;
    auto exportedTexts = [&](int position) {
        const QString path = dir.filePath(QStringLiteral("labels%1.xls").arg(position));
        EXPECT_TRUE(exportXlsFile(renderedLogLabels(labelsAt(position, 1)), path, &error)) << error.toStdString();
        QStringList texts = test::xlsTexts(path);
        texts.sort();
        return texts;
    };
    const QStringList atOne = exportedTexts(1);
    EXPECT_EQ(atOne.size(), 12);  // every text field of one label
    EXPECT_TRUE(atOne.contains(QStringLiteral("V1-00042")));
    EXPECT_EQ(exportedTexts(5), atOne);
    EXPECT_EQ(exportedTexts(30), atOne);
}

// The answer of the question carries the cancel: the dialog is shown once
// and, until it answers, the caller holds no start position; closed without
// one, the question says there is nothing to print; once a position was
// clicked, there is.  A design without a start position lays out no label.
TEST(LabelSheets, TheAnswerCarriesTheCancel)
{
    struct Watching : LabelDialog {
        const LabelPosition* held = nullptr;
        bool chosenWhileOpen = false;
        int shown = 0;
        LabelPosition answer;
        LabelPosition askLabelPosition() override
        {
            ++shown;
            chosenWhileOpen = held->chosen();
            return answer;
        }
    } watching;

    LabelPosition position;
    watching.held = &position;
    watching.answer = test::labelsClosed();
    EXPECT_FALSE(askLabelPosition(watching, position));
    EXPECT_EQ(watching.shown, 1);
    EXPECT_FALSE(watching.chosenWhileOpen);
    EXPECT_FALSE(position.chosen());
    EXPECT_EQ(position, test::labelsClosed());
    rptLogAvery8160 closed(test::reportTestContext());
    closed.setLog(test::sampleLogSheet(0), position);
    const RenderedReport nothing = ReportEngine::run(closed);
    ASSERT_EQ(nothing.pages.size(), 1u);
    EXPECT_TRUE(nothing.pages[0].items.empty());

    watching.answer = labelsAt(2, 1);
    EXPECT_TRUE(askLabelPosition(watching, position));
    EXPECT_EQ(watching.shown, 2);
    EXPECT_FALSE(watching.chosenWhileOpen);
    EXPECT_TRUE(position.chosen());
    rptLogAvery8160 chosen(test::reportTestContext());
    chosen.setLog(test::sampleLogSheet(0), position);
    EXPECT_EQ(chosen.position(), labelsAt(2, 1));
}
