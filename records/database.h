#pragma once

// The database file: laying down a new one, opening and checking one, and
// running statements with bound values.

#include "error_reporter.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace vlm::app {

// A statement or an opening that the database refused.  number() is SQLite's
// extended result code (787 for a foreign key that forbids the change), or 0
// when the failure did not come from SQLite.
class DbError : public NumberedError {
public:
    DbError(const QSqlError& error, QString statement = {});
    DbError(long number, const QString& description, QString statement = {});

    // The change was refused because a row still refers to this one (or
    // refers to a row that does not exist).
    bool isForeignKey() const { return number() == 787; }
    bool isConstraint() const { return (number() & 0xff) == 19; }
    // The file is locked by another program for the moment.
    bool isBusy() const { return (number() & 0xff) == 5 || (number() & 0xff) == 6; }
    // The statement text (with its ? placeholders, never the values).
    const QString& statement() const { return m_statement; }

private:
    QString m_statement;
};

// The file is not a database this program can use: missing rights, not a
// SQLite file, damaged, or a SQLite file without our tables.
class InvalidDatabase : public DbError {
public:
    using DbError::DbError;
};

// The file is one of our databases but cannot be written (the file's rights,
// a read-only file system); the description says why.
class UnwritableDatabase : public DbError {
public:
    using DbError::DbError;
};

// A statement on a connection that is not open: the opening has told why
// (the file not found, or once at start-up).
class ClosedDatabase : public DbError {
public:
    using DbError::DbError;
};

// Prepares `sql` on `db`, binds `values` to its ? placeholders in order and runs
// it.  The returned query holds the rows of a SELECT (positioned before the
// first) or the number of rows changed (numRowsAffected()).  A refusal throws
// DbError.  Values are never spliced into the statement text.
QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// execSql for a SELECT whose rows are read once, in order (next() only): no
// copy of the rows is kept, so a long result costs no more than its rows.
QSqlQuery selectForward(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// The keys of the rows of `sql`, which selects a key and a name, in the order
// of names (name_order.h), names listed as one by their keys.  The names are
// read and compared in UTF-8, as the file holds them; best when `sql` reads
// them through their index.
std::vector<qint64> keysByName(const QSqlDatabase& db, const QString& sql);

// The key the last INSERT on this query's connection gave its row.
qint64 insertedKey(const QSqlQuery& query);

// The text of schema.sql.
const char* schemaScript();

// How far laying down a new database has got, for a test build that stops the
// program there (createDatabase's `reached`): the schema is written but not
// committed, or the database is complete; both under the temporary name.
enum class BuildStep { SchemaUncommitted, Complete };

// Lays down a new database at `path` with the schema and its Options row.  The
// file is built under a temporary name in the same folder and renamed into
// place, so a failure never leaves a half-made database; an existing file is
// never replaced.  Throws DbError on failure.
void createDatabase(const QString& path, const std::function<void(BuildStep)>& reached = {});

// Removes what a laying-down of `path` that was cut short (the program
// killed, the power gone) left beside it: the files under its temporary
// names and their journals.  Nothing else is touched.  Returns how many files
// were removed.
int removeUnfinishedDatabases(const QString& path);

// The connection text of a file: a SQLite URI that opens an existing file for
// reading and writing and never creates one.
QString connectionText(const QString& path);

// Text as the program's searches compare it: the case of every letter folded
// (Unicode's simple case folding: an accented capital and its small letter,
// a Greek capital sigma and both small sigmas, are one).  Letters outside
// ASCII never fold onto ASCII letters (the Kelvin sign and the long s stay as
// they are), so SQLite's own LIKE, which folds ASCII letters only, agrees
// with it on ASCII text.  Every connection that openDatabase opens has it as
// the SQL function casefold(text); NULL stays NULL.
QString foldCase(const QString& text);

// Opens `path` as the connection named `connectionName` (replacing an earlier
// connection of that name), switches foreign keys on and checks that the file
// is one of our databases and writable.  Throws InvalidDatabase when it is not
// ours, UnwritableDatabase when it is ours but cannot be written, DbError for
// other failures (a locked file, a missing driver).  A file in a folder that
// cannot be written cannot be written either: SQLite keeps its journal
// beside the file.
QSqlDatabase openDatabase(const QString& path, const QString& connectionName);

// The columns of our tables that the database lacks, as "Table.column" (a
// database of an older version of the program lacks some); empty when it has
// every column of a new database.
QStringList missingColumns(const QSqlDatabase& db);

// Closes and forgets the connection of that name, if there is one.
void dropConnection(const QString& connectionName);

// While it lives, SQLite itself refuses every statement prepared on `db`
// that begins, ends or marks a transaction (BEGIN, COMMIT or END, ROLLBACK,
// SAVEPOINT, RELEASE): their prepare fails as "not authorized".  For the
// statements of an update script, which run inside a transaction of ours.
class TransactionStatementsRefused {
public:
    explicit TransactionStatementsRefused(const QSqlDatabase& db);
    ~TransactionStatementsRefused();
    TransactionStatementsRefused(const TransactionStatementsRefused&) = delete;
    TransactionStatementsRefused& operator=(const TransactionStatementsRefused&) = delete;

    // Whether a statement was refused for it.
    bool refused() const { return m_refused; }

    // Whether a transaction is open on `db` (SQLite is not in autocommit).
    static bool inTransaction(const QSqlDatabase& db);

private:
    static int authorize(void* self, int action, const char*, const char*, const char*, const char*);

    void* m_handle = nullptr;
    bool m_refused = false;
};

// The declared type of each result column of a prepared SQLite query, as the
// table declares it ("VARCHAR(50)", "MONEY", ...); empty for a computed column.
QStringList declaredTypes(const QSqlQuery& query);

}  // namespace vlm::app
