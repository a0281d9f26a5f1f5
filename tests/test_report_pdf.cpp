/*
 * Writes rendered reports to PDF with writePdfFile and checks the files with tools run through
 * test::runTool: pdfinfo for the page count and paper, pdftotext for each page's text and pdffonts
 * for the fonts. It also saves pictures of the first pages of the worksheet and log sheet. A write
 * to a path already taken by a directory must fail with a message.
 */
#include "report_painter.h"

#include "report_engine.h"
#include "report_fixture.h"
#include "rpt_formula.h"
#include "rpt_log_formula.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

namespace {

// The text of a page with every run of white space made one blank, as
// pdftotext does not keep runs of blanks.
QString pdfPageText(const QString& pdf, int page)
{
    // -f and -l name the same page, so only that page is extracted; -layout keeps the lines in
    // printed order, and - sends the text to standard output.
    return QString::fromUtf8(
               test::runTool(QStringLiteral("pdftotext"),
                             {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                              QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
        .simplified();
}

}  // namespace

// The PDF as a person reads it: pages, paper, texts and embedded fonts.
TEST(ReportPdf, WorksheetPagesTextsAndFonts)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("worksheet.pdf"));
    QString error;
    // A worksheet with 40 chemical lines takes two letter pages: the first ends after Chemical 36,
    // and the second holds 37 to 40.
    ASSERT_TRUE(writePdfFile(test::renderedWorksheet(40), pdf, &error)) << error.toStdString();

    const QString info = QString::fromUtf8(test::runTool(QStringLiteral("pdfinfo"), {pdf}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts \\(letter\\)"))))
        << info.toStdString();

    const QString first = pdfPageText(pdf, 1);
    const QString second = pdfPageText(pdf, 2);
    for (const char* expected :
         {"Formula Worksheet -- Velmoran", "03-07-24", "Formula Name:  Zinc Oxide Cream 20% Normal", "Quantity to Make",
          "250.00", "$1,234.50", "Chemical 1 ", "12.500", "$3.13", "Corner Pharmacy", "Springfield, IL     62701",
          "Appropriate References Should"}) {
        // The expected text is simplified too, so a double blank, as after Formula Name:, matches
        // the single blank of the page text.
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected).simplified())) << expected << "\n"
                                                                              << first.toStdString();
    }
    EXPECT_TRUE(first.contains(QStringLiteral("Chemical 36")));
    EXPECT_FALSE(first.contains(QStringLiteral("Chemical 37")));
    for (const char* expected : {"Formula Worksheet -- Velmoran", "Formula Name:  Zinc Oxide Cream 20% Normal",
                                 "Chemical 37", "Chemical 40", "Barrier cream", "Corner Pharmacy"})
        EXPECT_TRUE(second.contains(QString::fromUtf8(expected).simplified())) << expected << "\n"
                                                                               << second.toStdString();

    // Every font is embedded; Arial comes through Liberation Sans.
    const QStringList fonts = QString::fromUtf8(test::runTool(QStringLiteral("pdffonts"), {pdf}))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                  .mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& row : fonts) {
        EXPECT_TRUE(row.contains(QStringLiteral("LiberationSans"))) << row.toStdString();
        const QStringList columns = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5);
        // The type column may hold more than one word, so the emb column is found from the end:
        // sub, uni and the two numbers of the object ID follow it.
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << "not embedded: " << row.toStdString();
    }
}

// Pictures of the first page of each sheet for a person to look at:
// build/report-worksheet.png and build/report-logsheet.png.
TEST(ReportPdf, PicturesOfTheFirstPages)
{
    QTemporaryDir dir;
    QString error;
    rptLogFormula log(test::reportTestContext());
    // The log sheet gets a sample log of 12 lines and a text for its formula before the engine
    // runs it.
    log.setLog(test::sampleLogSheet(12));
    log.setFormula(QStringLiteral("Levigate, then add the base."));
    const struct {
        RenderedReport pages;
        QString name;
    } sheets[] = {{test::renderedWorksheet(12), QStringLiteral("report-worksheet")},
                  {ReportEngine::run(log), QStringLiteral("report-logsheet")}};
    for (const auto& sheet : sheets) {
        const QString pdf = dir.filePath(sheet.name + QStringLiteral(".pdf"));
        ASSERT_TRUE(writePdfFile(sheet.pages, pdf, &error)) << error.toStdString();
        // The PDFs stay in the temporary directory, which is removed at the end of the test; only
        // the pictures are kept.
        test::pictureOfFirstPage(pdf, QStringLiteral(REPORT_PICTURE_DIR "/") + sheet.name);
    }
}

TEST(ReportPdf, AFailedWriteIsReported)
{
    QTemporaryDir dir;
    QString error;
    // A directory in the place of the output file makes the write fail.
    QDir(dir.path()).mkdir(QStringLiteral("in the way.pdf"));
    EXPECT_FALSE(writePdfFile(test::renderedWorksheet(1), dir.filePath(QStringLiteral("in the way.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}
