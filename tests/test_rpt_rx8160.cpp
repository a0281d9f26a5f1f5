// The prescription labels: what each field of a label shows and where, and
// the fields a prescription leaves empty.
#include "rpt_rx8160.h"

#include "label_fixture.h"
#include "report_fixture.h"
#include "report_painter.h"
#include "text_fit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;
using vlm::test::findText;

namespace {

app::RXLabelRow sampleRX()
{
    app::RXLabelRow d = test::sampleRXLabel();
    d.rxs_QTY = 7.5;
    return d;
}

RenderedReport render(const app::RXLabelRow& rx, LabelPosition answer,
                      ReportContext context = test::reportTestContext())
{
    return test::renderedLabels<rptRX8160>(rx, answer, std::move(context));
}

}  // namespace

TEST(RXLabels, FieldsOfALabelInItsCell)
{
    // Position 9: column 3, row 3.
    const RenderedReport report = render(sampleRX(), test::labelsAt(9, 1));
    ASSERT_EQ(report.pages.size(), 1u);
    const RenderedPage& page = report.pages[0];
    const int x = 2 * 4020;
    const int y = 720 + 2 * 1440;
    const struct {
        const char* text;
        TwipsRect rect;
        double points;
        bool bold;
        Align align;
    } fields[] = {
        {"Corner Pharmacy", {360, 90, 1080, 180}, 6, false, Align::Center},
        {"Lot#", {2070, 90, 450, 180}, 7, false, Align::Left},
        {"V1-00042", {2520, 90, 1260, 180}, 7, false, Align::Left},
        {"12 Main St  Springfield , IL   62701 555-0100", {360, 270, 3420, 180}, 6, false, Align::Center},
        {"# 70001", {360, 540, 1080, 180}, 7, false, Align::Left},
        {"DR", {1440, 540, 360, 180}, 7, false, Align::Left},
        {"Dr. Who", {1800, 540, 1980, 180}, 7, false, Align::Left},
        {"Ann Lee", {360, 720, 2610, 180}, 7, false, Align::Left},
        {"3/4/24", {2970, 720, 810, 180}, 7, false, Align::Left},
        {"Apply twice daily", {360, 900, 3420, 180}, 7, false, Align::Left},
        {"Zinc Oxide Cream 20%", {360, 1080, 2970, 270}, 8.5, true, Align::Left},
        {"7.5", {3330, 1080, 450, 270}, 8.5, true, Align::Left},
    };
    ASSERT_EQ(page.texts().size(), std::size(fields));
    for (const auto& f : fields) {
        const TextItem* t = findText(page, QString::fromUtf8(f.text));
        ASSERT_NE(t, nullptr) << f.text;
        EXPECT_EQ(t->rect, (TwipsRect{x + f.rect.left, y + f.rect.top, f.rect.width, f.rect.height})) << f.text;
        EXPECT_EQ(t->font, (FontSpec{QStringLiteral("Arial"), f.points, f.bold, false})) << f.text;
        EXPECT_EQ(t->align, f.align) << f.text;
    }
    const TextItem* qty = findText(page, QStringLiteral("7.5"));
    EXPECT_EQ(qty->number, 7.5);
    EXPECT_EQ(qty->decimals, 1);
}

// A prescription whose doctor, date, lot, note or quantity is empty in the
// database prints those fields empty; the rest of the label is there.
TEST(RXLabels, EmptyValuesPrintEmptyFields)
{
    app::RXLabelRow rx = sampleRX();
    rx.rxs_Doctor.clear();
    rx.rxs_Date = app::zeroDate();
    rx.log_Lot.clear();
    rx.rxs_Consult.clear();
    rx.rxs_QTY.reset();
    const RenderedPage page = render(rx, test::labelsAt(1, 1)).pages[0];
    QStringList texts = test::pageTexts(page);
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Corner Pharmacy"), QStringLiteral("Lot#"),
                           QStringLiteral("12 Main St  Springfield , IL   62701 555-0100"), QStringLiteral("# 70001"),
                           QStringLiteral("DR"), QStringLiteral("Ann Lee"), QStringLiteral("Zinc Oxide Cream 20%")}));
}

TEST(RXLabels, QuantityAsPlainNumberAndCaptionsThroughTheCatalogue)
{
    ReportContext context = test::reportTestContext();
    context.T = [](const QString& english) { return QStringLiteral("[") + english + QStringLiteral("]"); };
    context.locale = QLocale(QLocale::German, QLocale::Germany);
    app::RXLabelRow rx = sampleRX();
    rx.rxs_QTY = 1250;
    const RenderedPage page = render(rx, test::labelsAt(1, 1), context).pages[0];
    for (const char* text : {"[Lot]#", "[DR]", "1250", "04.03.24"})
        EXPECT_NE(findText(page, QString::fromUtf8(text)), nullptr) << text;
    rx.rxs_QTY = 2.25;
    EXPECT_NE(findText(render(rx, test::labelsAt(1, 1), context).pages[0], QStringLiteral("2,25")), nullptr);
}

// The pharmacy's name uses the free room up to "Lot#" before it is drawn
// smaller, and "Lot#" with the lot moves right into what the lot leaves free
// of its box: names as long as pharmacies have print whole (read back from
// the PDF), never below the legible size and with a gap to "Lot#"; a short
// name keeps its box and size.  Picture: build/report-rx-label-name.png.
TEST(RXLabels, ThePharmacyNameUsesTheRoomBesideItBeforeItShrinks)
{
    const struct {
        const char* name;
        const char* lot;
        double points;  // the size it is drawn in; 0: smaller than the design's, not below the legible size
    } cases[] = {
        {"Corner Pharmacy", "V1-00042", 6},
        {"Westbrook Compounding Pharmacy", "V1-00042", 6},
        {"Pharmacie Sainte-Anne-de-Bellevue Centre", "V1-00042", 0},
        {"Apothecary of the Rocky Mountains", "", 0},
        {"Apothecary of the Rocky Mountains", "VLM-20241228-0000123", 0},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        ReportContext context = test::reportTestContext();
        context.pharmacy.StoreName = QString::fromUtf8(c.name);
        app::RXLabelRow rx = sampleRX();
        rx.log_Lot = QString::fromUtf8(c.lot);
        const RenderedReport report = render(rx, test::labelsAt(1, 1), context);
        const TextItem* name = findText(report.pages[0], context.pharmacy.StoreName);
        ASSERT_NE(name, nullptr) << c.name;
        const FittedText fit = fitText(*name);
        EXPECT_FALSE(fit.cut) << c.name;
        if (c.points > 0) {
            EXPECT_EQ(fit.points, c.points) << c.name;
        } else {
            EXPECT_LT(fit.points, 6) << c.name;
            EXPECT_GE(fit.points, kLegiblePoints) << c.name;
        }
        if (c.name == std::string("Corner Pharmacy")) {
            EXPECT_EQ(name->rect, (TwipsRect{360, 720 + 90, 1080, 180}));
        }

        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QString error;
        ASSERT_TRUE(writePdfFile(report, pdf, &error)) << error.toStdString();
        const std::vector<test::PdfWord> line =
            test::wordsOfLine(test::pdfWords(pdf, 1), (720 + 90) / 20.0, (720 + 270) / 20.0);
        QStringList fields{context.pharmacy.StoreName, QStringLiteral("Lot#")};
        if (c.lot[0])
            fields << QString::fromUtf8(c.lot);
        const auto found = test::fieldsOfLine(line, fields);
        ASSERT_EQ(found.size(), std::size_t(fields.size())) << c.name;
        // Within the label, a gap between neighbours.
        EXPECT_GE(line.front().xMin, 360 / 20.0 - 0.5) << c.name;
        EXPECT_LE(line.back().xMax, 3780 / 20.0 + 0.5) << c.name;
        for (std::size_t i = 1; i < found.size(); ++i)
            EXPECT_GE(line[found[i].first].xMin - line[found[i - 1].second].xMax, 2.8) << c.name;
        if (c.name == std::string("Pharmacie Sainte-Anne-de-Bellevue Centre") && c.lot[0])
            test::pictureOfFirstPage(pdf, QStringLiteral(REPORT_PICTURE_DIR "/report-rx-label-name"));
    }
}
