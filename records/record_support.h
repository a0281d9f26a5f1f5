#pragma once

// What the record classes share: reading column values, prefix patterns of
// searches, the delete question and transactions.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <pugixml.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vlm::app {

class AppContext;

// An XML document a record holds (a CustomMix, a Results, a Formula
// document); shared the way the record's callers hand documents around.
using XmlDocPtr = std::shared_ptr<pugi::xml_document>;
XmlDocPtr newXmlDoc();

// Column values as the records hold them.  NULL reads as empty text, 0 or
// false; a value of another kind is a type-mismatch error, a whole number
// outside the field's range an overflow error (vlm::NumberedError).
QString dbText(const QVariant& value);
double dbNumber(const QVariant& value);
qint16 dbShort(const QVariant& value);
qint64 dbKey(const QVariant& value);
bool dbFlag(const QVariant& value);

// A text as the records write it: without leading and trailing blanks (other
// white space, such as the line breaks of notes, is kept).  Never a null
// QString, which would be bound as NULL.
QString trimBlanks(const QString& text);
// A text bound as it stands: the empty text for a null QString.
QVariant textValue(const QString& text);

// The condition of a prefix search of `column` (a text column declared
// COLLATE NOCASE) for `text` as the user typed it: the column's text begins
// with `text`, the case of every letter folded on both sides (foldCase).  Every
// character typed stands for itself: "%" and "_" are no wildcards ("1%" finds
// "1% Gel", not "10% Cream").  Its patterns are appended to `values` (bound,
// never part of the statement).
QString prefixCondition(const QString& column, const QString& text, QVariantList& values);

// A marker character of search texts and the column it searches.
struct SearchMarker {
    QChar marker;
    QString column;
};
// The condition of a search by text: the first marker that the text begins
// with (or, with `anywhere`, holds anywhere) picks its column and every copy
// of that marker is removed from the text (the caller's variable); without a
// marker `nameColumn` is searched.  The blanks typed around the text and
// around a marker are no part of what is searched ("# 12 " searches "12").
// The condition is a prefix match of that column (prefixCondition).
QString searchCondition(QString& text, const QList<SearchMarker>& markers, const QString& nameColumn, bool anywhere,
                        QVariantList& values);

// The question before a record is deleted: T("Delete"), a blank and `what`;
// Yes, No and Cancel with the exclamation icon, titled with the program's
// title.  True on Yes.
bool askDelete(AppContext& ctx, const QString& what);

// Runs a DELETE of one record by its key.  When the database refuses it
// because rows still refer to the record, the user is told `name`, CR LF and
// T(inUse) (OK, no icon, the program's title) and the result is false; other
// failures throw.  True when the statement ran.
bool deleteUnlessUsed(AppContext& ctx, const QString& sql, qint64 key, const QString& name, const QString& inUse);

// Why a save of a record changed nothing, for the user's message: the
// description of the failure, or, when the statement ran and changed no row,
// T("The record is no longer in the database.").
QString saveFailure(const std::exception& e);
QString recordGone(const AppContext& ctx);

// One transaction on a connection: begun by the constructor, rolled back by
// the destructor unless commit() ran.  A failure to begin or to commit
// throws DbError.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

// A record's columns that a save writes, each with the value it binds, in
// the order of the record class's own list.
using ColumnValues = std::vector<std::pair<const char*, QVariant>>;

// One UPDATE that writes only the columns given, so that a cell typed in a
// row leaves the row's other columns as stored.  Table and column names come
// from the code; every value is bound.
class ColumnUpdate {
public:
    void set(const char* column, const QVariant& value);
    // Sets the columns of `now` whose values differ from those of `shown`,
    // both made by the same list of the record class (every column of `now`
    // without `shown`): a save writes what the user changed since the record
    // was shown, and a field left alone keeps what another program may have
    // stored meanwhile.
    void setChanged(const ColumnValues& now, const std::optional<ColumnValues>& shown);
    // Names `column` set to itself, for a save that changes no column: the
    // statement still runs, so that a row gone or a database held is found
    // as by any save, and writes nothing.
    void keep(const char* column);
    bool isEmpty() const { return m_sets.isEmpty(); }
    // Runs "UPDATE `table` SET ... WHERE `where`" with the values set and then
    // `whereValues` bound; true when a row was changed.  Throws DbError.
    bool run(const QSqlDatabase& db, const QString& table, const QString& where, const QVariantList& whereValues) const;

private:
    QStringList m_sets;
    QVariantList m_values;
};

}  // namespace vlm::app
