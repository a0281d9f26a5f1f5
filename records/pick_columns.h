#pragma once

// The columns of one pick list as one list: each entry is a column of the
// search's SELECT (its expression), how the list shows it (its caption, its
// width and format) and how its value is read into the record taken.  The
// search, the list's header and the record read from the row taken all come
// from the same list, so a column added, removed or moved takes its caption
// and its value with it.

#include "app_context.h"
#include "cls_search.h"
#include "database.h"
#include "db_values.h"
#include "record_support.h"

#include <QDateTime>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vlm::app {

// The caption of a pick-list column: most are shown in the user's language,
// the key's as written; a few put a mark before the translated word.
class PickCaption {
public:
    // Translated.
    PickCaption(const char* english) : m_text(QLatin1String(english)) {}
    static PickCaption asWritten(const char* text)
    {
        PickCaption caption(text);
        caption.m_translated = false;
        return caption;
    }
    static PickCaption marked(const char* mark, const char* english)
    {
        PickCaption caption(english);
        caption.m_mark = QLatin1String(mark);
        return caption;
    }

    QString text(const AppContext& ctx) const { return m_translated ? m_mark + ctx.T(m_text) : m_text; }

private:
    QString m_text;
    QString m_mark;
    bool m_translated = true;
};

template <class Record>
class PickColumns {
public:
    using Read = std::function<void(Record&, const QVariant&)>;

    struct Field {
        // A column read into a member of the record (or of a class it derives
        // from), as the member's type reads a value (dbText, dbKey,
        // Money::fromDb, ...).
        template <class Value, class Owner>
        requires std::is_base_of_v<Owner, Record> Field(const char* select, PickCaption caption, SearchColumn shown,
                                                        Value Owner::*member)
            : select(QLatin1String(select)),
              caption(std::move(caption)),
              shown(std::move(shown)),
              read([member](Record& r, const QVariant& value) { readInto(r.*member, value); })
        {
        }
        // A column read by the function given.
        Field(const char* select, PickCaption caption, SearchColumn shown, Read read)
            : select(QLatin1String(select)), caption(std::move(caption)), shown(std::move(shown)), read(std::move(read))
        {
        }

        QString select;
        PickCaption caption;
        SearchColumn shown;  // without its name
        Read read;           // empty: the column is only shown
    };

    // `fields` begins with the key.
    PickColumns(const char* table, std::vector<Field> fields)
        : m_table(QLatin1String(table)), m_fields(std::move(fields))
    {
    }

    // The SELECT list, in the list's order.
    QString selectList() const
    {
        QStringList selects;
        for (const Field& f : m_fields)
            selects << f.select;
        return selects.join(QStringLiteral(", "));
    }

    // The search of the rows that `where` finds (its values bound), in
    // `order`, as the pick list runs it, under the captions in the user's
    // language.
    PickSearch search(const AppContext& ctx, const QString& where, const QVariantList& values,
                      const QString& order) const
    {
        PickSearch s;
        s.table = m_table;
        s.where = where;
        s.values = values;
        s.order = order;
        for (const Field& f : m_fields) {
            s.selects << f.select;
            s.columns << f.shown;
            s.columns.back().name = f.caption.text(ctx);
        }
        return s;
    }

    // Reads a row of a query that selects selectList() into `record`.
    void read(const QSqlQuery& rs, Record& record) const
    {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].read)
                m_fields[i].read(record, rs.value(int(i)));
        }
    }

    // Reads the row of `key` into `record`; false when no row has that key.
    // Throws DbError.
    bool readRow(const QSqlDatabase& db, qint64 key, Record& record) const
    {
        QSqlQuery rs = selectForward(db,
                                     QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_table
                                         + QStringLiteral(" WHERE ") + m_fields.front().select + QStringLiteral(" = ?"),
                                     {key});
        if (!rs.next())
            return false;
        read(rs, record);
        return true;
    }

private:
    static void readInto(QString& member, const QVariant& value) { member = dbText(value); }
    static void readInto(qint64& member, const QVariant& value) { member = dbKey(value); }
    static void readInto(qint16& member, const QVariant& value) { member = dbShort(value); }
    static void readInto(double& member, const QVariant& value) { member = dbNumber(value); }
    static void readInto(Money& member, const QVariant& value) { member = Money::fromDb(value); }
    static void readInto(QDateTime& member, const QVariant& value) { member = dateFromDb(value); }

    QString m_table;
    std::vector<Field> m_fields;
};

}  // namespace vlm::app
