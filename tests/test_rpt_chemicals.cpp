// The chemical list laid out from its rows: one line per chemical in the
// order given, the column heads on every page, the title on the first.
#include "rpt_chemicals.h"

#include "report_engine.h"
#include "report_fixture.h"
#include "report_painter.h"
#include "text_fit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;
using test::findText;
using test::pageTexts;

namespace {

// Rows are numbered from 1, so their names run "Chemical 1" to "Chemical count". Every row has a
// cost of 1234.5, an AWP of 2 and notes that are never printed.
std::vector<app::ChemicalRow> chemicals(int count)
{
    std::vector<app::ChemicalRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("Chemical %1").arg(i), QStringLiteral("GMS"), QStringLiteral("L-%1").arg(i),
                        QStringLiteral("N-%1").arg(i), app::Money::fromDouble(1234.5), app::Money::fromDouble(2),
                        QStringLiteral("keep dry"), QStringLiteral("PWD"), QStringLiteral("Acme")});
    return rows;
}

RenderedReport renderChemicals(int count, ReportContext context = test::reportTestContext())
{
    rptChemicals report(std::move(context));
    report.setChemicals(chemicals(count));
    // The caption is checked on every render made through this helper.
    EXPECT_EQ(report.caption, QStringLiteral("Chemicals Report"));
    return ReportEngine::run(report);
}

}  // namespace

TEST(ChemicalList, FieldsOfALine)
{
    const RenderedPage page = renderChemicals(1).pages[0];
    // Letter with 720 margins: the column heads sit under the 1005-high page header at 1725. The
    // first row sits a further 375 + 90 lower, at 2190.
    const int ph = 720 + 1005;
    const int row = ph + 375 + 90;
    const struct {
        const char* text;
        TwipsRect rect;
        Align align;
    } fields[] = {
        {"Chemical List - Velmoran", {720 + 90, 720 + 180, 4950, 360}, Align::Center},
        {"3/7/24", {720 + 8370, 720 + 180, 1980, 270}, Align::Center},
        {"Name", {720, ph, 2700, 270}, Align::Left},
        {"Unit", {720 + 3960, ph, 900, 270}, Align::Center},
        {"Supplier", {720 + 8910, ph, 1890, 270}, Align::Left},
        {"Chemical 1", {720, row, 2700, 270}, Align::Left},
        {"PWD", {720 + 2700, row, 1260, 270}, Align::Center},
        {"GMS", {720 + 3960, row, 900, 270}, Align::Center},
        {"N-1", {720 + 4860, row, 1170, 270}, Align::Center},
        {"L-1", {720 + 6030, row, 1170, 270}, Align::Center},
        {"$ 2.00", {720 + 8100, row, 810, 270}, Align::Center},
        {"Acme", {720 + 8910, row, 1890, 270}, Align::Left},
        {"Page 1", {720 + 9630, 15840 - 720 - 240, 810, 270}, Align::Right},
    };
    for (const auto& f : fields) {
        const TextItem* t = findText(page, QString::fromUtf8(f.text));
        ASSERT_NE(t, nullptr) << f.text << "\n" << pageTexts(page).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(t->rect, f.rect) << f.text;
        EXPECT_EQ(t->align, f.align) << f.text;
    }
    // An amount a little wider than its column takes room on both sides of
    // it, where its neighbours leave room, and stays in its column in the
    // export.
    const TextItem* cost = findText(page, QStringLiteral("$ 1,234.50"));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->align, Align::Center);
    EXPECT_LT(cost->rect.left, 720 + 7200);
    EXPECT_GT(cost->rect.left + cost->rect.width, 720 + 8100);
    EXPECT_NEAR(cost->rect.left + cost->rect.width / 2.0, 720 + 7650, 1);
    EXPECT_EQ(cost->sheetLeft, 720 + 7200);
    EXPECT_TRUE(findText(page, QStringLiteral("Chemical 1"))->font.bold);
    EXPECT_FALSE(findText(page, QStringLiteral("Acme"))->font.bold);
    // The notes are not printed.
    EXPECT_EQ(findText(page, QStringLiteral("keep dry")), nullptr);

    ReportContext euro = test::reportTestContext();
    euro.DefCurrency = QStringLiteral("€");
    // The currency prefix comes from DefCurrency in the context, not from a fixed "$".
    EXPECT_NE(findText(renderChemicals(1, euro).pages[0], QStringLiteral("€ 1,234.50")), nullptr);
}

TEST(ChemicalList, HeadsOnEveryPageTitleOnTheFirst)
{
    // Traced: 15840 - 720 - 240 - 720 - 1005 - 375 = 12780 twips under the heads, and 12780 / 465
    // rounds down to 27 rows. A 28th row therefore starts page 2.
    const int perFirstPage = (15840 - 720 - 240 - 720 - 1005 - 375) / 465;
    const RenderedReport r = renderChemicals(perFirstPage + 1);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_NE(findText(r.pages[0], QStringLiteral("Chemical %1").arg(perFirstPage)), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("Chemical %1").arg(perFirstPage + 1)), nullptr);
    // The second page repeats the column heads and numbers itself, but has no title.
    EXPECT_EQ(findText(r.pages[1], QStringLiteral("Chemical List - Velmoran")), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("Name")), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("Page 2")), nullptr);
}

TEST(ChemicalList, NoChemicalsStillPrintTheReport)
{
    // An empty list still renders one page with the title and page number.
    const RenderedReport r = renderChemicals(0);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_NE(findText(r.pages[0], QStringLiteral("Chemical List - Velmoran")), nullptr);
    EXPECT_NE(findText(r.pages[0], QStringLiteral("Page 1")), nullptr);
}

// Neighbouring values keep a gap on paper (at least the 3 pt the layout
// keeps, less a little for the rounding of the PDF), and an amount is drawn
// smaller only when the room beside it cannot hold it: two amounts of four
// digits before the point print at the design's 9 pt when the lot leaves
// room, and the cost and the AWP are always drawn the same size.  Picture:
// build/report-chemicals-amounts.png.
TEST(ChemicalList, NeighbouringValuesKeepAGapAndMoneyItsSize)
{
    // designSize cases must print both amounts at 9 pt. The last case, with the largest amounts
    // and long lot and NDC, only requires the two amounts to match each other.
    const struct {
        const char* currency;
        double cost;
        double awp;
        const char* lot;
        const char* ndc;
        bool designSize;
    } cases[] = {
        {"$", 1234.5, 2000, "L-1", "N-1", true},
        {"€", 1234.5, 2000, "A1234", "12345-678-90", true},
        {"€", 9876.54, 1234.5, "", "", true},
        {"$", 9999999.99, 9999999.99, "LOT-2024-000123", "12345-6789-01", false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        ReportContext context = test::reportTestContext();
        context.DefCurrency = QString::fromUtf8(c.currency);
        std::vector<app::ChemicalRow> rows = chemicals(1);
        app::ChemicalRow& row = rows[0];
        row.chm_Name = QStringLiteral("Hydroxypropyl Methylcellulose");
        row.chm_Cost = app::Money::fromDouble(c.cost);
        row.chm_AWP = app::Money::fromDouble(c.awp);
        row.chm_Lot = QString::fromUtf8(c.lot);
        row.chm_NDC = QString::fromUtf8(c.ndc);
        row.chm_Supplier = QStringLiteral("Professional Compounding Centers");
        rptChemicals report(context);
        report.setChemicals(rows);
        const RenderedReport r = ReportEngine::run(report);
        const RenderedPage& page = r.pages[0];
        const QString what =
            QStringLiteral("%1 %2 %3 lot %4").arg(context.DefCurrency).arg(c.cost).arg(c.awp).arg(c.lot);

        QStringList shown;
        const TextItem* money[2] = {};
        // The top of the only row: 720 + 1005 + 375 + 90 = 2190.
        const int top = 720 + 1005 + 375 + 90;
        for (const TextItem* t : page.texts()) {
            if (t->rect.top == top)
                shown << fitText(*t).text;
            if (t->rect.top == top && t->whole)
                money[money[0] ? 1 : 0] = t;
        }
        // Eight fields with a lot and NDC. When both are empty they produce no text items, which
        // leaves six.
        ASSERT_EQ(shown.size(), c.lot[0] ? 8 : 6) << what.toStdString();
        ASSERT_TRUE(money[0] && money[1]);
        EXPECT_EQ(fitText(*money[0]).points, fitText(*money[1]).points) << what.toStdString();
        if (c.designSize) {
            EXPECT_EQ(fitText(*money[0]).points, 9.0) << what.toStdString();
            EXPECT_EQ(fitText(*money[1]).points, 9.0) << what.toStdString();
        }

        const QString pdf = dir.filePath(QStringLiteral("chemicals.pdf"));
        QString error;
        ASSERT_TRUE(writePdfFile(r, pdf, &error)) << error.toStdString();
        const std::vector<test::PdfWord> line =
            test::wordsOfLine(test::pdfWords(pdf, 1), top / 20.0, (top + 270) / 20.0);
        const auto fields = test::fieldsOfLine(line, shown);
        ASSERT_EQ(fields.size(), std::size_t(shown.size())) << what.toStdString();
        // Each field's first word must start at least 2.8 pt after the previous field's last word,
        // judged from the words pdftotext placed on paper.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const test::PdfWord& before = line[fields[i - 1].second];
            const test::PdfWord& after = line[fields[i].first];
            EXPECT_GE(after.xMin - before.xMax, 2.8)
                << what.toStdString() << ": " << before.text.toStdString() << " | " << after.text.toStdString();
        }
        if (&c == &cases[0])
            test::pictureOfFirstPage(pdf, QStringLiteral(REPORT_PICTURE_DIR "/report-chemicals-amounts"));
        // On paper too the amounts have one size.
        const auto height = [&line](std::size_t i) { return line[i].yMax - line[i].yMin; };
        // The cost is the sixth field with a lot and NDC present and the fourth without them. The
        // AWP follows it, and their glyph heights must agree within 0.05 pt.
        const std::size_t cost = c.lot[0] ? 5 : 3;
        EXPECT_NEAR(height(fields[cost].second), height(fields[cost + 1].second), 0.05) << what.toStdString();
    }
}

// build/report-chemicals.png
TEST(ChemicalList, PictureOfTheFirstPage)
{
    // Twelve rows fit on the first page, as the 27-row capacity above shows.
    test::savePicture(renderChemicals(12), QStringLiteral(REPORT_PICTURE_DIR "/report-chemicals"));
}
