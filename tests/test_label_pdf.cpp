// The label sheets on paper: where the first label's text lands in the PDF,
// what the log labels' bars scan as, and pictures of a sheet of each design
// for a person to look at (build/report-labels-log.png,
// build/report-labels-rx.png, build/report-log-labels-barcode.png).
#include "label_fixture.h"
#include "report_fixture.h"
#include "report_painter.h"
#include "text_fit.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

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

// The cells of the labels at positions 1 to 6 (the first two rows) of the
// first page, printed at 300 dots per inch, as pictures `png`-1.png to
// `png`-6.png.
QStringList labelCells(const QString& pdf, const QString& png)
{
    const auto dots = [](int twips) { return twips * 300 / 1440; };
    test::runTool(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-mono"), QStringLiteral("-r"), QStringLiteral("300"),
                   QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                   QStringLiteral("-H"), QString::number(dots(720 + 2 * 1440)), QStringLiteral("-singlefile"), pdf,
                   png});
    const QImage page(png + QStringLiteral(".png"));
    QStringList cells;
    for (int position = 1; position <= 6; ++position) {
        const int column = (position - 1) % 3;
        const int row = (position - 1) / 3;
        cells << png + QStringLiteral("-%1.pgm").arg(position);
        EXPECT_TRUE(page.copy(dots(column * 4085), dots(720 + row * 1440), dots(4085), dots(1440)).save(cells.back()));
    }
    return cells;
}

// What zbarimg, reading Code 128 alone, finds in each picture: the text of
// its bar code as decoded (blanks kept; "|" between several), or "(none)".
QStringList scanned(const QStringList& pictures)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("-q"), QStringLiteral("--xml"),
                                                      QStringLiteral("-Sdisable"), QStringLiteral("-Scode128.enable")}
                                              + pictures);
    EXPECT_TRUE(zbar.waitForFinished(test::kProgramTimeoutMs));
    // It ends with 4 when it finds no bar code at all.
    EXPECT_TRUE(zbar.exitCode() == 0 || zbar.exitCode() == 4) << zbar.readAllStandardError().toStdString();
    std::map<QString, QStringList> found;
    QXmlStreamReader xml(zbar.readAllStandardOutput());
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            source = xml.attributes().value(QStringLiteral("href")).toString();
        else if (xml.name() == QLatin1String("data"))
            found[source] << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    QStringList out;
    for (const QString& picture : pictures) {
        const auto it = found.find(picture);
        out << (it == found.end() ? QStringLiteral("(none)") : it->second.join(QLatin1Char('|')));
    }
    return out;
}

std::string shown(const QStringList& texts)
{
    return (QLatin1Char('[') + texts.join(QStringLiteral("] [")) + QLatin1Char(']')).toStdString();
}

// Lots of every kind a lot holds: capitals and small letters, digits, "#",
// "/", "-", blanks (also around the lot), every sign of the keyboard, and the
// longest lots the bars hold at a width that scans, in letters and in
// digits (two to a character of the code).  The lots the bars cannot carry
// (a letter outside ASCII, a tab, a lot too long) are refused.
struct LotCase {
    QString lot;
    bool refused;
};
const LotCase kLots[] = {
    {QStringLiteral("Lot #12/a"), false},
    {QStringLiteral("V1-00042"), false},
    {QStringLiteral("03040001A261"), false},
    {QStringLiteral("aBcDeFgHiJkLmN"), false},
    {QStringLiteral("0123456789"), false},
    {QStringLiteral("Lot 7 / b-2"), false},
    {QStringLiteral(" 12 "), false},
    {QStringLiteral("#"), false},
    {QStringLiteral(" !\"#$%&'()*+,-./"), false},
    {QStringLiteral(";<=>?@[\\]^_`{|}~"), false},
    {QStringLiteral("ABCDEFGHIJKLMNOP"), false},
    {QStringLiteral("01234567890123456789012345678901"), false},
    {QStringLiteral("Lot \u00e91"), true},
    {QStringLiteral("Lot\t12"), true},
    {QStringLiteral("ABCDEFGHIJKLMNOPQ"), true},
    {QStringLiteral("VLM-2024-12-28-0000123-A"), true},
};

reports::LogSheetData logWithLot(const QString& lot)
{
    reports::LogSheetData log = test::sampleLogSheet(0);
    log.log_Lot = lot;
    return log;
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

// Every log label's bars, read back from the paper, scan as the lot stored,
// exactly, and the label shows that lot whole as its text.  A lot the bars
// cannot carry is named before anything is printed, and its labels have no
// bars.
TEST_F(LabelPdf, EachLabelsBarsScanAsItsLot)
{
    // Positions 2 to 5 of each sheet: three labels in the first row, one in
    // the second; positions 1 and 6 are blank.
    QStringList cells;
    std::vector<QString> told;
    std::vector<RenderedReport> reports;
    for (const LotCase& c : kLots) {
        rptLogAvery8160 design(test::reportTestContext());
        design.setLog(logWithLot(c.lot), labelsAt(2, 4));
        reports.push_back(ReportEngine::run(design));
        told.push_back(design.cannotPrint(reports.back(), ReportDesign::Output::Print));
        const QString name = QStringLiteral("scan%1").arg(reports.size());
        cells << labelCells(pdf(reports.back(), name), dir.filePath(name));
    }
    const QStringList read = scanned(cells);
    ASSERT_EQ(read.size(), qsizetype(6 * std::size(kLots)));

    for (std::size_t i = 0; i < std::size(kLots); ++i) {
        const LotCase& c = kLots[i];
        SCOPED_TRACE(c.lot.toStdString());
        const QStringList bars = read.mid(qsizetype(6 * i), 6);
        const QString none = QStringLiteral("(none)");
        if (c.refused) {
            EXPECT_TRUE(
                told[i].contains(QStringLiteral("Lot: ") + QString(c.lot).replace(QLatin1Char('\t'), QChar(0x21e5))))
                << told[i].toStdString();
            EXPECT_EQ(bars, QStringList(6, none)) << shown(bars);
            continue;
        }
        EXPECT_EQ(told[i], QString());
        EXPECT_EQ(bars, (QStringList{none, c.lot, c.lot, c.lot, c.lot, none})) << shown(bars);
        int labels = 0;
        for (const TextItem* t : reports[i].pages[0].texts()) {
            if (t->field != QLatin1String("txtlog_Lot"))
                continue;
            ++labels;
            EXPECT_EQ(t->text, c.lot);
            EXPECT_FALSE(fitText(*t).cut);
        }
        EXPECT_EQ(labels, 4);
    }
}

// A picture of a sheet of log labels, each with a lot of its own (the lots
// that are printed), for a look at the bars under their lots.
TEST_F(LabelPdf, PictureOfTheLotsBarsOnALabelSheet)
{
    RenderedReport sheet;
    int position = 0;
    for (const LotCase& c : kLots) {
        if (c.refused)
            continue;
        const RenderedReport one = renderedLogLabels(labelsAt(++position, 1), logWithLot(c.lot));
        if (position == 1)
            sheet = one;
        else
            sheet.pages[0].items.insert(sheet.pages[0].items.end(), one.pages[0].items.begin(),
                                        one.pages[0].items.end());
    }
    const QString picture = QStringLiteral(REPORT_PICTURE_DIR "/report-log-labels-barcode");
    QFile::remove(picture + QStringLiteral(".png"));
    test::runTool(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-H"),
                   QString::number((720 + 4 * 1440) * 200 / 1440), QStringLiteral("-singlefile"),
                   pdf(sheet, QStringLiteral("sheet")), picture});
    EXPECT_TRUE(QFile::exists(picture + QStringLiteral(".png")));
}

// The bar code of a log label, read back from the paper: a lot prints its
// bars; a log without a lot prints none, not even the start and stop bars.
TEST_F(LabelPdf, ALogWithoutALotPrintsNoBarCode)
{
    const struct {
        const char* lot;
        bool bars;
    } cases[] = {{"V1-00042", true}, {"", false}, {"#", true}};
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
