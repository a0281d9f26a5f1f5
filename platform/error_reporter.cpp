#include "error_reporter.h"

#include "program_folder.h"

#include <QFile>
#include <QSaveFile>
#include <QtGlobal>

namespace vlm {

void ErrorReporter::setProgram(const QString& folder, const QString& programName, const QString& version)
{
    m_folder = folder;
    m_program = programName;
    m_version = version;
}

void ErrorReporter::setCompany(const QString& email, const QString& company, const QString& phone)
{
    m_email = email;
    m_company = company;
    m_phone = phone;
}

QString ErrorReporter::logPath() const
{
    const QString folder = m_folder.isEmpty() ? ProgramFolder::path() : m_folder;
    const QString name = m_program.isEmpty() ? QStringLiteral("velmoran") : m_program;
    return folder + QLatin1Char('/') + name + QStringLiteral("-errors.log");
}

QStringList ErrorReporter::tags() const
{
    QStringList out;
    for (const ErrorReport& r : m_reports)
        out << r.tag;
    return out;
}

namespace {

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

void ErrorReporter::report(const ErrorReport& error)
{
    ErrorReport r = error;
    if (!r.when.isValid())
        r.when = QDateTime::currentDateTime();
    if (m_reports.size() >= 500)
        m_reports.erase(m_reports.begin());
    m_reports.push_back(r);

    // One tab-separated line per error:
    // time, program, version, tag, number, description, source, line, extra, flags
    QString flags;
    for (bool f : r.flags)
        flags += f ? QLatin1Char('T') : QLatin1Char('F');
    const QString line = QStringList{r.when.toString(Qt::ISODateWithMs),
                                     oneLine(m_program),
                                     oneLine(m_version),
                                     oneLine(r.tag),
                                     oneLine(r.number),
                                     oneLine(r.description),
                                     oneLine(r.source),
                                     QString::number(r.line),
                                     oneLine(r.extra),
                                     flags}
                             .join(QLatin1Char('\t'))
                         + QLatin1Char('\n');

    // The log is rewritten through a temporary file so that a crash while
    // writing never leaves it cut in the middle of a line.
    const QString path = logPath();
    QByteArray content;
    {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly))
            content = old.readAll();
    }
    content += line.toUtf8();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        qWarning("error log not written: %s", qPrintable(line.trimmed()));
}

void ErrorReporter::report(const QString& tag, const QString& description, const QString& number, const QString& extra)
{
    ErrorReport r;
    r.tag = tag;
    r.description = description;
    r.number = number;
    r.extra = extra;
    const int colon = tag.indexOf(QLatin1Char(':'));
    r.source = colon > 0 ? tag.left(colon) : tag;
    report(r);
}

void ErrorReporter::report(const QString& tag, const std::exception& e, const QString& extra)
{
    if (const auto* numbered = dynamic_cast<const NumberedError*>(&e)) {
        report(tag, numbered->description(), QString::number(numbered->number()), extra);
        return;
    }
    report(tag, QString::fromUtf8(e.what()), QStringLiteral("0"), extra);
}

}  // namespace vlm
