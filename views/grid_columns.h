#pragma once

// The columns of one grid as one list: each entry is a column of the header
// (name, title, kind, editability) together with the member of the row's
// record that gives the column its value.  A view makes both its grid's
// header and its rows from the same list, so a column added, removed or
// moved moves its values with it.

#include "db_values.h"
#include "record_grid.h"

#include <functional>
#include <utility>
#include <vector>

namespace vlm::app {

template <class Record>
class GridColumns {
public:
    using Translate = std::function<QString(const QString& english)>;

    struct Field {
        // Most titles are shown in the user's language; a few (a key's
        // column) are shown as written.
        enum class Title { Translated, AsWritten };

        template <class Value>
        Field(GridColumn column, Value Record::*member, Title title = Title::Translated)
            : column(std::move(column)), value([member](const Record& r) { return cell(r.*member); }), title(title)
        {
        }

        GridColumn column;  // with the title in English
        std::function<QVariant(const Record&)> value;
        Title title;

    private:
        // A record's value as the grid holds it (money as Money::raw()).
        static QVariant cell(const Money& amount) { return amount.raw(); }
        template <class Value>
        static QVariant cell(const Value& value)
        {
            return QVariant::fromValue(value);
        }
    };

    // `key` is the member that tells the row's record (GridModel::key).
    GridColumns(qint64 Record::*key, std::vector<Field> fields) : m_key(key), m_fields(std::move(fields)) {}

    // The header: the columns in the list's order, their titles translated.
    std::vector<GridColumn> columns(const Translate& translate) const
    {
        std::vector<GridColumn> columns;
        columns.reserve(m_fields.size());
        for (const Field& f : m_fields) {
            columns.push_back(f.column);
            if (f.title == Field::Title::Translated)
                columns.back().title = translate(f.column.title);
        }
        return columns;
    }

    // A record's values, one for each column in the list's order.
    QVariantList row(const Record& record) const
    {
        QVariantList values;
        values.reserve(qsizetype(m_fields.size()));
        for (const Field& f : m_fields)
            values.push_back(f.value(record));
        return values;
    }

    // Shows the records as the grid's rows (RecordGrid::bind); returns their
    // keys in the order shown.
    template <class Records>
    std::vector<qint64> bind(RecordGrid& grid, const Records& records) const
    {
        std::vector<QVariantList> rows;
        std::vector<qint64> keys;
        for (const Record& r : records) {
            rows.push_back(row(r));
            keys.push_back(r.*m_key);
        }
        grid.bind(std::move(rows), keys);
        return keys;
    }

private:
    qint64 Record::*m_key;
    std::vector<Field> m_fields;
};

}  // namespace vlm::app
