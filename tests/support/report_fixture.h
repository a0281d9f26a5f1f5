#pragma once

// What the report tests share besides the samples: the texts of rendered
// pages, running the PDF tools, and the independent spreadsheet reader
// (python3 with xlrd, tests/support/read_xls.py).

#include "report_page.h"
#include "report_samples.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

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

// What the independent reader found in a spreadsheet file.
inline QJsonObject readXls(const QString& path, bool streams = false)
{
    QStringList args{QStringLiteral(XLS_READER_SCRIPT)};
    if (streams)
        args << QStringLiteral("--stream");
    args << path;
    return QJsonDocument::fromJson(runTool(QStringLiteral(VLM_PYTHON3), args)).object();
}

} // namespace vlm::test
