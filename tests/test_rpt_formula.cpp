#include "rpt_formula.h"

#include "cls_formula.h"
#include "record_fixture.h"
#include "report_engine.h"
#include "report_fixture.h"
#include "xls_export.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;
using vlm::test::findText;
using vlm::test::pageTexts;

namespace {

using test::sampleWorksheet;

RenderedReport renderWorksheet(const WorksheetData& data, ReportContext context = test::reportTestContext())
{
    rptFormula report(std::move(context));
    report.setFormula(data);
    return ReportEngine::run(report);
}

int rowsOn(const RenderedPage& page)
{
    return int(pageTexts(page).filter(QRegularExpression(QStringLiteral("^Chemical \\d+$"))).size());
}

}  // namespace

// Letter with margins 360/720: 36 rows fit under the page and group headers
// of the first page; later pages repeat the page header with the values of
// the first and end with the pharmacy block.
TEST(Worksheet, PagesBreakBetweenIngredientRows)
{
    const struct {
        int lines;
        std::vector<int> rowsPerPage;
        int footerPage;  // the page of the description and instructions
    } cases[] = {
        {0, {0}, 0},
        {1, {1}, 0},
        {36, {36, 0}, 1},
        {40, {36, 4}, 1},
    };
    for (const auto& c : cases) {
        const RenderedReport r = renderWorksheet(sampleWorksheet(c.lines));
        ASSERT_EQ(r.pages.size(), c.rowsPerPage.size()) << c.lines;
        for (std::size_t p = 0; p < r.pages.size(); ++p) {
            const RenderedPage& page = r.pages[p];
            EXPECT_EQ(rowsOn(page), c.rowsPerPage[p]) << c.lines << " page " << p;
            // Page header and footer on every page, with the same texts.
            EXPECT_NE(findText(page, QStringLiteral("Formula Worksheet -- Velmoran")), nullptr);
            EXPECT_NE(findText(page, QStringLiteral("03-07-24")), nullptr);
            EXPECT_NE(findText(page, QStringLiteral("Formula Name:  Zinc Oxide Cream 20% Normal")), nullptr);
            const TextItem* store = findText(page, QStringLiteral("Corner Pharmacy"));
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->rect.top, 15840 - 720 - 2475 + 810);
            // The group header on the first page only, the footer once after the last row.
            EXPECT_EQ(findText(page, QStringLiteral("Quantity to Make")) != nullptr, p == 0);
            EXPECT_EQ(findText(page, QStringLiteral("Barrier cream")) != nullptr, int(p) == c.footerPage);
        }
        if (c.lines > 0) {
            // The footer comes after the last row.
            const RenderedPage& footerPage = r.pages[std::size_t(c.footerPage)];
            const TextItem* lastRow = findText(footerPage, QStringLiteral("Chemical %1").arg(c.lines));
            if (lastRow)
                EXPECT_LT(lastRow->rect.top, findText(footerPage, QStringLiteral("Barrier cream"))->rect.top);
            else
                EXPECT_NE(findText(r.pages[std::size_t(c.footerPage) - 1], QStringLiteral("Chemical %1").arg(c.lines)),
                          nullptr);
        }
    }
    // The first page's rows start under the two headers, 270 apart.
    const RenderedPage page = renderWorksheet(sampleWorksheet(2)).pages[0];
    EXPECT_EQ(findText(page, QStringLiteral("Chemical 1"))->rect.top, 360 + 915 + 1605);
    EXPECT_EQ(findText(page, QStringLiteral("Chemical 2"))->rect.top, 360 + 915 + 1605 + 270);
}

TEST(Worksheet, FieldsShowTheScaledFormula)
{
    const RenderedPage page = renderWorksheet(sampleWorksheet(1)).pages[0];

    const TextItem* qty = findText(page, QStringLiteral("250.00"));
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->align, Align::Right);
    EXPECT_EQ(qty->number, 250.0);
    EXPECT_EQ(qty->rect, (TwipsRect{360 + 3330, 360 + 915 + 540, 990, 270}));
    const TextItem* line = findText(page, QStringLiteral("12.500"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->number, 12.5);
    EXPECT_EQ(line->decimals, 3);

    // Money in the currency of the settings; the line cost with two decimals.
    EXPECT_NE(findText(page, QStringLiteral("$1,234.50")), nullptr);
    const TextItem* awp = findText(page, QStringLiteral("$2,000.00"));
    ASSERT_NE(awp, nullptr);
    EXPECT_TRUE(awp->framed);
    EXPECT_NE(findText(page, QStringLiteral("$3.13")), nullptr);

    const TextItem* title = findText(page, QStringLiteral("Formula Worksheet -- Velmoran"));
    EXPECT_EQ(title->background, kSilver);
    EXPECT_EQ(title->font, (FontSpec{QStringLiteral("Arial"), 15.75, true, false}));
    EXPECT_NE(findText(page, QStringLiteral("___/___/_____")), nullptr);
    EXPECT_NE(findText(page, QStringLiteral("Springfield, IL     62701")), nullptr);
    EXPECT_NE(findText(page, QStringLiteral("Levigate the zinc oxide, then add the base.")), nullptr);
    const TextItem* warning =
        findText(page, QStringLiteral("Appropriate References Should\nBe Consulted.\nSafety And "
                                      "Efficacy Of These\nFormulas Are The Responsibility Of\nThe "
                                      "Compounding Pharmacist."));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->framed);

    // Lines and boxes: the blanks for lot and supplier on each row, the
    // initials boxes, the frames of the lot and of the pharmacy block.
    int lines = 0;
    int boxes = 0;
    for (const PageItem& item : page.items) {
        lines += std::holds_alternative<LineItem>(item);
        boxes += std::holds_alternative<BoxItem>(item);
    }
    EXPECT_EQ(lines, 2 + 2 + 1 + 1);
    EXPECT_EQ(boxes, 2 + 2);
}

// The money of the worksheet (total cost, AWP, each line's cost) is in the
// currency of the settings, in the number form of the system's locale,
// whatever currency that locale has (once the worksheet printed the
// system's: "$" under en_US, nothing under C, "CHF" under de_CH).  Read from
// the PDF.
TEST(Worksheet, MoneyIsInThePharmacysCurrency)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale swiss(QLocale::German, QLocale::Switzerland);
    const struct {
        const char* name;
        QLocale locale;
        const char* symbol;
        QStringList shown;
        QStringList absent;
    } cases[] = {
        {"en_US, euro", us, "€", {"€1,234.50", "€2,000.00", "€3.13"}, {"$", "CHF"}},
        {"C, euro", QLocale::c(), "€", {"€1,234.50", "€2,000.00", "€3.13"}, {"$", "CHF"}},
        {"de_CH, euro", swiss, "€", {"€1’234.50", "€2’000.00", "€3.13"}, {"$", "CHF"}},
        {"en_US, CHF", us, "CHF", {"CHF1,234.50", "CHF2,000.00", "CHF3.13"}, {"$", "€"}},
        {"C, CHF", QLocale::c(), "CHF", {"CHF1,234.50", "CHF2,000.00", "CHF3.13"}, {"$", "€"}},
        {"de_CH, CHF", swiss, "CHF", {"CHF1’234.50", "CHF2’000.00", "CHF3.13"}, {"$", "€"}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        ReportContext context = test::reportTestContext();
        context.locale = c.locale;
        context.DefCurrency = QString::fromUtf8(c.symbol);
        const QString pdf = dir.filePath(QStringLiteral("worksheet.pdf"));
        QString error;
        ASSERT_TRUE(writePdfFile(renderWorksheet(sampleWorksheet(1), context), pdf, &error)) << error.toStdString();
        const QString text = QString::fromUtf8(test::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        for (const QString& money : c.shown)
            EXPECT_TRUE(text.contains(money)) << c.name << ": " << money.toStdString() << "\n" << text.toStdString();
        for (const QString& other : c.absent)
            EXPECT_FALSE(text.contains(other)) << c.name << ": " << other.toStdString();
    }
}

TEST(Worksheet, CaptionsComeFromTheCatalogueAndUnknownTypesPrintEmpty)
{
    ReportContext context = test::reportTestContext();
    context.T = [](const QString& english) {
        if (english == QStringLiteral("Worksheet Warning"))
            return QStringLiteral("Consult the references.");
        return english == QStringLiteral("Quantity to Make") ? QStringLiteral("Zu machende Menge") : english;
    };
    WorksheetData data = sampleWorksheet(0);
    data.frm_FormType = 12;  // outside the list of types
    const RenderedPage page = renderWorksheet(data, context).pages[0];
    EXPECT_NE(findText(page, QStringLiteral("Zu machende Menge")), nullptr);
    EXPECT_NE(findText(page, QStringLiteral("Consult the references.")), nullptr);
    EXPECT_NE(findText(page, QStringLiteral("Formula Name:  Zinc Oxide Cream 20% ")), nullptr);

    data.frm_FormType = -1;
    EXPECT_NE(findText(renderWorksheet(data).pages[0], QStringLiteral("Formula Name:  Zinc Oxide Cream 20% ")),
              nullptr);
}

TEST(Worksheet, RenderingTwiceGivesIdenticalPages)
{
    rptFormula report(test::reportTestContext());
    report.setFormula(sampleWorksheet(40));
    report.reportStart();
    EXPECT_TRUE(report.window.sized);
    EXPECT_EQ(report.window.top, 50);
    EXPECT_EQ(report.caption, QStringLiteral("Formula Worksheet"));
    const RenderedReport first = renderWorksheet(sampleWorksheet(40));
    EXPECT_EQ(first, renderWorksheet(sampleWorksheet(40)));
    EXPECT_EQ(first.pages.size(), 2u);
}

namespace {
struct StoredWorksheet : test::RecordFixture {};
}  // namespace

// Worksheet.xls holds each line's cost whole, its four decimals and all, in
// the worksheet's money format, as it holds the total; the page shows it to
// the cent, as the log of the mix keeps it.  A formula of 40 made as 100,
// read back with the independent reader.
TEST_F(StoredWorksheet, TheExportedLineCostsAreWhole)
{
    const struct {
        const char* chemical;
        qint64 cost;  // ten-thousandths a unit
        double quantity;
        double exported;
        const char* shown;
    } lines[] = {
        {"Menthol", 1111, 0.4, 0.1111, "$0.11"},       // 1.000 made
        {"Camphor", 25, 0.4, 0.0025, "$0.00"},         // 1.000 made
        {"Zinc oxide", 12345, 0.96, 2.9628, "$2.96"},  // 2.400 made at 1.2345
        {"Petrolatum", 4, 15.2, 0.0152, "$0.02"},      // 38.000 made at 0.0004
    };
    const qint64 key = formula(QStringLiteral("Menthol cream"), {}, 40);
    for (const auto& l : lines)
        line(key, chemical(QString::fromLatin1(l.chemical), {}, {}, l.cost), l.quantity);
    const auto read = app::clsFormula(ctx).openFormula(key);
    ASSERT_TRUE(read.isFound());
    const std::shared_ptr<app::clsFormula> f = read.value();
    f->setMakeQuantity(100);
    const RenderedReport pages = renderWorksheet(worksheetData(*f));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Worksheet.xls"));
    QString error;
    ASSERT_TRUE(exportXlsFile(pages, path, &error, QStringLiteral("Formula Worksheet"))) << error.toStdString();
    const QJsonObject book = test::readXls(path);
    ASSERT_EQ(book[QStringLiteral("log")].toString(), QString());
    const QJsonArray cells = book[QStringLiteral("cells")].toArray();
    // The cells of the row that holds `text`.
    const auto rowOf = [&cells](const QString& text) {
        QJsonArray row;
        int r = -1;
        for (const QJsonValue& v : cells) {
            if (v.toArray()[3].toString() == text)
                r = v.toArray()[0].toInt();
        }
        for (const QJsonValue& v : cells) {
            if (v.toArray()[0].toInt() == r)
                row.append(v);
        }
        return row;
    };
    const auto money = [](const QJsonArray& row) {
        QJsonArray out;
        for (const QJsonValue& v : row) {
            if (v.toArray()[2].toString() == QStringLiteral("number") && v.toArray()[4].toString().contains(u'$'))
                out.append(v);
        }
        return out;
    };
    // The worksheet's money format, as its total cost has it.
    const QJsonArray totals = money(rowOf(QStringLiteral("Quantity to Make")));
    ASSERT_EQ(totals.size(), 2);  // the cost and the AWP
    const QString format = totals[0].toArray()[4].toString();
    EXPECT_EQ(format.toStdString(), "\"$\"#,##0.00");
    for (const auto& l : lines) {
        SCOPED_TRACE(l.chemical);
        const QJsonArray cost = money(rowOf(QString::fromLatin1(l.chemical)));
        ASSERT_EQ(cost.size(), 1) << QJsonDocument(rowOf(QString::fromLatin1(l.chemical))).toJson().toStdString();
        EXPECT_EQ(cost[0].toArray()[3].toDouble(), l.exported);
        EXPECT_EQ(cost[0].toArray()[4].toString(), format);
        EXPECT_NE(findText(pages.pages[0], QString::fromLatin1(l.shown)), nullptr);
    }
}
