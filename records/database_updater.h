#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vlm {
class ErrorReporter;
}

namespace vlm::app {

// Brings an open database up to date with the steps of dbupdate.xml:
//
//   <DatabaseUpdate>
//     <Step Version="2">
//       <Sql>ALTER TABLE Chemical ADD COLUMN chm_Barcode VARCHAR(50)</Sql>
//       <Sql>...</Sql>
//     </Step>
//   </DatabaseUpdate>
//
// Every step whose Version is above the database's version runs, lowest
// first, in one transaction together with the change of Options.opt_Version
// to the step's version.  A step that fails is rolled back and reported, and
// no later step runs: the database keeps the schema and the version of the
// last step that succeeded.  A step may not manage transactions itself: a
// statement that begins, ends or marks one (BEGIN, COMMIT, END, ROLLBACK,
// SAVEPOINT, RELEASE) fails the step before it runs.
class DatabaseUpdater {
public:
    explicit DatabaseUpdater(ErrorReporter& err);

    // `version` is the database's version text; on return it holds the
    // version stored in the database now.  True when at least one step was
    // applied.
    // False, with nothing changed, on a closed connection, a script that
    // cannot be read (reported) or when there is nothing to do.
    bool ApplyScript(QSqlDatabase& conn, const QString& scriptPath, QString& version);

private:
    // Runs one step and stores its version, all in one transaction; false
    // (reported, rolled back) when any of it fails.
    bool applyStep(QSqlDatabase& conn, qint64 version, const QStringList& statements);

    ErrorReporter& m_err;
};

}  // namespace vlm::app
