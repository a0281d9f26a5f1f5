#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

namespace vlm {

// One trapped error as the procedures of both deliverables hand it over.
struct ErrorReport {
    QString description;
    QString number;  // the error's number as text
    QString source;
    int line = 0;
    QString tag;    // "<object>:<procedure>"
    QString extra;  // statement text or similar; usually empty
    bool flags[4] = {true, false, true, true};
    QDateTime when;
};

// Receives every trapped error of a deliverable and appends one line per error
// to "<program name>-errors.log" in the program folder.  The log holds whole
// entries only: a line that cannot be written whole (a full disk) is lost
// alone, told as a warning, and a line a writer left cut (it ended in the
// middle of it) is taken back by the next; the entries before stay byte for
// byte.  The program folder, program name, version and company data are
// given once at start-up.
class ErrorReporter {
public:
    ErrorReporter() = default;
    virtual ~ErrorReporter() = default;
    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

    void setProgram(const QString& folder, const QString& programName, const QString& version);
    void setCompany(const QString& email, const QString& company, const QString& phone);

    virtual void report(const ErrorReport& error);

    // Shorthands for the usual report: description, number, tag, extra text,
    // the four flags as ErrorReport sets them (true, false, true, true).
    void report(const QString& tag, const QString& description, const QString& number = QStringLiteral("0"),
                const QString& extra = {});
    void report(const QString& tag, const std::exception& e, const QString& extra = {});

    QString logPath() const;
    QString folder() const { return m_folder; }
    QString programName() const { return m_program; }
    QString version() const { return m_version; }
    QString email() const { return m_email; }
    QString company() const { return m_company; }
    QString phone() const { return m_phone; }

    // Reports received since creation, oldest first (kept for the service
    // screens and for tests; at most the last 500).
    const std::vector<ErrorReport>& reports() const { return m_reports; }
    // Tags of those reports, in order.
    QStringList tags() const;

private:
    QString m_folder;
    QString m_program = QStringLiteral("velmoran");
    QString m_version;
    QString m_email;
    QString m_company;
    QString m_phone;
    std::vector<ErrorReport> m_reports;
};

// An error with a number, thrown inside a procedure and reported where the
// procedure traps its errors.
class NumberedError : public std::exception {
public:
    NumberedError(long number, QString description)
        : m_number(number), m_description(std::move(description)), m_text(m_description.toUtf8())
    {
    }
    long number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_text.constData(); }

private:
    long m_number;
    QString m_description;
    QByteArray m_text;
};

}  // namespace vlm
