// The prescription labels: what each field of a label shows and where, the
// fields a prescription leaves empty, and long texts that print whole or are
// refused by name.
#include "rpt_rx8160.h"

#include "label_fixture.h"
#include "report_fixture.h"
#include "report_painter.h"
#include "text_fit.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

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

RenderedReport renderRXLabels(const app::RXLabelRow& rx, LabelPosition answer,
                              ReportContext context = test::reportTestContext())
{
    return test::renderedLabels<rptRX8160>(rx, answer, std::move(context));
}

}  // namespace

TEST(RXLabels, FieldsOfALabelInItsCell)
{
    // Position 9: column 3, row 3.
    const RenderedReport report = renderRXLabels(sampleRX(), test::labelsAt(9, 1));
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
    const RenderedPage page = renderRXLabels(rx, test::labelsAt(1, 1)).pages[0];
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
    const RenderedPage page = renderRXLabels(rx, test::labelsAt(1, 1), context).pages[0];
    for (const char* text : {"[Lot]#", "[DR]", "1250", "04.03.24"})
        EXPECT_NE(findText(page, QString::fromUtf8(text)), nullptr) << text;
    rx.rxs_QTY = 2.25;
    EXPECT_NE(findText(renderRXLabels(rx, test::labelsAt(1, 1), context).pages[0], QStringLiteral("2,25")), nullptr);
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
        const RenderedReport report = renderRXLabels(rx, test::labelsAt(1, 1), context);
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

namespace {

// A label field as it lands in the PDF: the words whose middles lie in the
// box it was laid out in, line by line.
struct FieldOnPaper {
    QString text;        // its words joined without blanks
    int lines = 0;       // the distinct lines they stand on
    bool inCell = true;  // every word inside the label cell
};

FieldOnPaper onPaper(const std::vector<test::PdfWord>& words, const TextItem& item, const TwipsRect& cell)
{
    std::vector<test::PdfWord> in;
    for (const test::PdfWord& w : words) {
        const double x = (w.xMin + w.xMax) / 2 * 20;
        const double y = (w.yMin + w.yMax) / 2 * 20;
        if (x >= item.rect.left && x <= item.rect.left + item.rect.width && y >= item.rect.top
            && y <= item.rect.top + item.rect.height)
            in.push_back(w);
    }
    std::stable_sort(in.begin(), in.end(), [](const test::PdfWord& a, const test::PdfWord& b) {
        return std::abs(a.yMin - b.yMin) > 1 ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    FieldOnPaper out;
    double lastLine = -100;
    for (const test::PdfWord& w : in) {
        // pdftotext -bbox writes its words as HTML.
        QString word = w.text;
        word.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        word.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        word.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        word.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.text += word;
        if (std::abs(w.yMin - lastLine) > 1) {
            ++out.lines;
            lastLine = w.yMin;
        }
        out.inCell = out.inCell && w.xMin * 20 >= cell.left - 10 && w.xMax * 20 <= cell.left + cell.width + 10
                     && w.yMin * 20 >= cell.top - 10 && w.yMax * 20 <= cell.top + cell.height + 10;
    }
    return out;
}

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Whether two words on paper cover a common spot (beyond a hair).
bool overlap(const test::PdfWord& a, const test::PdfWord& b)
{
    constexpr double hair = 0.1;
    return a.xMin + hair < b.xMax && b.xMin + hair < a.xMax && a.yMin + hair < b.yMax && b.yMin + hair < a.yMax;
}

// A label laid out in position 5 (column 2, row 2), written as a PDF and
// read back, with the checks every label must pass: nothing refused, every
// text whole in the box it was laid out in (its words in order), inside
// the label cell, never cut nor below the legible size, and no word on
// another.
struct PrintedLabel {
    RenderedReport report;
    std::vector<test::PdfWord> words;
    std::map<QString, FieldOnPaper> paper;  // by field
    std::map<QString, FittedText> fit;      // by field
};

constexpr TwipsRect kCell5{4020, 720 + 1440, 4020, 1440};

PrintedLabel printWhole(const ReportContext& context, const app::RXLabelRow& rx, const QString& pdf,
                        const std::string& what)
{
    PrintedLabel out;
    rptRX8160 design(context);
    design.setRX(rx, test::labelsAt(5, 1));
    out.report = ReportEngine::run(design);
    EXPECT_EQ(out.report.pages.size(), 1u) << what;
    if (out.report.pages.empty())
        return out;
    EXPECT_EQ(design.cannotPrint(out.report, ReportDesign::Output::Print), QString()) << what;

    QString error;
    EXPECT_TRUE(writePdfFile(out.report, pdf, &error)) << error.toStdString();
    out.words = test::pdfWords(pdf, 1);
    for (const TextItem* t : out.report.pages[0].texts()) {
        const FittedText fit = fitText(*t);
        EXPECT_FALSE(fit.cut) << what << ": " << t->field.toStdString();
        EXPECT_GE(fit.points, kLegiblePoints) << what << ": " << t->field.toStdString();
        const FieldOnPaper paper = onPaper(out.words, *t, kCell5);
        // A neighbour that took the room beside a box may stand in it too.
        EXPECT_TRUE(paper.text.contains(withoutBlanks(t->text)))
            << what << ": " << t->field.toStdString() << ": " << paper.text.toStdString();
        EXPECT_TRUE(paper.inCell) << what << ": " << t->field.toStdString();
        out.paper[t->field] = paper;
        out.fit[t->field] = fit;
    }
    for (std::size_t i = 0; i < out.words.size(); ++i) {
        for (std::size_t j = i + 1; j < out.words.size(); ++j) {
            EXPECT_FALSE(overlap(out.words[i], out.words[j]))
                << what << ": " << out.words[i].text.toStdString() << " / " << out.words[j].text.toStdString();
        }
    }
    return out;
}

}  // namespace

// Long texts on a prescription label print whole inside the label: the
// directions and the address line take a second line, the names the room
// beside them, the pharmacy's name a second line when the room beside it is
// too little, and only then is anything drawn smaller (never below the
// legible size).  Read back from the PDF, each field is whole in the box it
// was laid out in, inside the label cell, the phone on one line; nothing is
// refused.  Ordinary texts keep the design's boxes (FieldsOfALabelInItsCell).
// Picture: build/report-rx-label-long.png.
TEST(RXLabels, LongFieldsPrintWholeInsideTheLabel)
{
    struct Case {
        const char* what;
        std::function<void(ReportContext&, app::RXLabelRow&)> make;
        int lines = 1;      // of the directions
        int phoneLine = 0;  // the line of the contact the phone stands on (from 0)
    };
    const QString directions =
        QStringLiteral("Apply sparingly to the affected area twice daily; wash hands after use and avoid eyes");
    const auto longAddress = [](ReportContext& c) {
        c.pharmacy.Address = QStringLiteral("1250 North Westbrook Boulevard, Suite 400");
        c.pharmacy.City = QStringLiteral("Springfield Heights");
        c.pharmacy.State = QStringLiteral("IL");
        c.pharmacy.Zip = QStringLiteral("62701-1234");
        c.pharmacy.Phone = QStringLiteral("(217) 555-0100");
    };
    const Case cases[] = {
        {"directions", [&](ReportContext&, app::RXLabelRow& rx) { rx.rxs_Consult = directions; }, 2},
        {"address and phone", [&](ReportContext& c, app::RXLabelRow&) { longAddress(c); }, 1, 1},
        {"40 capitals of a pharmacy name",
         [](ReportContext& c, app::RXLabelRow&) {
             c.pharmacy.StoreName = QStringLiteral("PHARMACIE SAINTE-ANNE-DE-BELLEVUE CENTRE");
         }},
        {"a capitalised name and a long lot",
         [](ReportContext& c, app::RXLabelRow& rx) {
             c.pharmacy.StoreName = QStringLiteral("WESTBROOK COMPOUNDING PHARMACY & WELLNESS");
             rx.log_Lot = QStringLiteral("VLM-20241228-0000123");
         }},
        {"doctor and patient",
         [](ReportContext&, app::RXLabelRow& rx) {
             rx.rxs_Doctor = QStringLiteral("Dr. Maximilian Alexander Worthington-Smythe");
             rx.pat_FName = QStringLiteral("Anna-Katharina Elisabeth");
             rx.pat_LName = QStringLiteral("Worthington-Fairweather");
             rx.rxs_Date = QDateTime(QDate(2024, 12, 28), QTime(0, 0));
         }},
        {"everything long",
         [&](ReportContext& c, app::RXLabelRow& rx) {
             longAddress(c);
             c.pharmacy.StoreName = QStringLiteral("WESTBROOK COMPOUNDING PHARMACY");
             rx.rxs_Consult = directions;
             rx.rxs_Doctor = QStringLiteral("Dr. Maximilian Alexander Worthington-Smythe");
             rx.pat_FName = QStringLiteral("Anna-Katharina Elisabeth");
             rx.pat_LName = QStringLiteral("Worthington-Fairweather");
         },
         2, 1},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        ReportContext context = test::reportTestContext();
        app::RXLabelRow rx = sampleRX();
        c.make(context, rx);
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        const PrintedLabel label = printWhole(context, rx, pdf, c.what);
        ASSERT_EQ(label.report.pages.size(), 1u);
        const std::vector<test::PdfWord>& words = label.words;
        EXPECT_EQ(label.paper.at(QStringLiteral("txtConsult")).lines, c.lines) << c.what;
        const TextItem* contact = nullptr;
        for (const TextItem* t : label.report.pages[0].texts()) {
            if (t->field == QStringLiteral("txtContact"))
                contact = t;
        }
        // The phone whole, on one line of the contact line.
        ASSERT_NE(contact, nullptr) << c.what;
        EXPECT_TRUE(contact->text.endsWith(context.pharmacy.Phone)) << c.what;
        std::vector<test::PdfWord> phone;
        for (const test::PdfWord& w : words) {
            if (context.pharmacy.Phone.split(QLatin1Char(' ')).contains(w.text))
                phone.push_back(w);
        }
        ASSERT_EQ(phone.size(), std::size_t(context.pharmacy.Phone.count(QLatin1Char(' ')) + 1)) << c.what;
        EXPECT_LT(std::abs(phone.front().yMin - phone.back().yMin), 1) << c.what;
        EXPECT_EQ(phone.front().yMin * 20 - contact->rect.top > 70, c.phoneLine > 0) << c.what;
        if (c.what == std::string("everything long"))
            test::pictureOfFirstPage(pdf, QStringLiteral(REPORT_PICTURE_DIR "/report-rx-label-long"));
    }
}

namespace {

// Long names of a patient (60 characters, first and last) and of doctors
// (40 and 67 characters), with accents, and directions that take two lines.
const QString kFirst = QStringLiteral("María José Anastasía Guadalupe");
const QString kLast = QStringLiteral("Fernández de Córdoba Villegas");
const QString kDoctor40 = QStringLiteral("Dr. Jean-François Lefèvre-Desrosiers, MD");
const QString kDoctor67 = QStringLiteral("Prof. Dr. Hans-Jürgen Müller-Lüdenscheidt von Schönbrunn-Österreich");
const QString kDirections =
    QStringLiteral("Apply sparingly to the affected area twice daily; wash hands after use and avoid eyes");

void longAddress(ReportContext& c)
{
    c.pharmacy.Address = QStringLiteral("1250 North Westbrook Boulevard, Suite 400");
    c.pharmacy.City = QStringLiteral("Springfield Heights");
    c.pharmacy.State = QStringLiteral("IL");
    c.pharmacy.Zip = QStringLiteral("62701-1234");
    c.pharmacy.Phone = QStringLiteral("(217) 555-0100");
}

struct NamesCase {
    const char* what;
    std::function<void(ReportContext&, app::RXLabelRow&)> make;
    int patientLines = 1;
    int doctorLines = 1;         // 0: one or two
    bool doctorSmaller = false;  // the doctor on one line, drawn smaller
    int consultLines = 1;
};

const std::vector<NamesCase>& namesCases()
{
    static const std::vector<NamesCase> cases = {
        {"a 60-character patient",
         [](ReportContext&, app::RXLabelRow& rx) {
             rx.pat_FName = kFirst;
             rx.pat_LName = kLast;
         },
         2},
        {"a 40-character doctor", [](ReportContext&, app::RXLabelRow& rx) { rx.rxs_Doctor = kDoctor40; }, 1, 1, true},
        {"both names",
         [](ReportContext&, app::RXLabelRow& rx) {
             rx.pat_FName = kFirst;
             rx.pat_LName = kLast;
             rx.rxs_Doctor = kDoctor40;
         },
         2, 1, true},
        {"both names in capitals",
         [](ReportContext&, app::RXLabelRow& rx) {
             rx.pat_FName = kFirst.toUpper();
             rx.pat_LName = kLast.toUpper();
             rx.rxs_Doctor = kDoctor40.toUpper();
         },
         2, 0},
        {"the patient and directions",
         [](ReportContext&, app::RXLabelRow& rx) {
             rx.pat_FName = kFirst;
             rx.pat_LName = kLast;
             rx.rxs_Consult = kDirections;
         },
         2, 1, false, 2},
        {"the patient and a 67-character doctor",
         [](ReportContext&, app::RXLabelRow& rx) {
             rx.pat_FName = kFirst;
             rx.pat_LName = kLast;
             rx.rxs_Doctor = kDoctor67;
         },
         2, 2},
        {"names, directions and a long pharmacy name",
         [](ReportContext& c, app::RXLabelRow& rx) {
             c.pharmacy.StoreName = QStringLiteral("WESTBROOK COMPOUNDING PHARMACY");
             rx.pat_FName = kFirst;
             rx.pat_LName = kLast;
             rx.rxs_Doctor = kDoctor40;
             rx.rxs_Consult = kDirections;
         },
         2, 1, true, 2},
    };
    return cases;
}

}  // namespace

// The patient's and the doctor's names, which cannot be shortened, take the
// room the directions take: the room beside them, then a second line (the
// rows below moving down into the foot of the label, those above up into
// the free row under the contact line), and only then a smaller size.  Read
// back from the PDF, every word is whole, inside the label, on no other
// word, and nothing is refused.
TEST(RXLabels, LongNamesPrintWholeInsideTheLabel)
{
    ASSERT_EQ((kFirst + QLatin1Char(' ') + kLast).size(), 60);
    ASSERT_EQ(kDoctor40.size(), 40);
    QTemporaryDir dir;
    for (const NamesCase& c : namesCases()) {
        ReportContext context = test::reportTestContext();
        app::RXLabelRow rx = sampleRX();
        c.make(context, rx);
        const PrintedLabel label = printWhole(context, rx, dir.filePath(QStringLiteral("labels.pdf")), c.what);
        ASSERT_EQ(label.report.pages.size(), 1u);
        const FieldOnPaper& patient = label.paper.at(QStringLiteral("txtName"));
        const FieldOnPaper& doctor = label.paper.at(QStringLiteral("txtDoctor"));
        const FieldOnPaper& consult = label.paper.at(QStringLiteral("txtConsult"));
        EXPECT_EQ(patient.text, withoutBlanks(rx.pat_FName + rx.pat_LName)) << c.what;
        EXPECT_EQ(doctor.text, withoutBlanks(rx.rxs_Doctor)) << c.what;
        if (c.patientLines > 0) {
            EXPECT_EQ(patient.lines, c.patientLines) << c.what;
        }
        if (c.doctorLines > 0) {
            EXPECT_EQ(doctor.lines, c.doctorLines) << c.what;
        }
        if (c.doctorSmaller) {
            EXPECT_LT(label.fit.at(QStringLiteral("txtDoctor")).points, 7) << c.what;
        }
        if (c.consultLines > 0) {
            EXPECT_EQ(consult.lines, c.consultLines) << c.what;
        }
        // What has no need of more room keeps its design's size.
        for (const auto& [field, points] :
             {std::pair{"txtRXNum", 7.0}, std::pair{"lblDR", 7.0}, std::pair{"txtDate", 7.0}, std::pair{"txtDrug", 8.5},
              std::pair{"txtQTY", 8.5}})
            EXPECT_EQ(label.fit.at(QLatin1String(field)).points, points) << c.what << ": " << field;
    }
}

// Picture: long names on prescription labels, one case a label, short
// names first, the label cells outlined.
TEST(RXLabels, PictureLongNames)
{
    RenderedReport sheet;
    sheet.pages.emplace_back();
    std::vector<std::function<void(ReportContext&, app::RXLabelRow&)>> makes{[](ReportContext&, app::RXLabelRow&) {}};
    for (const NamesCase& c : namesCases())
        makes.push_back(c.make);
    for (std::size_t i = 0; i < makes.size(); ++i) {
        ReportContext context = test::reportTestContext();
        app::RXLabelRow rx = sampleRX();
        makes[i](context, rx);
        const RenderedReport one = renderRXLabels(rx, test::labelsAt(int(i) + 1, 1), context);
        ASSERT_FALSE(one.pages.empty());
        for (const PageItem& item : one.pages[0].items)
            sheet.pages[0].items.push_back(item);
        BoxItem cell;
        cell.rect = {int(i % 3) * 4020, 720 + int(i / 3) * 1440, 4020, 1440};
        sheet.pages[0].items.push_back(cell);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QString error;
    ASSERT_TRUE(writePdfFile(sheet, pdf, &error)) << error.toStdString();
    const QString picture = QStringLiteral(REPORT_PICTURE_DIR "/report-rx-label-long-names");
    QFile::remove(picture + QStringLiteral(".png"));
    // The rows of labels at 200 dots per inch.
    const int rows = int(makes.size() + 2) / 3;
    test::runTool(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-y"),
                   QString::number(720 * 200 / 1440), QStringLiteral("-H"), QString::number(rows * 200 + 4),
                   QStringLiteral("-W"), QString::number(12240 * 200 / 1440), QStringLiteral("-singlefile"), pdf,
                   picture});
    EXPECT_TRUE(QFile::exists(picture + QStringLiteral(".png")));
}

// A text that does not fit its label even on two lines at the legible size
// (the patient's and the doctor's names too) is not printed cut: the label
// says which field is too long, with its text, and a label that fits says
// nothing.
TEST(RXLabels, ATextThatCannotFitNamesItsField)
{
    const QString tooLong = QStringLiteral("Apply a thin layer ").repeated(12).trimmed();
    const struct {
        const char* what;
        std::function<void(ReportContext&, app::RXLabelRow&)> make;
        QStringList named;
    } cases[] = {
        {"nothing too long", [](ReportContext&, app::RXLabelRow&) {}, {}},
        {"directions",
         [&](ReportContext&, app::RXLabelRow& rx) { rx.rxs_Consult = tooLong; },
         {QStringLiteral("Consult: ") + tooLong}},
        {"phone",
         [](ReportContext& c, app::RXLabelRow&) {
             c.pharmacy.Phone = QStringLiteral("+1 (217) 555-0100 / +1 (217) 555-0199 / +1 (217) 555-0123 ext 4");
             c.pharmacy.Address = QStringLiteral("1250 North Westbrook Boulevard, Suite 400, Building C");
         },
         {QStringLiteral("Pharmacy address and phone: ")}},
        {"doctor",
         [](ReportContext&, app::RXLabelRow& rx) { rx.rxs_Doctor = QStringLiteral("Dr. ").repeated(40); },
         {QStringLiteral("Doctor: ")}},
        {"address, directions and a patient's name that each need a second line",
         [&](ReportContext& c, app::RXLabelRow& rx) {
             longAddress(c);
             rx.rxs_Consult = kDirections;
             rx.pat_FName = kFirst;
             rx.pat_LName = kLast;
         },
         {QStringLiteral("Consult: ") + kDirections}},
        {"patient",
         [](ReportContext&, app::RXLabelRow& rx) {
             rx.pat_FName = QStringLiteral("María José Anastasía ").repeated(4).trimmed();
             rx.pat_LName = QStringLiteral("Fernández de Córdoba Villegas");
         },
         {QStringLiteral("Patient: María José Anastasía María José")}},
    };
    for (const auto& c : cases) {
        ReportContext context = test::reportTestContext();
        app::RXLabelRow rx = sampleRX();
        c.make(context, rx);
        rptRX8160 design(context);
        design.setRX(rx, test::labelsAt(1, 2));
        const QString told = design.cannotPrint(ReportEngine::run(design), ReportDesign::Output::Print);
        if (c.named.isEmpty()) {
            EXPECT_EQ(told, QString()) << c.what;
            continue;
        }
        const QStringList lines = told.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3) << told.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("The label is not printed: this text is too long for it and would be cut."));
        EXPECT_TRUE(lines[1].startsWith(c.named[0])) << c.what << ": " << told.toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("Shorten it and print the label again."));
    }
}
