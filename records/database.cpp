/*
 * Opens, checks and creates the program's SQLite database files through Qt's QSQLITE driver, and
 * reaches the raw sqlite3 handle where Qt offers nothing. Through that handle it registers the
 * casefold function and the name order, installs an authorizer, reads declared column types and
 * tests for read-only files. openDatabase runs a fixed sequence: drop any connection of that name,
 * open the URI read-write with a busy timeout, then prepareConnection, checkDatabase and the
 * writability probes; any failure closes the connection. createDatabase builds the schema in a
 * hidden temporary file beside the target and renames it into place, and removeUnfinishedDatabases
 * deletes what such a build left behind. Statements go through runSql, which binds values by
 * position and throws DbError carrying the SQL text.
 */
#include "database.h"

#include "name_order.h"
#include "schema_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <map>

namespace vlm::app {

namespace {

constexpr int kApplicationId = 1447841106;  // 'VLMR', set by schema.sql
// These tables must all be present for a file to be accepted, and their columns in a fresh schema
// are what missingColumns compares against.
const char* const kTables[] = {"Formula", "FormChem", "Chemical", "Log", "LogChem", "Patient", "RXs", "Options"};

QString describe(const QSqlError& error)
{
    // When both texts are present the result is "driver: database text".
    const QString db = error.databaseText();
    const QString driver = error.driverText();
    if (db.isEmpty())
        return driver;
    if (driver.isEmpty())
        return db;
    return driver + QStringLiteral(": ") + db;
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Anything but a live QSQLITE connection gives nullptr, and each caller throws its own DbError
    // for that.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// casefold(text) in SQL: foldCase of the value's text; NULL stays NULL.
// Read and returned in UTF-8, the file's encoding, so that neither SQLite
// nor the LIKE that reads the result converts it.  Folded here as foldCase
// folds, letter by letter, without a string on the heap: ASCII letters
// become small, and a letter of the first plane its simple fold unless that
// is ASCII.  A text with letters of other planes goes through foldCase.
void foldCaseInSql(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // A NULL pointer for a value that is not NULL is reported as out of memory.
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const int bytes = sqlite3_value_bytes(argv[0]);
    QVarLengthArray<char, 256> folded(bytes);
    int i = 0;
    // The fast path copies bytes while they are ASCII, lowering A to Z; "Smith" becomes "smith"
    // and is returned without decoding.
    for (; i < bytes && static_cast<unsigned char>(text[i]) < 0x80; ++i)
        folded[i] = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
    if (i == bytes) {
        sqlite3_result_text(context, folded.constData(), bytes, SQLITE_TRANSIENT);
        return;
    }
    // UTF-16 takes no more code units than UTF-8 takes bytes; a letter of
    // the first plane takes three bytes of UTF-8 at most.
    QVarLengthArray<QChar, 256> units(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end = decoder.appendToBuffer(units.data(), QByteArrayView(text, bytes));
    for (QChar* u = units.data(); u != end; ++u) {
        // A surrogate means a letter outside the first plane, so the whole text goes through
        // foldCase instead.
        if (u->isSurrogate()) {
            const QByteArray other = foldCase(QString::fromUtf8(text, bytes)).toUtf8();
            sqlite3_result_text(context, other.constData(), int(other.size()), SQLITE_TRANSIENT);
            return;
        }
        const QChar f = u->toCaseFolded();
        // A non-ASCII letter whose fold is ASCII keeps its original form, as in foldCase; for
        // example, the Kelvin sign stays while "Ä" becomes "ä".
        if (f.unicode() >= 0x80 || u->unicode() < 0x80)
            *u = f;
    }
    folded.resize(3 * (end - units.constData()));
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // Encoding starts again at the buffer's beginning, overwriting the ASCII prefix copied
    // earlier, because units holds the whole text.
    const char* out = encoder.appendToBuffer(folded.data(), QStringView(units.constData(), end));
    sqlite3_result_text(context, folded.constData(), int(out - folded.constData()), SQLITE_TRANSIENT);
}

// What every connection of the program is given before its first statement.
void prepareConnection(const QSqlDatabase& db)
{
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        throw DbError(0, QStringLiteral("No SQLite handle for the database"));
    // Registered as deterministic and innocuous, so SQLite may use it in indexes and schema
    // expressions.
    const int rc =
        sqlite3_create_function_v2(handle, "casefold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, &foldCaseInSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(rc, QString::fromUtf8(sqlite3_errstr(rc)), QStringLiteral("casefold"));
    // addNameOrder returns an SQLite code; a failure is reported with "NAMES" as its statement
    // text.
    const int order = addNameOrder(handle);
    if (order != SQLITE_OK)
        throw DbError(order, QString::fromUtf8(sqlite3_errstr(order)), QStringLiteral("NAMES"));
}

// A failure while opening or checking: only a lock held by someone else (or
// a missing driver, number 0) is something other than an unusable file.
[[noreturn]] void rethrowAsInvalid(const DbError& e)
{
    // For example, a text file fails with SQLite's not-a-database code and becomes
    // InvalidDatabase, while a busy lock stays a DbError so that the caller can retry.
    if (e.isBusy() || e.number() == 0)
        throw e;
    throw InvalidDatabase(e.number(), e.description(), e.statement());
}

void checkDatabase(const QSqlDatabase& db)
{
    try {
        // SQLite keeps this setting per connection and starts with it off, so each opening sets
        // it.
        execSql(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        // The first read of the file: a file that is not SQLite fails here.
        QSqlQuery tables = execSql(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        QStringList present;
        while (tables.next())
            present << tables.value(0).toString().toLower();
        for (const char* table : kTables) {
            // Table names are compared without regard to case.
            if (!present.contains(QString::fromLatin1(table).toLower()))
                throw InvalidDatabase(
                    0, QStringLiteral("Not a Velmoran database: it has no table %1").arg(QString::fromLatin1(table)));
        }
        QSqlQuery id = execSql(db, QStringLiteral("PRAGMA application_id"));
        // An id of 0 means the file was never stamped and is accepted.
        if (id.next() && id.value(0).toInt() != 0 && id.value(0).toInt() != kApplicationId)
            throw InvalidDatabase(0, QStringLiteral("Not a Velmoran database: it belongs to another program"));
    } catch (const InvalidDatabase&) {
        // This handler stays ahead of the DbError handler so that the rejections above leave
        // unchanged.
        throw;
    } catch (const DbError& e) {
        rethrowAsInvalid(e);
    }

    QSqlQuery fk = execSql(db, QStringLiteral("PRAGMA foreign_keys"));
    // Checked outside the try, so a SQLite without foreign-key support gives a DbError rather than
    // InvalidDatabase.
    if (!fk.next() || fk.value(0).toInt() != 1)
        throw DbError(0, QStringLiteral("This SQLite cannot enforce foreign keys"));
}

// Why SQLite opened the file at `path` for reading only: what the system
// answers when the file is opened for writing.
QString whyReadOnly(const QString& path)
{
    QFile file(path);
    // When even this open succeeds, the generic text below is the only reason left to give.
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    return QStringLiteral("The database file is read-only");
}

// Why the folder of the database at `path` cannot be written, as the system
// says when a file is made there; empty when it can.
QString whyFolderUnwritable(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // QTemporaryFile deletes the probe when it goes out of scope, so the probe leaves nothing
    // behind.
    QTemporaryFile probe(folder + QStringLiteral("/.velmoran-probe-XXXXXX"));
    if (probe.open())
        return {};
    return QStringLiteral("The folder %1 cannot be written, and SQLite keeps the database's journal there: %2")
        .arg(QDir::toNativeSeparators(folder), probe.errorString());
}

// The columns of each of our tables in a new database, by table.
const std::map<QString, QStringList>& newDatabaseColumns()
{
    static const std::map<QString, QStringList> columns = [] {
        std::map<QString, QStringList> out;
        sqlite3* handle = nullptr;
        if (sqlite3_open(":memory:", &handle) == SQLITE_OK
            && sqlite3_exec(handle, schemaScript(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            for (const char* table : kTables) {
                const QByteArray sql = QByteArray("PRAGMA table_info(\"") + table + "\")";
                sqlite3_stmt* statement = nullptr;
                if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
                    continue;
                QStringList& names = out[QString::fromLatin1(table)];
                while (sqlite3_step(statement) == SQLITE_ROW)
                    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
                sqlite3_finalize(statement);
            }
        }
        sqlite3_close(handle);
        return out;
    }();
    return columns;
}

// The temporary name a new database at `target` is built under.
QString temporaryName(const QFileInfo& target, const QString& id)
{
    // For example, /data/shop.vlm with id 0123...ef (32 hex digits) gives
    // /data/.shop.vlm.0123...ef.new, the form that removeUnfinishedDatabases matches.
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') + id
           + QStringLiteral(".new");
}

void buildSchema(const QString& path, const QString& connectionName, const std::function<void(BuildStep)>& reached)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!db.isValid())
        throw DbError(0, QStringLiteral("The SQLite driver of Qt (QSQLITE) is not available"));
    db.setDatabaseName(path);
    // The plain path is used here, not the mode=rw URI, so SQLite creates the file.
    if (!db.open())
        throw DbError(db.lastError());
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        throw DbError(0, QStringLiteral("No SQLite handle for the new database"));
    auto run = [handle](const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
            // The code is read before ROLLBACK runs, since the ROLLBACK would replace it.
            const int code = sqlite3_extended_errcode(handle);
            sqlite3_free(message);
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw DbError(code, text, QStringLiteral("schema.sql"));
        }
    };
    run("BEGIN");
    run(schemaScript());
    // The callback runs while the schema is written but not committed. If it throws,
    // createDatabase's cleanup closes the connection and deletes the file.
    if (reached)
        reached(BuildStep::SchemaUncommitted);
    run("COMMIT");
    db.close();
}

}  // namespace

// A native code that is empty or not a number gives 0, which rethrowAsInvalid treats like a
// missing driver.
DbError::DbError(const QSqlError& error, QString statement)
    : NumberedError(error.nativeErrorCode().toLong(), describe(error)), m_statement(std::move(statement))
{
}

DbError::DbError(long number, const QString& description, QString statement)
    : NumberedError(number, description), m_statement(std::move(statement))
{
}

namespace {

QSqlQuery runSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values, bool forwardOnly)
{
    if (!db.isOpen())
        throw ClosedDatabase(0, QStringLiteral("The database is not open"), sql);
    QSqlQuery query(db);
    // Forward-only must be set before prepare and exec to take effect.
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql))
        throw DbError(query.lastError(), sql);
    // Values are bound by position, in the order of the ? marks.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(query.lastError(), sql);
    return query;
}

}  // namespace

QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    return runSql(db, sql, values, false);
}

QSqlQuery selectForward(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    return runSql(db, sql, values, true);
}

// Column 0 of the statement is the key and column 1 the name. The rows are ordered here by
// sortByName rather than by the statement.
std::vector<qint64> keysByName(const QSqlDatabase& db, const QString& sql)
{
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        throw DbError(0, QStringLiteral("No SQLite handle for the database"), sql);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr);
    std::vector<NamedKey> rows;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW)
            break;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        // The name is read as text before its byte count, and the length is taken from that count
        // rather than from a terminating zero.
        rows.push_back({std::string(name ? name : "", size_t(sqlite3_column_bytes(statement, 1))),
                        sqlite3_column_int64(statement, 0)});
    }
    if (rc != SQLITE_DONE) {
        // The error is built before finalize runs, so that it holds the failing step's message. A
        // failed prepare skips the loop and ends here too.
        const DbError error(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)), sql);
        sqlite3_finalize(statement);
        throw error;
    }
    sqlite3_finalize(statement);
    sortByName(rows);
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const NamedKey& row : rows)
        keys.push_back(row.key);
    return keys;
}

qint64 insertedKey(const QSqlQuery& query)
{
    bool ok = false;
    const qint64 key = query.lastInsertId().toLongLong(&ok);
    if (!ok || key <= 0)
        throw DbError(0, QStringLiteral("The new row has no key"), query.lastQuery());
    return key;
}

const char* schemaScript()
{
    return generated::kSchemaSql;
}

QString connectionText(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?mode=rw");
}

void createDatabase(const QString& path, const std::function<void(BuildStep)>& reached)
{
    const QFileInfo target(path);
    if (target.exists())
        throw DbError(0, QStringLiteral("A file is already there: %1").arg(path));
    // The uuid makes both the temporary file and the connection name unique to this build.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString temp = temporaryName(target, id);
    const QString connection = QStringLiteral("velmoran-new-") + id;
    try {
        buildSchema(temp, connection, reached);
        // buildSchema has closed the connection and dropped its handle, so the connection can be
        // removed before the file is moved.
        QSqlDatabase::removeDatabase(connection);
        if (reached)
            reached(BuildStep::Complete);
        // QFile::rename does not overwrite, so a file that appeared at the path meanwhile makes
        // this fail.
        if (!QFile::rename(temp, path))
            throw DbError(0, QStringLiteral("The new database could not be moved to %1").arg(path));
    } catch (...) {
        dropConnection(connection);
        QFile::remove(temp);
        // Only the rollback journal is removed here; -wal and -shm leftovers match
        // removeUnfinishedDatabases.
        QFile::remove(temp + QStringLiteral("-journal"));
        throw;
    }
}

int removeUnfinishedDatabases(const QString& path)
{
    const QFileInfo target(path);
    // temporaryName() with any id, and SQLite's files beside it.
    const QRegularExpression ours(QStringLiteral("^\\.%1\\.[0-9a-f]{32}\\.new(-journal|-wal|-shm)?$")
                                      .arg(QRegularExpression::escape(target.fileName())));
    const QDir folder = target.absoluteDir();
    int removed = 0;
    // Hidden is needed because the temporary names start with a dot.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (ours.match(name).hasMatch() && QFile::remove(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

QString foldCase(const QString& text)
{
    QString folded = text.toCaseFolded();
    // The Kelvin sign and the long s fold onto "k" and "s": they stay.
    for (qsizetype i = 0; folded.size() == text.size() && i < text.size(); ++i) {
        if (folded[i].unicode() < 0x80 && text[i].unicode() >= 0x80)
            folded[i] = text[i];
    }
    return folded;
}

QSqlDatabase openDatabase(const QString& path, const QString& connectionName)
{
    // A connection of the same name is closed and removed first, so addDatabase never replaces one
    // still open.
    dropConnection(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!db.isValid())
        throw DbError(0, QStringLiteral("The SQLite driver of Qt (QSQLITE) is not available"));
    db.setDatabaseName(connectionText(path));
    // QSQLITE_OPEN_URI makes connectionText's mode=rw apply; a lock held elsewhere is waited on
    // for up to 5000 ms before failing as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        rethrowAsInvalid(DbError(db.lastError()));
    try {
        prepareConnection(db);
        checkDatabase(db);
        // SQLite opens a file it may not write for reading only, unasked.
        sqlite3* handle = sqliteHandle(db);
        // sqlite3_db_readonly gives 1 when the main file was opened for reading only.
        if (handle && sqlite3_db_readonly(handle, "main") == 1)
            throw UnwritableDatabase(SQLITE_READONLY, whyReadOnly(path));
        if (const QString why = whyFolderUnwritable(path); !why.isEmpty())
            throw UnwritableDatabase(SQLITE_CANTOPEN, why);
    } catch (...) {
        // Every failure after the open closes the connection before it goes on to the caller.
        db.close();
        throw;
    }
    return db;
}

QStringList missingColumns(const QSqlDatabase& db)
{
    QStringList missing;
    for (const auto& [table, columns] : newDatabaseColumns()) {
        QStringList present;
        // The table name is bound as a value. A table absent from the file returns no rows, so all
        // its columns are listed, each as "Table.column", for example "RXs.rxs_Doctor".
        QSqlQuery info = execSql(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        while (info.next())
            present << info.value(0).toString().toLower();
        for (const QString& column : columns) {
            if (!present.contains(column.toLower()))
                missing << table + QLatin1Char('.') + column;
        }
    }
    return missing;
}

void dropConnection(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

TransactionStatementsRefused::TransactionStatementsRefused(const QSqlDatabase& db) : m_handle(sqliteHandle(db))
{
    if (!m_handle)
        throw DbError(0, QStringLiteral("No SQLite handle for the database"));
    // While this object lives, BEGIN, COMMIT, ROLLBACK, SAVEPOINT and RELEASE fail to prepare with
    // an authorization error.
    sqlite3_set_authorizer(static_cast<sqlite3*>(m_handle), &TransactionStatementsRefused::authorize, this);
}

TransactionStatementsRefused::~TransactionStatementsRefused()
{
    sqlite3_set_authorizer(static_cast<sqlite3*>(m_handle), nullptr, nullptr);
}

int TransactionStatementsRefused::authorize(void* self, int action, const char*, const char*, const char*, const char*)
{
    if (action != SQLITE_TRANSACTION && action != SQLITE_SAVEPOINT)
        return SQLITE_OK;
    // m_refused records that at least one such statement was refused.
    static_cast<TransactionStatementsRefused*>(self)->m_refused = true;
    return SQLITE_DENY;
}

bool TransactionStatementsRefused::inTransaction(const QSqlDatabase& db)
{
    sqlite3* handle = sqliteHandle(db);
    // SQLite's autocommit flag is 0 only while a transaction is open; without a handle the answer
    // is false.
    return handle && sqlite3_get_autocommit(handle) == 0;
}

QStringList declaredTypes(const QSqlQuery& query)
{
    QStringList out;
    const QSqlResult* result = query.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return out;
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
    if (!statement)
        return out;
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        // An expression column has no declared type and gives an empty string, which
        // fromDeclaredType turns into Kind::Other.
        const char* type = sqlite3_column_decltype(statement, i);
        out << (type ? QString::fromUtf8(type) : QString());
    }
    return out;
}

}  // namespace vlm::app
