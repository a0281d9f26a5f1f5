#include "database_updater.h"

#include "database.h"
#include "error_reporter.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <pugixml.hpp>

#include <map>

namespace vlm::app {

namespace {

const QString kUpdaterTag = QStringLiteral("DatabaseUpdater:ApplyScript");

struct Step {
    QStringList statements;
};

}  // namespace

DatabaseUpdater::DatabaseUpdater(ErrorReporter& err) : m_err(err) {}

bool DatabaseUpdater::ApplyScript(QSqlDatabase& conn, const QString& scriptPath, QString& version)
{
    m_problem.clear();
    if (!conn.isOpen())
        return false;

    // No script: nothing to bring up to date.  A script that is there but
    // cannot be used leaves the database as it is, and says why.
    const QString shown = QDir::toNativeSeparators(scriptPath);
    QFile file(scriptPath);
    if (!file.exists()) {
        m_err.report(kUpdaterTag, QStringLiteral("The update script %1 is not there").arg(shown), QStringLiteral("53"));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("The update script %1 cannot be read: %2").arg(shown, file.errorString()),
             QStringLiteral("53"));
        return false;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(QStringLiteral("The update script %1 cannot be read: %2").arg(shown, file.errorString()),
             QStringLiteral("53"));
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.constData(), size_t(text.size()));
    if (!parsed) {
        fail(QStringLiteral("The update script %1 cannot be read: %2 (at byte %3)")
                 .arg(shown, QString::fromUtf8(parsed.description()))
                 .arg(qint64(parsed.offset)),
             QStringLiteral("5"));
        return false;
    }
    if (!doc.child("DatabaseUpdate")) {
        fail(QStringLiteral("The update script %1 is not a database update: it has no DatabaseUpdate element")
                 .arg(shown),
             QStringLiteral("5"));
        return false;
    }

    // The steps by version; a step without a whole positive version or one
    // whose version repeats makes the whole script unusable.
    std::map<qint64, Step> steps;
    for (pugi::xml_node node : doc.child("DatabaseUpdate").children("Step")) {
        bool ok = false;
        const qint64 v = QString::fromUtf8(node.attribute("Version").value()).trimmed().toLongLong(&ok);
        if (!ok || v < 1 || steps.count(v)) {
            fail(QStringLiteral("The update script %1 cannot be used: it has a step with the version \"%2\"")
                     .arg(shown, QString::fromUtf8(node.attribute("Version").value())),
                 QStringLiteral("5"));
            return false;
        }
        Step& step = steps[v];
        for (pugi::xml_node sql : node.children("Sql"))
            step.statements << QString::fromUtf8(sql.text().get());
    }

    // The database's own version decides, read again inside each step's
    // transaction: the text handed in may be stale or empty (a read that a
    // lock held by another program refused), and taking it for version 0
    // would run every step again.
    bool upgraded = false;
    bool readable = true;
    for (;;) {
        qint64 current = 0;
        if (!readVersion(conn, current)) {
            readable = false;
            break;
        }
        const auto next = steps.upper_bound(current);
        if (next == steps.end())
            break;
        // Begun for writing: no other program can change the database
        // between the version read in it and the step's own version.
        if (!begin(conn))
            break;
        if (!readVersion(conn, current)) {
            conn.rollback();
            readable = false;
            break;
        }
        const auto step = steps.upper_bound(current);
        if (step == steps.end()) {
            conn.rollback();
            break;
        }
        if (!applyStep(conn, step->first, step->second.statements))
            break;
        upgraded = true;
    }
    // What the caller stores and shows is the version the database holds.
    QSqlQuery stored(conn);
    if (readable && stored.exec(QStringLiteral("SELECT opt_Version FROM Options")) && stored.next())
        version = stored.value(0).toString();
    return upgraded;
}

bool DatabaseUpdater::readVersion(QSqlDatabase& conn, qint64& version)
{
    QString why;
    QString number = QStringLiteral("3001");
    QSqlQuery q(conn);
    if (!q.exec(QStringLiteral("SELECT opt_Version FROM Options"))) {
        why = q.lastError().text();
        number = q.lastError().nativeErrorCode();
    } else if (!q.next()) {
        why = QStringLiteral("the Options table has no row");
    } else if (q.value(0).isNull()) {
        why = QStringLiteral("the version is empty");
    } else {
        bool ok = false;
        const QString text = q.value(0).toString().trimmed();
        version = text.isEmpty() ? 0 : text.toLongLong(&ok);
        if (text.isEmpty() || ok)
            return true;
        why = QStringLiteral("the version \"%1\" is not a number").arg(q.value(0).toString());
        number = QStringLiteral("13");
    }
    fail(QStringLiteral("The database version could not be read, so no update step ran: %1").arg(why), number);
    return false;
}

bool DatabaseUpdater::begin(QSqlDatabase& conn)
{
    QSqlQuery q(conn);
    if (q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    fail(QStringLiteral("The database could not be taken for the update, so no update step ran: %1")
             .arg(q.lastError().text()),
         q.lastError().nativeErrorCode());
    return false;
}

void DatabaseUpdater::fail(const QString& problem, const QString& number, const QString& extra)
{
    m_problem = problem;
    m_err.report(kUpdaterTag, problem, number, extra);
}

bool DatabaseUpdater::applyStep(QSqlDatabase& conn, qint64 v, const QStringList& statements)
{
    QString failure;
    QString failed;
    try {
        // The step is one transaction with its version: a statement of its
        // own that would end it or begin another is refused before it runs.
        TransactionStatementsRefused guard(conn);
        for (const QString& statement : statements) {
            if (statement.trimmed().isEmpty())
                continue;
            QSqlQuery q(conn);
            if (!q.exec(statement)) {
                failure = guard.refused() ? QStringLiteral("a step may not begin, end or mark a transaction")
                                          : q.lastError().text();
                failed = statement;
                break;
            }
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty() && !TransactionStatementsRefused::inTransaction(conn))
        failure = QStringLiteral("the step's transaction ended before the step did");
    if (failure.isEmpty()) {
        QSqlQuery q(conn);
        q.prepare(QStringLiteral("UPDATE Options SET opt_Version = ?"));
        q.addBindValue(v);
        if (!q.exec() || q.numRowsAffected() < 1) {
            failure = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("no Options row");
            failed = QStringLiteral("UPDATE Options");
        }
    }
    if (failure.isEmpty() && conn.commit())
        return true;
    if (failure.isEmpty())
        failure = conn.lastError().text();
    conn.rollback();
    fail(QStringLiteral("Step %1 of the database update failed: %2").arg(v).arg(failure), QStringLiteral("3001"),
         failed);
    return false;
}

}  // namespace vlm::app
