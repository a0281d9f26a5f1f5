#include "error_reporter.h"

#include "program_folder.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The end of the last whole entry of the log open on `fd`, `size` bytes
// long: the byte after its last line break, or 0 when it holds none; -1 when
// the log could not be read.
off_t endOfLastWholeEntry(int fd, off_t size)
{
    char chunk[4096];
    off_t end = size;
    while (end > 0) {
        const off_t from = end > off_t(sizeof chunk) ? end - off_t(sizeof chunk) : 0;
        const ssize_t n = ::pread(fd, chunk, size_t(end - from), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != end - from)
            return -1;
        for (ssize_t i = n; i > 0; --i) {
            if (chunk[i - 1] == '\n')
                return from + i;
        }
        end = from;
    }
    return 0;
}

// The log's lock, held while one entry is appended, so that no writer takes
// back a line that another is still writing.  Busy when another writer has
// held it for a second (stopped in the middle of its entry): the entry is
// then appended without it, and nothing is taken back.  Where the file
// system has no locks, the writer goes on as the log's only one.
class EntryLock {
public:
    explicit EntryLock(int fd) : m_fd(fd)
    {
        for (int tries = 0; tries < 100; ++tries) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            ::usleep(10'000);
        }
        m_busy = true;
    }
    ~EntryLock()
    {
        if (m_held)
            (void)::flock(m_fd, LOCK_UN);
    }
    EntryLock(const EntryLock&) = delete;
    EntryLock& operator=(const EntryLock&) = delete;
    bool busy() const { return m_busy; }

private:
    int m_fd;
    bool m_held = false;
    bool m_busy = false;
};

// Appends `line` (ending in a line break) to the log at `path`.  The log
// holds whole entries only: a line an earlier writer left cut (it ended in
// the middle of it, or between a short write and its take-back) is taken
// back to the end of the last whole entry first, and a line this write cuts
// short (a full disk) is taken back at once; the entries before stay byte
// for byte.  False, with the reason in `error`, when the line could not be
// written whole.
bool appendLine(const QString& path, const QByteArray& line, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const EntryLock lock(fd);
    struct stat before {};
    if (!lock.busy() && ::fstat(fd, &before) == 0 && before.st_size > 0) {
        const off_t whole = endOfLastWholeEntry(fd, before.st_size);
        if (whole >= 0 && whole < before.st_size)
            (void)::ftruncate(fd, whole);
    }
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("Nothing could be written");
            break;
        }
        done += n;
    }
    if (done > 0 && done < line.size() && !lock.busy()) {
        // Take back what was written, unless someone else has added to the
        // file since.
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        struct stat now {};
        if (end >= done && ::fstat(fd, &now) == 0 && now.st_size == end)
            (void)::ftruncate(fd, end - done);
    }
    ::close(fd);
    return done == line.size();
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

    QString reason;
    if (!appendLine(logPath(), line.toUtf8(), &reason))
        qWarning("error log not written (%s): %s", qPrintable(reason), qPrintable(line.trimmed()));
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
