// The label sheets on paper: where the first label's text lands in the PDF,
// and pictures of a sheet of each design for a person to look at
// (build/report-labels-log.png, build/report-labels-rx.png).
#include "label_fixture.h"
#include "report_fixture.h"
#include "report_painter.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

namespace {

struct WordBox {
    double xMin = -1;
    double yMin = -1;
};

// The box of the first word `word` on the first page, in points from the
// top left corner, as pdftotext finds it.
WordBox wordBox(const QString& pdf, const QString& word)
{
    const QString html =
        QString::fromUtf8(test::runTool(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")}));
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3) == word)
            return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    ADD_FAILURE() << "no word " << word.toStdString() << " in\n" << html.toStdString();
    return {};
}

struct LabelPdf : ::testing::Test {
    QString pdf(const RenderedReport& report, const QString& name)
    {
        const QString path = dir.filePath(name + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(writePdfFile(report, path, &error)) << error.toStdString();
        return path;
    }

    QTemporaryDir dir;
};

using test::labelsAt;
using test::renderedLogLabels;
using test::renderedRXLabels;

constexpr double points(int twips)
{
    return twips / 20.0;
}

}  // namespace

TEST_F(LabelPdf, TheFirstLabelsTextStandsWhereTheDesignPutsIt)
{
    const struct {
        const char* what;
        RenderedReport report;
        const char* word;
        int left;  // twips from the paper's top left corner
        int top;
    } cases[] = {
        // Name of the log label at position 1: cell (0, 720), field (360, 180).
        {"log label at 1", renderedLogLabels(labelsAt(1, 2)), "Zinc", 360, 720 + 180},
        // Position 5: column 2 of 4085 twips, row 2.
        {"log label at 5", renderedLogLabels(labelsAt(5, 1)), "Zinc", 4085 + 360, 720 + 1440 + 180},
        // The patient's name of the prescription label at position 3.
        {"prescription label at 3", renderedRXLabels(labelsAt(3, 1)), "Ann", 2 * 4020 + 360, 720 + 720},
        // Its drug, 8.5 pt bold, at position 28 (column 1, row 10).
        {"prescription label at 28", renderedRXLabels(labelsAt(28, 1)), "Zinc", 360, 720 + 9 * 1440 + 1080},
    };
    // A word's box starts where the painter sets the text: 30 twips inside
    // the field's left edge, at its top edge.
    for (const auto& c : cases) {
        const WordBox box = wordBox(pdf(c.report, QStringLiteral("labels")), QString::fromLatin1(c.word));
        EXPECT_NEAR(box.xMin, points(c.left + 30), 1.0) << c.what;
        EXPECT_NEAR(box.yMin, points(c.top), 1.0) << c.what;
    }
}

TEST_F(LabelPdf, PicturesOfASheetOfEachDesign)
{
    const struct {
        RenderedReport report;
        QString name;
    } sheets[] = {{renderedLogLabels(labelsAt(5, 24)), QStringLiteral("report-labels-log")},
                  {renderedRXLabels(labelsAt(2, 28)), QStringLiteral("report-labels-rx")}};
    for (const auto& sheet : sheets) {
        test::pictureOfFirstPage(pdf(sheet.report, sheet.name), QStringLiteral(REPORT_PICTURE_DIR "/") + sheet.name);
    }
}

// The bar code of a log label, read back from the paper: a lot prints its
// bars; a log without a lot (or with nothing the code can hold) prints none,
// not even the start and stop bars.
TEST_F(LabelPdf, ALogWithoutALotPrintsNoBarCode)
{
    const struct {
        const char* lot;
        bool bars;
    } cases[] = {{"V1-00042", true}, {"", false}, {"#", false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lot);
        reports::LogSheetData log = test::sampleLogSheet(0);
        log.log_Lot = QString::fromLatin1(c.lot);
        const QString path = pdf(renderedLogLabels(labelsAt(1, 1), log), QStringLiteral("lot%1").arg(++n));
        // The bar code's box of the label at position 1, (360, 720 + 990),
        // 3420 x 180 twips, at 144 dots per inch (a tenth of a twip), less a
        // dot at its top and bottom edges.
        const QString png = dir.filePath(QStringLiteral("bars%1").arg(n));
        test::runTool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("144"),
                       QStringLiteral("-x"), QStringLiteral("36"), QStringLiteral("-y"), QStringLiteral("172"),
                       QStringLiteral("-W"), QStringLiteral("342"), QStringLiteral("-H"), QStringLiteral("16"),
                       QStringLiteral("-singlefile"), path, png});
        const QImage strip(png + QStringLiteral(".png"));
        ASSERT_EQ(strip.size(), QSize(342, 16));
        int dark = 0;
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x)
                dark += qGray(strip.pixel(x, y)) < 128;
        }
        if (c.bars) {
            EXPECT_GT(dark, 342 * 16 / 4);
        } else {
            EXPECT_EQ(dark, 0);
        }
    }
}
