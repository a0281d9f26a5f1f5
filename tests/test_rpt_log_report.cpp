// The log report laid out from its rows: fields, money forms, the name line
// of every page and the totals.
#include "rpt_log_report.h"

#include "report_engine.h"
#include "report_fixture.h"
#include "text_fit.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace vlm;
using namespace vlm::reports;
using test::findText;
using test::pageTexts;

namespace {

const ReportPeriod kMarchPeriod{{2024, 3, 1}, {2024, 3, 31}};

std::vector<app::LogRow> logRows(int count)
{
    std::vector<app::LogRow> rows;
    for (int i = 0; i < count; ++i) {
        app::LogRow r;
        r.log_Date = QDateTime(QDate(2024, 3, 1 + i % 28), QTime(10, 15, 30));
        r.log_Lot = QStringLiteral("LOT-%1").arg(i);
        r.log_JarSize = 4;
        r.log_Quantity = 50;
        r.log_Cost = app::Money::fromDouble(1234.5);
        r.log_Initials = QStringLiteral("AB");
        r.log_Verified = QStringLiteral("CD");
        r.log_Name = QStringLiteral("Zinc cream %1").arg(i);
        r.log_FormType = 6;
        r.log_Desc = QStringLiteral("Barrier cream");
        r.log_Strength = QStringLiteral("20%");
        r.log_NDC = QStringLiteral("N-1");
        // The formula's units, changed before the last log.
        r.log_Units = i + 1 < count ? QStringLiteral("MLS") : QStringLiteral("GMS");
        rows.push_back(r);
    }
    return rows;
}

app::LogTotals totalsOf(int count)
{
    return {count, qint64(count) * 50, app::Money::fromDouble(1234.5 * count)};
}

RenderedReport renderLogReport(int count, app::LogTotals totals)
{
    rptLogReport report(test::reportTestContext());
    report.setRows(kMarchPeriod, logRows(count), totals);
    return ReportEngine::run(report);
}

constexpr int kRows = 720 + 1515 + 1275;  // the first detail band on page 1

}  // namespace

TEST(LogReport, FieldsAndMoneyForms)
{
    const RenderedReport r = renderLogReport(2, totalsOf(2));
    ASSERT_EQ(r.pages.size(), 1u);
    const RenderedPage& page = r.pages[0];
    const struct {
        const char* text;
        TwipsRect rect;
    } fields[] = {
        {"Log Report - Velmoran", {720 + 90, 720 + 180, 4950, 360}},
        {"3/7/24", {720 + 8100, 720 + 180, 1980, 270}},
        {"Report Dates: 3/1/24 -- 3/31/24", {720, 720 + 990, 5310, 270}},
        {"Zinc cream 0 20%\tGel\tN-1", {720, 720 + 1515, 10080, 360}},
        {"Barrier cream", {720, 720 + 1515 + 360, 10800, 540}},
        {"Jar Size", {720 + 3780, 720 + 1515 + 990, 1440, 270}},
        {"3/1/24 10:15:30 AM", {720, kRows + 90, 2160, 270}},
        {"LOT-0", {720 + 2160, kRows + 90, 1620, 270}},
        {"50 ml", {720 + 3780, kRows + 90, 1440, 270}},
        {"50", {720 + 5220, kRows + 90, 1440, 270}},
        {"LOT-1", {720 + 2160, kRows + 450 + 90, 1620, 270}},
        {"Page 1", {720 + 7650, 15840 - 720 - 630 + 270, 2430, 270}},
        {"2 Logs", {720, kRows + 900 + 90, 2880, 270}},
        {"100 GMS", {720 + 5220, kRows + 900 + 90, 1170, 270}},
        {"$2469.00", {720 + 9180, kRows + 900 + 90, 1620, 270}},
    };
    for (const auto& f : fields) {
        const TextItem* t = findText(page, QString::fromUtf8(f.text));
        ASSERT_NE(t, nullptr) << f.text << "\n" << pageTexts(page).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(t->rect, f.rect) << f.text;
    }
    // A row's cost is grouped; the total is not.
    EXPECT_EQ(pageTexts(page).count(QStringLiteral("$1,234.50")), 2);
    EXPECT_EQ(findText(page, QStringLiteral("$1,234.50"))->align, Align::Center);
    EXPECT_EQ(findText(page, QStringLiteral("50"))->number, 50.0);
    for (const char* head : {"Date", "Lot", "QTY", "Initials", "Verified", "Cost"})
        EXPECT_NE(findText(page, QLatin1String(head)), nullptr) << head;
    EXPECT_EQ(r, renderLogReport(2, totalsOf(2)));
}

// Totals carry their units and symbol, also over nothing to sum.
TEST(LogReport, TotalsCarryUnitsAndSymbol)
{
    const RenderedPage page = renderLogReport(1, {1, std::nullopt, std::nullopt}).pages[0];
    EXPECT_NE(findText(page, QStringLiteral("1 Logs")), nullptr);
    EXPECT_NE(findText(page, QStringLiteral("0 GMS")), nullptr);
    EXPECT_NE(findText(page, QStringLiteral("$0.00")), nullptr);

    rptLogReport euro([] {
        ReportContext c = test::reportTestContext();
        c.DefCurrency = QString(QChar(0x20AC));
        return c;
    }());
    std::vector<app::LogRow> rows = logRows(1);
    rows[0].log_Units.clear();
    euro.setRows(kMarchPeriod, std::move(rows), {1, 50, std::nullopt});
    const RenderedPage none = ReportEngine::run(euro).pages[0];
    EXPECT_NE(findText(none, QStringLiteral("50")), nullptr) << "no units recorded: the number alone";
    EXPECT_NE(findText(none, QString(QChar(0x20AC)) + QStringLiteral("0.00")), nullptr);
}

// 24 rows fill page 1 and 27 each page after.  Each page's name line is that
// of its first log; a page holding only the totals repeats the page before.
TEST(LogReport, EveryPageNamesItsFirstLogAndIsNumbered)
{
    const RenderedReport r = renderLogReport(30, totalsOf(30));
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_NE(findText(r.pages[0], QStringLiteral("Zinc cream 0 20%\tGel\tN-1")), nullptr);
    EXPECT_NE(findText(r.pages[0], QStringLiteral("LOT-23")), nullptr);
    EXPECT_EQ(findText(r.pages[0], QStringLiteral("LOT-24")), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("Zinc cream 24 20%\tGel\tN-1")), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("LOT-29")), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("Page 2")), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("30 Logs")), nullptr);
    // The period line is on the first page only.
    EXPECT_EQ(findText(r.pages[1], QStringLiteral("Report Dates: 3/1/24 -- 3/31/24")), nullptr);

    const RenderedReport spill = renderLogReport(24, totalsOf(24));
    ASSERT_EQ(spill.pages.size(), 2u);
    EXPECT_NE(findText(spill.pages[1], QStringLiteral("Zinc cream 0 20%\tGel\tN-1")), nullptr);
    EXPECT_NE(findText(spill.pages[1], QStringLiteral("Barrier cream")), nullptr);
    EXPECT_NE(findText(spill.pages[1], QStringLiteral("24 Logs")), nullptr);
}

// The tab characters of the name line stand between its parts on paper.
TEST(LogReport, TheNameLineShowsItsTabbedParts)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("logreport.pdf"));
    QString error;
    ASSERT_TRUE(writePdfFile(renderLogReport(1, totalsOf(1)), pdf, &error)) << error.toStdString();
    const QString text = QString::fromUtf8(
        test::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    const QRegularExpression nameLine(QStringLiteral("Zinc cream 0 20% +Gel +N-1\\n"));
    EXPECT_TRUE(text.contains(nameLine)) << text.toStdString();
}

// The parts of the name line keep a gap where the name and strength end
// just short of a tab stop: the formula type after them does not run into
// them ("10%Gel").  Names of every length before a short strength (some
// end it a hair short of a stop) and before one so long that the line is
// drawn smaller; the pages read from one PDF.
TEST(LogReport, ThePartsOfTheNameLineKeepAGap)
{
    const QString longName = QStringLiteral("Hydrocortisone acetate micronized in a vanishing cream base");
    const QStringList strengths{
        QStringLiteral("10%"),
        QStringLiteral("2.5% w/w in hydrophilic petrolatum with 0.25% menthol, 1% camphor and 0.5% phenol"),
    };
    RenderedReport pages;
    std::vector<std::pair<QString, const TextItem*>> lines;  // the strength's last word, the name line
    int shortOfAStop = 0;
    for (const QString& strength : strengths) {
        for (qsizetype n = 1; n <= longName.size(); ++n) {
            std::vector<app::LogRow> rows = logRows(1);
            rows[0].log_Name = longName.left(n).trimmed();
            rows[0].log_Strength = strength;
            rptLogReport report(test::reportTestContext());
            report.setRows(kMarchPeriod, rows, totalsOf(1));
            pages.pages.push_back(ReportEngine::run(report).pages.at(0));
            const QString first = rows[0].log_Name + QLatin1Char(' ') + strength;
            const TextItem* t = findText(pages.pages.back(), first + QStringLiteral("\tGel\tN-1"));
            ASSERT_NE(t, nullptr);
            ASSERT_FALSE(fitText(*t).cut);
            lines.emplace_back(strength.split(QLatin1Char(' ')).last(), t);
            if (fitText(*t).points == t->font.points) {
                const double end = reportMetrics(t->font, t->font.points).horizontalAdvance(first);
                shortOfAStop += std::ceil(end / kTabStop) * kTabStop - end < kTextGap / 2;
            }
        }
    }
    EXPECT_GT(shortOfAStop, 0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("logreport.pdf"));
    QString error;
    ASSERT_TRUE(writePdfFile(pages, pdf, &error)) << error.toStdString();
    const std::vector<std::vector<test::PdfWord>> pdfPages = test::pdfWordsOfPages(pdf);
    ASSERT_EQ(pdfPages.size(), lines.size());
    for (std::size_t p = 0; p < lines.size(); ++p) {
        const auto& [last, line] = lines[p];
        const std::vector<test::PdfWord> words =
            test::wordsOfLine(pdfPages[p], line->rect.top / 20.0, (line->rect.top + line->rect.height) / 20.0);
        QStringList texts;
        for (const test::PdfWord& w : words)
            texts << w.text;
        SCOPED_TRACE(texts.join(QLatin1Char('|')).toStdString());
        std::size_t i = 0;
        while (i + 1 < words.size() && !(words[i].text == last && words[i + 1].text == QStringLiteral("Gel")))
            ++i;
        ASSERT_LT(i + 2, words.size());
        EXPECT_GE(words[i + 1].xMin - words[i].xMax, kTextGap / 20.0 - 0.1);
        EXPECT_GE(words[i + 2].xMin - words[i + 1].xMax, kTextGap / 20.0 - 0.1);
    }
}

// build/report-logreport.png
TEST(LogReport, PictureOfTheFirstPage)
{
    test::savePicture(renderLogReport(30, totalsOf(30)), QStringLiteral(REPORT_PICTURE_DIR "/report-logreport"));
}
