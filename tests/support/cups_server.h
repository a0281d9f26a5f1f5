#pragma once

// A CUPS server of a test's own: cupsd run in the foreground on its
// configuration, spool, cache, state and logs in a temporary folder,
// listening only on a unix socket there; no system service is used or
// touched.  While it runs, libcups (and Qt's printing with it) talks to it:
// CUPS_SERVER names its socket.  Its queues are raw queues that print to
// /dev/null: one that takes jobs, one that refuses them (cupsreject) and one
// that is paused (cupsdisable: it takes jobs and holds them).

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace vlm::test {

// Points libcups of this thread, and the tools a test runs, at the server
// listening on `socket` (CUPS_SERVER) while it lives; then back where they
// pointed before.
class CupsServerVariable {
public:
    explicit CupsServerVariable(const QString& socket);
    ~CupsServerVariable();
    CupsServerVariable(const CupsServerVariable&) = delete;
    CupsServerVariable& operator=(const CupsServerVariable&) = delete;

private:
    bool m_wasSet;
    QByteArray m_earlier;
};

class CupsServer {
public:
    enum class Queue { Accepting, Refusing, Paused };

    struct Job {
        int id = 0;
        QString queue;
        QString title;
        int state = 0;  // ipp_jstate_t: 3 pending, 4 held, 5 processing, ... 9 completed
    };

    CupsServer() = default;
    // Stops the server and points libcups back where it pointed before.
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Starts the server and waits until it answers; false with the reason
    // (and the server's own log) in `error`.
    bool start(QString* error);
    // Adds a queue of that kind (`reason` is what an administrator gave for
    // refusing or pausing it); the first one added is the default.
    bool addQueue(const QString& name, Queue kind, QString* error, const QString& reason = {});

    // Every job of `queue` the server knows, done or not, oldest first.
    QList<Job> jobs(const QString& queue) const;
    // One attribute of a job as the server keeps it ("copies", "sides"),
    // empty when the job has none.
    QString jobAttribute(int jobId, const char* name) const;

    // The spool file of a job's document, kept while the job waits.
    QString documentPath(int jobId) const
    {
        return m_dir.filePath(QStringLiteral("spool/d%1-001").arg(jobId, 5, 10, QLatin1Char('0')));
    }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    QString errorLog() const;

    // Runs a tool of CUPS's (lpadmin, cupsaccept, ...) against this server.
    bool run(const QString& tool, const QStringList& arguments, QString* error) const;

private:
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    std::optional<CupsServerVariable> m_variable;
    int m_queues = 0;
};

}  // namespace vlm::test
