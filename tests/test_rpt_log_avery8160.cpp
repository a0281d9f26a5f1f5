// The log labels: what each field of a label shows and where.
#include "rpt_log_avery8160.h"

#include "code128.h"
#include "label_fixture.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;
using vlm::test::findText;

namespace {

// Renders the log's labels at the positions given by the label dialog's answer, using the shared
// test context unless another is passed.
RenderedReport renderLogLabels(const LogSheetData& log, LabelPosition answer,
                               ReportContext context = test::reportTestContext())
{
    return test::renderedLabels<rptLogAvery8160>(log, answer, std::move(context));
}

}  // namespace

TEST(LogLabels, FieldsOfALabelInItsCell)
{
    // Position 5: column 2, row 2.
    EXPECT_EQ(rptLogAvery8160(test::reportTestContext()).caption, QStringLiteral("Avery 8160 Log Label"));

    // One label at position 5, holding the sample log's lot V1-00042 and its money.
    const RenderedReport report = renderLogLabels(test::sampleLogSheet(3), test::labelsAt(5, 1));
    ASSERT_EQ(report.pages.size(), 1u);
    const RenderedPage& page = report.pages[0];
    // The cell's origin is 4085 for column 2 and 720 + 1440 for row 2, and every field rect below
    // is relative to it.
    const int x = 4085;
    const int y = 720 + 1440;
    const struct {
        const char* text;
        TwipsRect rect;
        bool bold;
    } fields[] = {
        {"Zinc Oxide Cream ", {360, 180, 2520, 180}, true},
        {" 20%", {2880, 180, 900, 180}, false},
        {"120", {360, 450, 1080, 180}, false},
        {"Gel", {1530, 450, 1260, 180}, false},
        {"AB", {2790, 450, 360, 180}, false},
        {"CD", {3240, 450, 540, 180}, false},
        {"Cost", {360, 630, 540, 180}, false},
        {"$1,234.50", {900, 630, 1080, 180}, false},
        {"AWP", {2160, 630, 540, 180}, false},
        {"$2,469.00", {2700, 630, 1080, 180}, false},
        {"Lot #", {360, 810, 540, 180}, false},
        {"V1-00042", {1080, 810, 2700, 180}, false},
    };
    // The page holds as many texts as the field list, so only this one label is printed.
    ASSERT_EQ(page.texts().size(), std::size(fields));
    for (const auto& f : fields) {
        const TextItem* t = findText(page, QString::fromUtf8(f.text));
        ASSERT_NE(t, nullptr) << f.text;
        EXPECT_EQ(t->rect, (TwipsRect{x + f.rect.left, y + f.rect.top, f.rect.width, f.rect.height})) << f.text;
        // Every field is upright Arial 8.5, and only the name, printed apart from its strength, is
        // bold.
        EXPECT_EQ(t->font, (FontSpec{QStringLiteral("Arial"), 8.5, f.bold, false})) << f.text;
    }
    EXPECT_EQ(findText(page, QStringLiteral("120"))->number, 120.0);

    // The lot as bars within the bar code's box.
    std::size_t bars = 0;
    // Every box on the page is a bar, black and 180 high, lying within the 3420-wide area at 360,
    // 990 of the cell.
    for (const PageItem& item : page.items) {
        if (const auto* b = std::get_if<BoxItem>(&item)) {
            ++bars;
            EXPECT_GE(b->rect.left, x + 360);
            EXPECT_LE(b->rect.left + b->rect.width, x + 360 + 3420);
            EXPECT_EQ(b->rect.top, y + 990);
            EXPECT_EQ(b->rect.height, 180);
            EXPECT_EQ(b->fill, kBlack);
        }
    }
    // The bar count equals what code128Bars gives for the lot over that same area, so the label
    // draws exactly those bars.
    EXPECT_EQ(bars, code128Bars(QStringLiteral("V1-00042"), {x + 360, y + 990, 3420, 180}).size());
}

TEST(LogLabels, CaptionsThroughTheCatalogueAndMoneyInTheSettingsCurrency)
{
    ReportContext context = test::reportTestContext();
    // The catalogue wraps each English caption in brackets, which shows that Cost and AWP pass
    // through it and Lot # does not.
    context.T = [](const QString& english) { return QStringLiteral("[") + english + QStringLiteral("]"); };
    context.DefCurrency = QStringLiteral("Fr.");
    // Money takes DefCurrency as its prefix and the German separators, so 1234.50 prints as
    // Fr.1.234,50.
    context.locale = QLocale(QLocale::German, QLocale::Germany);
    LogSheetData log = test::sampleLogSheet(0);
    log.log_FormType = 42;  // no such type: no name
    const RenderedPage page = renderLogLabels(log, test::labelsAt(1, 1), context).pages[0];
    for (const char* text : {"[Cost]", "[AWP]", "Lot #", "Fr.1.234,50", "Fr.2.469,00"})
        EXPECT_NE(findText(page, QString::fromUtf8(text)), nullptr) << text;
    EXPECT_EQ(findText(page, QStringLiteral("Gel")), nullptr);
    // Eleven texts remain: a label's twelve fields less the missing type name.
    EXPECT_EQ(page.texts().size(), 11u);
}

// A lot the bar code cannot carry, or too long for bars that scan, is named
// with the reason, in the catalogue's words; the message shows a tab as the
// tab key's arrow.  A lot it carries, no lot, or a sheet without labels
// (the dialog closed) is printed.
TEST(LogLabels, ALotTheBarCodeCannotCarryIsNamed)
{
    const QString first =
        QStringLiteral("The label is not printed: its lot cannot be printed as a barcode that scans.");
    const QString carried = QStringLiteral(
        "The barcode carries letters without accents, digits, blanks and the signs of the keyboard, not %1.");
    // A lot that is carried, or no lot at all, gives no lines. Any other lot gives the heading,
    // then the lot with a tab shown as ⇥, CR and LF each shown as ↵ and other control characters
    // as U+FFFD, then the reason. The reason names the sign that is not carried, or says that a
    // 17-character lot is too long.
    const struct {
        QString lot;
        QStringList told;
    } cases[] = {
        {QStringLiteral("Lot #12/a"), {}},
        {QString(), {}},
        {QStringLiteral("Lot \u00e9t\u00e9"),
         {first, QStringLiteral("Lot: Lot \u00e9t\u00e9"), carried.arg(QStringLiteral("\"\u00e9\""))}},
        {QStringLiteral("A\tB"), {first, QStringLiteral("Lot: A\u21e5B"), carried.arg(QStringLiteral("a tab"))}},
        {QStringLiteral("A\r\nB"),
         {first, QStringLiteral("Lot: A\u21b5\u21b5B"), carried.arg(QStringLiteral("a line break"))}},
        {QStringLiteral("A\u001bB"),
         {first, QStringLiteral("Lot: A\ufffdB"), carried.arg(QStringLiteral("a control character"))}},
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"),
         {first, QStringLiteral("Lot: ABCDEFGHIJKLMNOPQ"),
          QStringLiteral("It is too long: its bars would be too narrow to scan.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lot.toStdString());
        LogSheetData log = test::sampleLogSheet(0);
        log.log_Lot = c.lot;
        rptLogAvery8160 design(test::reportTestContext());
        design.setLog(log, test::labelsAt(1, 2));
        const RenderedReport pages = ReportEngine::run(design);
        // cannotPrint reads the rendered pages and returns an empty string when the labels can go
        // out; otherwise it returns its lines joined by newlines.
        const QString told = design.cannotPrint(pages, ReportDesign::Output::Print);
        EXPECT_EQ(told.isEmpty() ? QStringList() : told.split(QLatin1Char('\n')), c.told);
        // Exported, the same but for what is not made.
        QStringList exportTold = c.told;
        // When exporting, only the heading line differs.
        if (!exportTold.isEmpty())
            exportTold[0] =
                QStringLiteral("The labels are not exported: their lot cannot be printed as a barcode that scans.");
        const QString toldExporting = design.cannotPrint(pages, ReportDesign::Output::Export);
        EXPECT_EQ(toldExporting.isEmpty() ? QStringList() : toldExporting.split(QLatin1Char('\n')), exportTold);

        // With the dialog closed, no label is laid out, so even a lot that cannot be carried
        // yields no message.
        rptLogAvery8160 closed(test::reportTestContext());
        closed.setLog(log, test::labelsClosed());
        EXPECT_EQ(closed.cannotPrint(ReportEngine::run(closed), ReportDesign::Output::Print), QString());
    }

    ReportContext context = test::reportTestContext();
    // Every message line goes through the catalogue, and so does the reason's argument, while the
    // lot itself stays as given.
    context.T = [](const QString& english) { return QStringLiteral("[") + english + QStringLiteral("]"); };
    LogSheetData log = test::sampleLogSheet(0);
    log.log_Lot = QStringLiteral("A\tB");
    rptLogAvery8160 design(context);
    design.setLog(log, test::labelsAt(1, 1));
    EXPECT_EQ(design.cannotPrint(ReportEngine::run(design), ReportDesign::Output::Print),
              QStringLiteral("[The label is not printed: its lot cannot be printed as a barcode that scans.]\n"
                             "[Lot]: A\u21e5B\n"
                             "[The barcode carries letters without accents, digits, blanks and the signs of the "
                             "keyboard, not %1.]")
                  .arg(QStringLiteral("[a tab]")));
}
