/*
 * Decides whether a file can be the program's database and, if not, returns the reason for the
 * user. The file is opened on a throwaway connection of its own and asked for missing columns. If
 * some are missing, the file is copied to a temporary folder, the update script is run on the
 * copy, and the copy is asked again. The original is never written. Refusals thrown by
 * openDatabase are turned into text by their type.
 */
#include "database_check.h"

#include "app_context.h"
#include "database.h"
#include "database_updater.h"
#include "error_reporter.h"
#include "failure_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

namespace vlm::app {

namespace {

// The reports of a trial update on a copy: kept, written to no log.
class KeptReports : public ErrorReporter {
public:
    // Reports are dropped here; the reason reaches the caller through updater.problem() instead.
    void report(const ErrorReport&) override {}
    using ErrorReporter::report;
};

// A connection of its own, closed when the check ends.
class CheckConnection {
public:
    // A fresh UUID in the name keeps openDatabase from replacing a connection of the same name
    // that the running program already uses.
    CheckConnection() : m_name(QStringLiteral("velmoran-check-") + QUuid::createUuid().toString(QUuid::Id128)) {}
    ~CheckConnection() { dropConnection(m_name); }
    CheckConnection(const CheckConnection&) = delete;
    CheckConnection& operator=(const CheckConnection&) = delete;
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// The columns of `missing` that the database at `path` still lacks after the
// update script ran on a copy of it; `why` says what stopped the script.
QStringList missingAfterUpdate(const QString& path, const QStringList& missing, const QString& scriptPath, QString& why)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("check.db"));
    if (!folder.isValid() || !QFile::copy(path, copy)) {
        why = QStringLiteral("The update script could not be tried on a copy of the file");
        return missing;
    }
    // Owner read and write rights let the copy pass openDatabase's writability check even where
    // the original's rights would fail it.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Declared after `folder`, so the connection is dropped before the temporary folder and its
    // copy are removed.
    CheckConnection connection;
    QSqlDatabase db = openDatabase(copy, connection.name());
    KeptReports reports;
    DatabaseUpdater updater(reports);
    QString version;
    // The returned flag and the version are ignored; only the columns still missing afterwards
    // decide.
    updater.ApplyScript(db, scriptPath, version);
    why = updater.problem();
    return missingColumns(db);
}

}  // namespace

QString databaseProblem(AppContext& ctx, const QString& path, const QString& scriptPath)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return ctx.T(QStringLiteral("There is no such file."));
    try {
        QStringList missing;
        {
            // The inner block drops this connection before the file is copied for the trial
            // update.
            CheckConnection connection;
            missing = missingColumns(openDatabase(path, connection.name()));
        }
        if (missing.isEmpty())
            return {};
        QString why;
        missing = missingAfterUpdate(path, missing, scriptPath, why);
        if (missing.isEmpty())
            return {};
        QString text = ctx.T(QStringLiteral("The database is of an older version than the program, and the update "
                                            "script does not bring it up to date."))
                       + QLatin1Char('\n') + ctx.T(QStringLiteral("It lacks the columns")) + QLatin1Char(' ')
                       + missing.join(QStringLiteral(", "));
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        return text;
    } catch (const InvalidDatabase& e) {
        return ctx.T(QStringLiteral("It is not a database of this program:")) + QLatin1Char('\n') + e.description();
    } catch (const UnwritableDatabase& e) {
        return ctx.T(QStringLiteral("The database file cannot be written:")) + QLatin1Char('\n') + e.description();
    } catch (const std::exception& e) {
        return failureReason(ctx, e);
    }
}

}  // namespace vlm::app
