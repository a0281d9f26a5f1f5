#pragma once

// What the report tests share besides the samples: the texts of rendered
// pages, running the PDF tools, and the independent spreadsheet reader
// (python3 with xlrd, tests/support/read_xls.py).

#include "recording_presenter.h"
#include "report_page.h"
#include "report_painter.h"
#include "report_samples.h"
#include "time_bounds.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vlm::test {

// The texts of a page, in the order they were laid out.
inline QStringList pageTexts(const reports::RenderedPage& page)
{
    QStringList out;
    for (const reports::TextItem* t : page.texts())
        out << t->text;
    return out;
}

// The text item of a page with that text; null when there is none.
inline const reports::TextItem* findText(const reports::RenderedPage& page, const QString& text)
{
    for (const reports::TextItem* t : page.texts()) {
        if (t->text == text)
            return t;
    }
    return nullptr;
}

// Runs a program to its end (at most kProgramTimeoutMs) and gives its
// standard output; a failure to run or a non-zero exit fails the test.
inline QByteArray runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot run " << program.toStdString();
        return {};
    }
    p.closeWriteChannel();
    p.waitForFinished(kProgramTimeoutMs);
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << err.toStdString();
    return p.readAllStandardOutput();
}

// The first page of a PDF as a PNG picture at `picture` + ".png", for a
// person to look at; an earlier picture is replaced.
inline void pictureOfFirstPage(const QString& pdf, const QString& picture)
{
    QFile::remove(picture + QStringLiteral(".png"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, picture});
    EXPECT_TRUE(QFile::exists(picture + QStringLiteral(".png"))) << picture.toStdString();
}

// A word pdftotext finds on a page, with its box in points from the top
// left corner of the paper.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of `pdftotext -bbox` output.
inline std::vector<PdfWord> bboxWords(const QString& html)
{
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

// The words of a page of a PDF (from 1), as `pdftotext -bbox` finds them.
inline std::vector<PdfWord> pdfWords(const QString& pdf, int page)
{
    return bboxWords(QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")})));
}

// The words of every page of a PDF, page by page, read at once.
inline std::vector<std::vector<PdfWord>> pdfWordsOfPages(const QString& pdf)
{
    const QString html =
        QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    std::vector<std::vector<PdfWord>> pages;
    const QStringList parts = html.split(QStringLiteral("<page "));
    for (qsizetype i = 1; i < parts.size(); ++i)
        pages.push_back(bboxWords(parts[i]));
    return pages;
}

// The words of `words` whose middle lies between `top` and `bottom` (points
// from the top of the paper), left to right.
inline std::vector<PdfWord> wordsOfLine(const std::vector<PdfWord>& words, double top, double bottom)
{
    std::vector<PdfWord> line;
    for (const PdfWord& w : words) {
        const double middle = (w.yMin + w.yMax) / 2;
        if (middle >= top && middle <= bottom)
            line.push_back(w);
    }
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    return line;
}

// A line's words taken field by field: `fields` are the texts of the fields
// of the line, left to right, and each must come out whole, as its words.
// Gives for each field the first and last of its words (indexes into
// `line`); a field not found whole fails the test and ends the list.
inline std::vector<std::pair<std::size_t, std::size_t>> fieldsOfLine(const std::vector<PdfWord>& line,
                                                                     const QStringList& fields)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t next = 0;
    for (const QString& field : fields) {
        const QStringList parts = field.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList found;
        for (std::size_t i = next; i < line.size() && found.size() < parts.size(); ++i)
            found << line[i].text;
        if (found != parts) {
            ADD_FAILURE() << "not whole: " << field.toStdString() << "; found "
                          << found.join(QLatin1Char(' ')).toStdString();
            return out;
        }
        out.emplace_back(next, next + std::size_t(parts.size()) - 1);
        next += std::size_t(parts.size());
    }
    return out;
}

// What the independent reader found in a spreadsheet file.
inline QJsonObject readXls(const QString& path, bool streams = false)
{
    QStringList args{QStringLiteral(XLS_READER_SCRIPT)};
    if (streams)
        args << QStringLiteral("--stream");
    args << path;
    return QJsonDocument::fromJson(runTool(QStringLiteral(VLM_PYTHON3), args)).object();
}

// The texts of a spreadsheet's cells as the independent reader found them
// (numbers in their shortest form), in reading order; a reader's complaint
// fails the test.
inline QStringList xlsTexts(const QString& path)
{
    const QJsonObject book = readXls(path);
    EXPECT_EQ(book[QStringLiteral("log")].toString(), QString()) << path.toStdString();
    QStringList out;
    for (const QJsonValue& cell : book[QStringLiteral("cells")].toArray())
        out << cell.toArray()[3].toVariant().toString();
    return out;
}

// A picture of the first page for a person to look at: the report written as
// a PDF and its first page turned into `picture`.png (pdftoppm, 100 dpi).
inline void savePicture(const reports::RenderedReport& report, const QString& picture)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
    QString error;
    ASSERT_TRUE(reports::writePdfFile(report, pdf, &error)) << error.toStdString();
    pictureOfFirstPage(pdf, picture);
}

}  // namespace vlm::test
