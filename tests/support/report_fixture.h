#pragma once

// What the report tests share besides the samples: the texts of rendered
// pages, running the PDF tools, and the independent spreadsheet reader
// (python3 with xlrd, tests/support/read_xls.py).

#include "recording_presenter.h"
#include "report_page.h"
#include "report_painter.h"
#include "report_samples.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// Runs a program to its end (at most a minute) and gives its standard output;
// a failure to run or a non-zero exit fails the test.
inline QByteArray runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot run " << program.toStdString();
        return {};
    }
    p.closeWriteChannel();
    p.waitForFinished(60000);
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
