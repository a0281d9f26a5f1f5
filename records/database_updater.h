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
// to the step's version.  The database's version is read in that same
// transaction, from the connection the script is applied to; a version that
// cannot be read (the database held by another program, no Options row)
// runs nothing.  A step that fails is rolled back and reported, and
// no later step runs: the database keeps the schema and the version of the
// last step that succeeded.  A step may not manage transactions itself: a
// statement that begins, ends or marks one (BEGIN, COMMIT, END, ROLLBACK,
// SAVEPOINT, RELEASE) fails the step before it runs.
class DatabaseUpdater {
public:
    explicit DatabaseUpdater(ErrorReporter& err);

    // `version` is the caller's version text, which decides nothing; on
    // return it holds the version stored in the database now.  True when at
    // least one step was applied.
    // False, with nothing changed, on a closed connection, a missing script
    // (reported), a script that cannot be read or used (a problem), or when
    // there is nothing to do.
    bool ApplyScript(QSqlDatabase& conn, const QString& scriptPath, QString& version);

    // Why the last ApplyScript left a step undone that the database needs
    // (the script could not be read or used, the version could not be read,
    // the database could not be taken, a step failed); empty when it did all
    // there was to do.  For the user.
    const QString& problem() const { return m_problem; }

private:
    // Runs one step and stores its version in the transaction begun for it,
    // which it ends; false (reported, rolled back) when any of it fails.
    bool applyStep(QSqlDatabase& conn, qint64 version, const QStringList& statements);
    // The version stored in the database; false (reported) when it cannot
    // be read or is not a whole number.
    bool readVersion(QSqlDatabase& conn, qint64& version);
    // Begins a transaction that holds the database for writing; false
    // (reported) when another program holds it.
    bool begin(QSqlDatabase& conn);
    void fail(const QString& problem, const QString& number, const QString& extra = {});

    ErrorReporter& m_err;
    QString m_problem;
};

}  // namespace vlm::app
