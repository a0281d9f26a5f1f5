// Nothing printed is clipped: a text that does not fit its box is drawn
// smaller (down to the legible minimum), then cut at its end with an
// ellipsis, never inside a number; money, quantities and dates are never
// cut.  Every field of every report design filled with the longest value it
// holds comes out whole in the PDF, and the exports hold whole values.
#include "text_fit.h"

#include "label_fixture.h"
#include "report_engine.h"
#include "report_fixture.h"
#include "report_painter.h"
#include "rpt_chemicals.h"
#include "rpt_formula.h"
#include "rpt_jar_usage.h"
#include "rpt_log_formula.h"
#include "rpt_log_report.h"
#include "rpt_patient.h"
#include "xls_export.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

namespace {

const QChar kEllipsis(0x2026);

TextItem item(const QString& text, int width, double points = 9, int height = 270)
{
    TextItem t;
    t.rect = {1000, 1000, width, height};
    t.text = text;
    t.font.points = points;
    return t;
}

}  // namespace

// Each rule on one box: what fits stays, what does not is drawn smaller, then
// cut at its end but not inside a number; a whole item shrinks further.
TEST(TextFit, SmallerThenCutButNeverMoneyOrNumbers)
{
    const struct {
        const char* what;
        TextItem item;
        bool whole;
        const char* shown;  // null: the whole text
        bool smaller;
    } cases[] = {
        {"fits", item(QStringLiteral("Zinc oxide"), 2700), false, nullptr, false},
        {"a little too wide: smaller", item(QStringLiteral("Powder"), 450, 8.25), false, nullptr, true},
        {"money a little too wide", item(QStringLiteral("$ 1,000,000.00"), 900), true, nullptr, true},
        {"far too wide: cut at its end",
         item(QStringLiteral("Apply twice daily to the affected area after washing"), 900), false, "Apply twice", true},
        {"never inside a number", item(QStringLiteral("Lot 12345678901234567890"), 600), false, "Lot", true},
        {"money far too wide is never cut", item(QStringLiteral("$ 9,999,999.99"), 300), true, nullptr, true},
    };
    for (const auto& c : cases) {
        TextItem t = c.item;
        t.whole = c.whole;
        const FittedText fit = fitText(t);
        EXPECT_EQ(fit.points < t.font.points, c.smaller) << c.what << ": " << fit.points;
        EXPECT_GE(fit.points, c.whole ? 1.0 : kLegiblePoints) << c.what;
        const double width = lineWidth(fit.text, reportMetrics(t.font, fit.points), false);
        EXPECT_LE(width, t.rect.width - 2 * fit.padding) << c.what;
        if (!c.shown) {
            EXPECT_EQ(fit.text, t.text) << c.what;
            EXPECT_FALSE(fit.cut) << c.what;
            continue;
        }
        EXPECT_TRUE(fit.cut) << c.what;
        EXPECT_EQ(fit.points, kLegiblePoints) << c.what;
        EXPECT_TRUE(fit.text.endsWith(kEllipsis)) << c.what;
        const QString kept = fit.text.chopped(1);
        EXPECT_TRUE(t.text.startsWith(kept)) << c.what;
        EXPECT_TRUE(kept.startsWith(QLatin1String(c.shown))) << c.what << ": " << kept.toStdString();
        EXPECT_FALSE(kept.back().isDigit()) << c.what << ": " << kept.toStdString();
        EXPECT_FALSE(kept.back().isSpace()) << c.what;
    }

    // A numeric item is whole without being told.
    TextItem quantity = item(QStringLiteral("12345678.500"), 300);
    quantity.number = 12345678.5;
    EXPECT_EQ(fitText(quantity).text, quantity.text);

    // The parts of a tabbed line keep their tab stops while it shrinks.
    const TextItem tabbed = item(QStringLiteral("Zinc cream 20%\tSuspension > 2%\t12345-6789-01"), 2000, 14.5, 360);
    const FittedText fit = fitText(tabbed);
    EXPECT_TRUE(fit.tabbed);
    EXPECT_LE(lineWidth(fit.text, reportMetrics(tabbed.font, fit.points), true), 2000 - 2 * fit.padding);
}

// A box two lines high wraps its text; lines that do not fit make the text
// smaller, and at the legible minimum the last line that fits is cut.
TEST(TextFit, WrappedTextShrinksToItsLinesThenCutsTheLast)
{
    const TextItem address =
        item(QStringLiteral("1 Elm St\nApt 3\nSpringfield, IL 62701\nUnited States of America"), 3240, 9, 810);
    const FittedText four = fitText(address);
    EXPECT_TRUE(four.wraps);
    EXPECT_FALSE(four.cut);
    EXPECT_EQ(four.lines, address.text.split(QLatin1Char('\n')));
    EXPECT_LE(four.lines.size() * reportMetrics(address.font, four.points).lineSpacing(), 810.0);

    const TextItem note =
        item(QString(QStringLiteral("Keep away from light and moisture. ")).repeated(20), 3000, 9, 540);
    const FittedText cut = fitText(note);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.points, kLegiblePoints);
    EXPECT_TRUE(cut.lines.back().endsWith(kEllipsis));
    EXPECT_LE(cut.lines.size() * reportMetrics(note.font, cut.points).lineSpacing(), 540.0);
    EXPECT_EQ(cut.text, cut.lines.join(QLatin1Char('\n')));
}

namespace {

// The longest values the fields hold: money up to 9,999,999.99, the longest
// quantities, the longest names of forms, units, formula types and jar
// sizes, initials as long as the windows take them, dates with two-digit
// days and months, and free texts as long as their boxes hold at the
// legible minimum.
const app::Money kMoney = app::Money::fromDouble(9999999.99);
const QString kForm = QStringLiteral("BOTTLE");   // the widest of the forms offered (and wider than "Powder")
const QString kUnits = QStringLiteral("EACH");    // the widest of the units offered
const QString kInitials = QStringLiteral("MWM");  // three letters, as the windows take them
const QDateTime kWhen(QDate(2024, 12, 28), QTime(22, 58, 58));

// The settings of a pharmacy with long names, in a locale and currency.
ReportContext longContext(const QLocale& locale, const QString& currency)
{
    ReportContext c = test::reportTestContext();
    c.locale = locale;
    c.DefCurrency = currency;
    // The prescription labels hold the shortest: the store name in 1080 twips
    // and the address with the city line and the phone in one line.
    c.pharmacy = {QStringLiteral("Westbrook Pharmacy"),
                  QStringLiteral("1234 Riverside Parkway"),
                  QStringLiteral("Port Washington"),
                  QStringLiteral("NY"),
                  QStringLiteral("11050"),
                  QStringLiteral("(516) 555-0123"),
                  QStringLiteral("(516) 555-0124"),
                  QStringLiteral("AB1234567 / NPI 1234567890")};
    return c;
}

WorksheetData longWorksheet()
{
    WorksheetData d;
    d.frm_Name = QStringLiteral("Hydrocortisone Acetate Micronized in Eucerin");
    d.frm_Strength = QStringLiteral("2.5% w/w");
    d.frm_FormType = 5;  // "Suspension > 2%"
    d.frm_Units = kUnits;
    d.frm_Desc = QStringLiteral("Anti-inflammatory barrier cream for moderate dermatitis; apply sparingly to affected "
                                "skin");
    d.frm_Instructions = QStringLiteral("Levigate the hydrocortisone with a small amount of mineral oil, add the base "
                                        "in portions and mix in the Velmoran at the speed of the program");
    d.makeQuantity = 32767;
    d.frm_Cost = kMoney;
    d.frm_AWP = kMoney;
    for (int i = 0; i < 3; ++i)
        d.lines.push_back({QStringLiteral("Hydroxypropyl Methylcellulose 4000"), kForm, kUnits,
                           QStringLiteral("Store below 25 degrees, away from light and moisture; shake well"),
                           99999.999, kMoney, kMoney});
    return d;
}

LogSheetData longLog()
{
    LogSheetData d;
    d.log_Name = QStringLiteral("Hydrocortisone Acetate Micronized in Eucerin");
    d.log_Strength = QStringLiteral("2.5% w/w");
    d.log_FormType = 5;
    d.log_Quantity = 32767;
    d.log_Units = kUnits;
    d.log_Desc = QStringLiteral("Anti-inflammatory barrier cream for moderate dermatitis; apply sparingly to affected "
                                "skin");
    d.log_Date = kWhen;
    d.log_Lot = QStringLiteral("VLM-20241228-0000123");
    d.log_Initials = kInitials;
    d.log_Verified = kInitials;
    d.log_Cost = kMoney;
    d.log_AWP = kMoney;
    for (int i = 0; i < 3; ++i)
        d.lines.push_back({QStringLiteral("Hydroxypropyl Methylcellulose 4000"), kForm, kUnits,
                           QStringLiteral("LOT-2024-000123"), QStringLiteral("Spectrum Chemical Co"),
                           QStringLiteral("Store below 25 degrees, away from light and moisture"), 99999.999, kMoney});
    return d;
}

const ReportPeriod kPeriod{{2024, 10, 28}, {2024, 12, 28}};

std::vector<app::LogRow> longLogRows()
{
    std::vector<app::LogRow> rows(3, longLog());
    for (app::LogRow& r : rows) {
        r.log_JarSize = 9;  // "1000 ml"
        r.log_NDC = QStringLiteral("12345-6789-01");
    }
    return rows;
}

app::PatientRow longPatient()
{
    app::PatientRow p;
    p.PatientID = 9999999;
    p.pat_FName = QStringLiteral("Maximiliana-Josefine");
    p.pat_LName = QStringLiteral("Vandenberghe-Oosterhuis");
    p.pat_Address1 = QStringLiteral("12345 North Riverside Parkway");
    p.pat_Address2 = QStringLiteral("Building C, Apartment 1204");
    p.pat_City = QStringLiteral("Port Washington North");
    p.pat_State = QStringLiteral("NY");
    p.pat_Zip = QStringLiteral("11050-2234");
    p.pat_Country = QStringLiteral("United States of America");
    p.pat_BDay = QDateTime(QDate(1950, 12, 28), QTime(0, 0));
    p.pat_Phone = QStringLiteral("(516) 555-0123 x456");
    p.pat_Fax = QStringLiteral("(516) 555-0124 x789");
    return p;
}

std::vector<app::RXReportRow> longPrescriptions()
{
    std::vector<app::RXReportRow> rows;
    for (qint64 i = 0; i < 3; ++i) {
        app::RXReportRow r;
        r.RXsID = 9999990 + i;
        r.rxs_Date = QDate(2024, 12, 28);
        r.log_Name = QStringLiteral("Hydrocortisone Acetate in Eucerin");
        r.log_Strength = QStringLiteral("2.5% w/w");
        r.rxs_QTY = 32767.5;
        r.rxs_Price = kMoney;
        r.rxs_Doctor = QStringLiteral("Dr. Vandenberghe-Smith");
        r.log_Lot = QStringLiteral("VLM-241228-0123");
        rows.push_back(r);
    }
    return rows;
}

std::vector<app::ChemicalRow> longChemicals()
{
    app::ChemicalRow c;
    c.chm_Name = QStringLiteral("Hydroxypropyl Methylcellulose 4000");
    c.chm_Units = kUnits;
    c.chm_Lot = QStringLiteral("LOT-2024-000123");
    c.chm_NDC = QStringLiteral("12345-6789-01");
    c.chm_Cost = kMoney;
    c.chm_AWP = kMoney;
    c.chm_Form = kForm;
    c.chm_Supplier = QStringLiteral("Professional Compounding Centers");
    return {c, c, c};
}

app::RXLabelRow longLabel()
{
    app::RXLabelRow d;
    d.log_Name = QStringLiteral("Hydrocortisone Acetate in Eucerin");
    d.log_Strength = QStringLiteral("2.5% w/w");
    d.log_Lot = QStringLiteral("VLM-20241228-0000123");
    d.rxs_QTY = 32767.5;
    d.rxs_Consult = QStringLiteral("Apply twice daily to the affected area; avoid eyes; wash hands after");
    d.rxs_Date = QDateTime(QDate(2024, 12, 28), QTime(0, 0));
    d.rxs_Doctor = QStringLiteral("Dr. Vandenberghe-Smith");
    d.pat_FName = QStringLiteral("Maximiliana-Josefine");
    d.pat_LName = QStringLiteral("Vandenberghe");
    d.RXsID = 9999999;
    return d;
}

// Every design filled with those values.
std::vector<std::pair<std::string, RenderedReport>> longReports(const ReportContext& c)
{
    std::vector<std::pair<std::string, RenderedReport>> out;
    {
        rptFormula r(c);
        r.setFormula(longWorksheet());
        out.emplace_back("worksheet", ReportEngine::run(r));
    }
    {
        rptLogFormula r(c);
        r.setLog(longLog());
        r.setFormula(QStringLiteral("Levigate the hydrocortisone with a small amount of mineral oil, add the base in "
                                    "portions and mix in the Velmoran"));
        out.emplace_back("log sheet", ReportEngine::run(r));
    }
    out.emplace_back("log labels", test::renderedLabels<rptLogAvery8160>(longLog(), test::labelsAt(1, 3), c));
    out.emplace_back("prescription labels", test::renderedLabels<rptRX8160>(longLabel(), test::labelsAt(1, 3), c));
    {
        rptJarUsage r(c);
        r.setRows(kPeriod, {{0, 999999}, {9, 999999}});
        out.emplace_back("jar usage", ReportEngine::run(r));
    }
    {
        rptLogReport r(c);
        r.setRows(kPeriod, longLogRows(), {999999, 98301, app::Money::fromDouble(9999999.99)});
        out.emplace_back("log report", ReportEngine::run(r));
    }
    {
        rptPatient r(c);
        r.setRows(kPeriod, longPatient(), longPrescriptions(), {999999, kMoney});
        out.emplace_back("prescription report", ReportEngine::run(r));
    }
    {
        rptChemicals r(c);
        r.setChemicals(longChemicals());
        out.emplace_back("chemical list", ReportEngine::run(r));
    }
    return out;
}

// Whether a word lies in the box of a text item of the page, side to side.
bool inABox(const test::PdfWord& w, const RenderedPage& page)
{
    constexpr double kPoint = 1.0;  // of tolerance
    for (const TextItem* t : page.texts()) {
        const double left = t->rect.left / 20.0;
        const double right = (t->rect.left + t->rect.width) / 20.0;
        const double top = t->rect.top / 20.0;
        const double bottom = (t->rect.top + t->rect.height) / 20.0;
        const double middle = (w.yMin + w.yMax) / 2;
        if (w.xMin >= left - kPoint && w.xMax <= right + kPoint && middle >= top - kPoint && middle <= bottom + kPoint)
            return true;
    }
    return false;
}

// A text as pdftotext gives it back: compatibility forms folded, white space
// made single blanks.
QString plain(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).simplified();
}

}  // namespace

// Every text of every design, with the longest values in the money forms of
// two currencies and locales: none is cut, and the PDF holds each whole (a
// wrapped text line by line, a tabbed one part by part) within its box.
// Some had to be drawn smaller for it.  Pictures of the first pages in the
// dollar form: build/report-long-*.png.
TEST(TextFit, EveryFieldOfEveryDesignHoldsItsLongestValueWhole)
{
    QTemporaryDir dir;
    const struct {
        QLocale locale;
        QString currency;
    } settings[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("$")},
        {QLocale(QLocale::German, QLocale::Germany), QString(QChar(0x20AC))},
    };
    for (const auto& s : settings) {
        for (const auto& [name, report] : longReports(longContext(s.locale, s.currency))) {
            const std::string what = name + " (" + s.locale.name().toStdString() + ")";
            const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
            QString error;
            ASSERT_TRUE(writePdfFile(report, pdf, &error)) << error.toStdString();
            int smaller = 0;
            for (std::size_t p = 0; p < report.pages.size(); ++p) {
                const QString page = plain(QString::fromUtf8(
                    test::runTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-f"), QString::number(p + 1), QStringLiteral("-l"),
                                   QString::number(p + 1), QStringLiteral("-layout"), pdf, QStringLiteral("-")})));
                for (const TextItem* t : report.pages[p].texts()) {
                    const FittedText fit = fitText(*t);
                    EXPECT_FALSE(fit.cut) << what << ": " << t->text.toStdString();
                    smaller += fit.points < t->font.points;
                    const QStringList parts =
                        fit.wraps ? fit.lines : t->text.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
                    for (const QString& part : parts)
                        EXPECT_TRUE(page.contains(plain(part))) << what << ": " << part.toStdString();
                }
                // Nothing reaches out of its box, where it would have been
                // clipped or run into its neighbour.
                for (const test::PdfWord& w : test::pdfWords(pdf, int(p) + 1))
                    EXPECT_TRUE(inABox(w, report.pages[p]))
                        << what << ": " << w.text.toStdString() << " at " << w.xMin << ".." << w.xMax << ", " << w.yMin;
            }
            EXPECT_GT(smaller, 0) << what;
            // For a person to look at: build/report-long-<design>.png.
            if (s.currency == QStringLiteral("$")) {
                QString file = QString::fromStdString(name);
                file.replace(QLatin1Char(' '), QLatin1Char('-'));
                test::pictureOfFirstPage(pdf, QStringLiteral(REPORT_PICTURE_DIR "/report-long-") + file);
            }
        }
    }
}

// A spreadsheet cell has no box: the exports hold whole values where the
// page cuts them (the chemical list, the log sheet), and no cell holds a tab
// character (the name line of the log report gives a cell for each part).
// Read back with the independent reader.
TEST(TextFit, TheExportsHoldWholeValuesWithoutTabs)
{
    const QString name = QStringLiteral("Hydroxypropyl Methylcellulose 4000 cps, USP grade, from the second supplier");
    const QString supplier = QStringLiteral("Professional Compounding Centers of America, Houston, Texas");
    const ReportContext c = longContext(QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("$"));
    std::vector<std::pair<std::string, RenderedReport>> reports = longReports(c);
    {
        rptChemicals r(c);
        std::vector<app::ChemicalRow> rows = longChemicals();
        rows[0].chm_Name = name;
        rows[0].chm_Supplier = supplier;
        r.setChemicals(rows);
        reports.emplace_back("cut chemical list", ReportEngine::run(r));
    }
    {
        rptLogFormula r(c);
        LogSheetData log = longLog();
        log.lines[0].lch_Name = name;
        log.lines[0].lch_Supplier = supplier;
        r.setLog(log);
        r.setFormula(QStringLiteral("Levigate."));
        reports.emplace_back("cut log sheet", ReportEngine::run(r));
    }
    QTemporaryDir dir;
    for (const auto& [what, report] : reports) {
        const QString path = dir.filePath(QStringLiteral("export.xls"));
        QString error;
        ASSERT_TRUE(exportXlsFile(report, path, &error)) << error.toStdString();
        const QJsonObject book = test::readXls(path);
        EXPECT_EQ(book[QStringLiteral("log")].toString(), QString()) << what;
        QStringList texts;
        for (const QJsonValue& v : book[QStringLiteral("cells")].toArray())
            texts << v.toArray()[3].toVariant().toString();
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains(QLatin1Char('\t'))) << what << ": " << text.toStdString();
            EXPECT_FALSE(text.contains(kEllipsis)) << what << ": " << text.toStdString();
        }
        if (what.starts_with("cut")) {
            EXPECT_TRUE(texts.contains(name)) << what;
            EXPECT_TRUE(texts.contains(supplier)) << what;
        }
        if (what == "log report") {
            // The name line: the name and strength, the formula type and the
            // NDC side by side.
            for (const char* part : {"Hydrocortisone Acetate Micronized in Eucerin 2.5% w/w", "12345-6789-01"})
                EXPECT_TRUE(texts.contains(QLatin1String(part))) << part;
        }
    }
}
