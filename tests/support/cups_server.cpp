/*
 * Runs a private CUPS server out of a temporary folder and drives it for printing tests. start
 * writes both configuration files and launches cupsd in the foreground. Once the process runs, it
 * sets CUPS_SERVER to the server's socket and then waits until that socket takes a connection.
 * addQueue and run use the command-line tools, which inherit CUPS_SERVER, while jobs and
 * jobAttribute talk to the same server through libcups. start must succeed before the other calls
 * reach this server.
 */
#include "cups_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>

namespace vlm::test {

namespace {

// The server's tools live in the system's sbin folders, which a user's PATH
// may leave out.
QString findTool(const QString& name)
{
    // The user's PATH is searched first, then /usr/sbin and /sbin.
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// Returns false on a failed open or write and puts the path and Qt's error text in `*error`, which
// must not be null.
bool writeFile(const QString& path, const QString& text, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) {
        *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

}  // namespace

// Records whether the variable existed and its old value, so the destructor can put back a
// set-but-empty variable as set rather than removing it.
CupsServerVariable::CupsServerVariable(const QString& socket)
    : m_wasSet(qEnvironmentVariableIsSet("CUPS_SERVER")), m_earlier(qgetenv("CUPS_SERVER"))
{
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    cupsSetServer(nullptr);  // libcups reads the variable again on its next call
}

CupsServerVariable::~CupsServerVariable()
{
    if (m_wasSet)
        qputenv("CUPS_SERVER", m_earlier);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

CupsServer::~CupsServer()
{
    // The server gets 10 seconds to end after terminate. Only then is it killed, with a further 5
    // seconds to finish.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
}

bool CupsServer::start(QString* error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    const QString cupsd = findTool(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        *error = QStringLiteral("cupsd is not installed (package cups-daemon; scripts/deps installs it)");
        return false;
    }
    // Run as root, the server runs its helpers as another user, who must
    // reach the spool inside this folder.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString root = m_dir.path();
    // All of these folders are named in cups-files.conf below, so they must exist before cupsd
    // starts.
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp"}) {
        if (!QDir(root).mkpath(QString::fromLatin1(sub))) {
            *error = QStringLiteral("cannot make ") + root + QLatin1Char('/') + QString::fromLatin1(sub);
            return false;
        }
    }
    const QString files = m_dir.filePath(QStringLiteral("conf/cups-files.conf"));
    const QString conf = m_dir.filePath(QStringLiteral("conf/cupsd.conf"));
    // Everything the server writes stays in this folder; the queues print to
    // /dev/null, a file device.
    const QString filesText = QStringLiteral("ServerRoot %1/conf\n"
                                             "RequestRoot %1/spool\n"
                                             "CacheDir %1/cache\n"
                                             "StateDir %1/state\n"
                                             "TempDir %1/tmp\n"
                                             "ErrorLog %1/log/error_log\n"
                                             "AccessLog %1/log/access_log\n"
                                             "PageLog %1/log/page_log\n"
                                             "Printcap %1/printcap\n"
                                             "FileDevice Yes\n")
                                  .arg(root);
    // Anyone who reaches the socket may do anything: it is in a folder of
    // the test's own.  A job that fails is dropped without stopping its
    // queue, so a queue keeps the state the test gave it.
    const QString confText = QStringLiteral("Listen %1\n"
                                            "LogLevel info\n"
                                            "Browsing No\n"
                                            "WebInterface No\n"
                                            "DefaultAuthType None\n"
                                            "ErrorPolicy abort-job\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                            "  </Limit>\n</Policy>\n")
                                 .arg(socketPath());
    // If the first file fails, the second is not written and its error is kept.
    if (!writeFile(files, filesText, error) || !writeFile(conf, confText, error))
        return false;

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so this QProcess tracks the server itself and the
    // destructor can end it.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    if (!m_cupsd.waitForStarted(10000)) {
        *error = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }
    // CUPS_SERVER is set only once the process has started. From here on, libcups calls and the
    // tools started by run go to this server.
    m_variable.emplace(socketPath());

    // Ready once its socket takes a connection.
    const QDeadlineTimer deadline(20000);
    // Polls every 50 ms for up to 20 seconds. A server that has already exited fails at once, with
    // its output and error log.
    while (!deadline.hasExpired()) {
        if (m_cupsd.state() == QProcess::NotRunning) {
            *error = QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(m_cupsd.readAll()) + errorLog();
            return false;
        }
        const QByteArray socket = socketPath().toLocal8Bit();
        // Each try connects to the socket path with port 0, blocking, with a 200 ms timeout. The
        // probe is closed as soon as it succeeds.
        if (http_t* probe = httpConnect2(socket.constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                         200, nullptr)) {
            httpClose(probe);
            return true;
        }
        QThread::msleep(50);
    }
    *error = QStringLiteral("cupsd did not answer on ") + socketPath() + QLatin1Char('\n') + errorLog();
    return false;
}

// The queue prints to /dev/null and -E enables it and makes it accept jobs. Only the first queue
// this server adds becomes the default destination. A reason is passed with -r only when it is
// non-empty.
bool CupsServer::addQueue(const QString& name, Queue kind, QString* error, const QString& reason)
{
    if (!run(QStringLiteral("lpadmin"),
             {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("file:///dev/null"),
              QStringLiteral("-E")},
             error))
        return false;
    if (++m_queues == 1 && !run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name}, error))
        return false;
    QStringList why;
    if (!reason.isEmpty())
        why = {QStringLiteral("-r"), reason};
    switch (kind) {
    case Queue::Accepting: return true;
    case Queue::Refusing: return run(QStringLiteral("cupsreject"), why + QStringList{name}, error);
    case Queue::Paused: return run(QStringLiteral("cupsdisable"), why + QStringList{name}, error);
    }
    // Reached only for a Queue value outside the three cases.
    return false;
}

// Fails when the tool is missing, takes longer than 30 seconds, crashes or exits non-zero. The
// error then holds the command line, the merged output and QProcess's error text.
bool CupsServer::run(const QString& tool, const QStringList& arguments, QString* error) const
{
    const QString path = findTool(tool);
    if (path.isEmpty()) {
        *error = tool + QStringLiteral(" is not installed (package cups-client)");
        return false;
    }
    QProcess p;  // inherits CUPS_SERVER
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = tool + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                 + QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

QList<CupsServer::Job> CupsServer::jobs(const QString& queue) const
{
    cups_job_t* found = nullptr;
    const QByteArray name = queue.toUtf8();
    // CUPS_WHICHJOBS_ALL includes completed and cancelled jobs, and 0 asks for every user's jobs,
    // not only this user's.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &found, name.constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<Job> out;
    for (int i = 0; i < count; ++i) {
        out.append(
            {found[i].id, QString::fromUtf8(found[i].dest), QString::fromUtf8(found[i].title), int(found[i].state)});
    }
    cupsFreeJobs(count, found);
    // Jobs are sorted by id so tests see them in the order they were created.
    std::sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return out;
}

// Sends an IPP Get-Job-Attributes request for the job's URI as the current user. The first
// attribute with `name` is formatted as text, and the result is empty when that attribute is not
// found.
QString CupsServer::jobAttribute(int jobId, const char* name) const
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString value;
    if (ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        // Formatted values longer than this buffer are cut to fit it.
        char text[1024];
        ippAttributeString(attr, text, sizeof text);
        value = QString::fromUtf8(text);
    }
    ippDelete(response);
    return value;
}

// The server's error log, empty when it cannot be read. start appends it to its failure messages.
QString CupsServer::errorLog() const
{
    QFile f(m_dir.filePath(QStringLiteral("log/error_log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

}  // namespace vlm::test
