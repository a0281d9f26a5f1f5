/*
 * Shows the result of a search as a pick list and returns the key of the row the user takes. The
 * query form reads every row of an already-run SELECT into a SearchRowSource. The PickSearch form
 * reads only the keys, then gives the row source a loader that fetches one page of columns by key.
 * Both forms skip the dialog for zero or one row and go through showList when there are more.
 * SearchColumn turns each column's declared SQLite type into a kind, and the kind sets the
 * column's width and display text. Failures are reported under one tag and give key 0.
 */
#include "cls_search.h"

#include "app_context.h"
#include "cls_options.h"
#include "database.h"
#include "db_values.h"
#include "error_reporter.h"
#include "shell_dialogs.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>

#include <cmath>
#include <optional>

namespace vlm::app {

namespace {

const QString kSearchTag = QStringLiteral("clsSearch:ShowList");

// Turns a key cell into an integer: as an integer first, then as a whole double whose magnitude
// stays below 9e18, which is inside qint64's range. For example, the text "4.2e1" gives 42. The
// value 42.5 or the text "abc" raises TypeMismatch, and an empty cell raises InvalidUseOfNull.
qint64 toKey(const QVariant& value)
{
    if (value.isNull())
        err::raise(err::InvalidUseOfNull, QStringLiteral("the key is empty"));
    bool ok = false;
    const qint64 key = value.toLongLong(&ok);
    if (ok)
        return key;
    const double number = value.toDouble(&ok);
    if (ok && std::trunc(number) == number && std::fabs(number) < 9.0e18)
        return static_cast<qint64>(number);
    err::raise(err::TypeMismatch, QStringLiteral("not a key: %1").arg(value.toString()));
}

}  // namespace

SearchColumn SearchColumn::fromDeclaredType(const QString& name, const QString& declared)
{
    SearchColumn column;
    column.name = name;
    // The type is trimmed and upper-cased before matching, so " varchar ( 30 ) " gives Text of
    // size 30. TEXT without a size, INTEGER, an unlisted type and an expression column with no
    // declared type all keep Kind::Other.
    const QString type = declared.trimmed().toUpper();
    static const QRegularExpression sized(
        QStringLiteral("^(?:N?VARCHAR|N?CHAR|CHARACTER|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const QRegularExpressionMatch match = sized.match(type);
    if (match.hasMatch()) {
        column.kind = Kind::Text;
        column.definedSize = match.captured(1).toInt();
    } else if (type == QLatin1String("REAL") || type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT")
               || type == QLatin1String("DOUBLE PRECISION")) {
        column.kind = Kind::Double;
    } else if (type == QLatin1String("BOOLEAN") || type == QLatin1String("BOOL")) {
        column.kind = Kind::Boolean;
    } else if (type == QLatin1String("MONEY")) {
        column.kind = Kind::Money;
    } else if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE")) {
        column.kind = Kind::Date;
    }
    return column;
}

int SearchColumn::widthChars() const
{
    switch (kind) {
    case Kind::Text:
        // For example, size 50 gives 25, size 12 gives 12, and size 3 or text(0) gives 5.
        if (definedSize >= 20)
            return definedSize / 2;
        return definedSize >= 5 ? definedSize : 5;
    case Kind::Double: return 10;
    case Kind::Boolean: return int(name.size());
    default: return -1;
    }
}

QString SearchColumn::display(const QVariant& value, const QString& currencySymbol) const
{
    if (value.isNull())
        return {};
    try {
        switch (kind) {
        case Kind::Double: {
            bool ok = false;
            const double number = value.toDouble(&ok);
            // A value that does not convert to a number is shown as its text rather than as an
            // amount.
            return ok ? Money::fromDouble(number).format(currencySymbol) : value.toString();
        }
        case Kind::Boolean: return value.toLongLong() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
        case Kind::Money: return Money::fromDb(value).toString();
        case Kind::Date: {
            const QDateTime when = dateFromDb(value);
            return isNoDate(when) ? QString() : QLocale().toString(when, QLocale::ShortFormat);
        }
        default: return value.toString();
        }
    } catch (const std::exception&) {
        return value.toString();  // shown as stored rather than not at all
    }
}

clsSearch::clsSearch(AppContext& ctx) : m_ctx(ctx) {}

qint32 clsSearch::dialogEdge(qint32 position, qint32 extent, qint32 screenExtent)
{
    // The sum is taken in 64 bits so that a large position cannot overflow. For example, position
    // 12000 with extent 4000 on a 15360-twip screen does not fit and gives (15360 - 4000) / 2 =
    // 5680.
    if (position > 0 && qint64(position) + extent <= screenExtent)
        return position;
    return (screenExtent - extent) / 2;
}

qint64 clsSearch::searchList(QSqlQuery& rs, qint32 left, qint32 top)
{
    return searchList(rs, QStringList(), left, top);
}

qint64 clsSearch::searchList(QSqlQuery& rs, const QStringList& headers, qint32 left, qint32 top)
{
    QList<SearchColumn> columns;
    std::optional<SearchRowSource> rows;
    qsizetype found = 0;
    try {
        // An inactive or non-SELECT query is reported like any other failure below and ends as no
        // rows.
        if (!rs.isActive() || !rs.isSelect())
            throw NumberedError(3704, QStringLiteral("The search query has not been run"));
        // Where the statement's declared types are unavailable, the list is empty and every column
        // falls back to Kind::Other.
        const QStringList declared = declaredTypes(rs);
        const QSqlRecord record = rs.record();
        for (int i = 0; i < record.count(); ++i)
            columns << SearchColumn::fromDeclaredType(headers.value(i).isEmpty() ? record.fieldName(i) : headers[i],
                                                      declared.value(i));
        // Every row now: the statement is done with its last row and holds no
        // lock while the list waits.
        SearchRows all;
        // A forward-only query cannot rewind, so it is read on from where it stands; a scrollable
        // one starts again from its first row.
        bool more = rs.isForwardOnly() ? rs.next() : rs.first();
        while (more) {
            QList<QVariant> values;
            values.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                values << rs.value(i);
            all.push_back(std::move(values));
            more = rs.next();
        }
        rows.emplace(std::move(all));
        found = rows->peek(2);
    } catch (const std::exception& e) {
        m_ctx.gErr->report(kSearchTag, e);
        // After a failure the user sees the error report and then the No Records notice.
        found = 0;
    }

    qint64 key = 0;
    if (found == 0) {
        tellNoRecords();
    } else if (found == 1) {
        try {
            // A cell that is not a key is reported and leaves the key at 0.
            key = toKey(rows->waiting().front().value(0));
        } catch (const std::exception& e) {
            m_ctx.gErr->report(kSearchTag, e);
        }
    } else {
        key = showList(columns, *rows, left, top);
    }

    // Leave the query on the chosen row for callers that read it from there;
    // when none was chosen, on no row.
    if (!rs.isForwardOnly() && rs.isActive()) {
        if (key == 0) {
            rs.finish();
        } else {
            // Walks from the first row to the one whose column 0 equals the key; if no row
            // matches, the query ends past its last row.
            bool more = rs.first();
            while (more && rs.value(0).toLongLong() != key)
                more = rs.next();
        }
    }
    return key;
}

qint64 clsSearch::searchList(const PickSearch& search, qint32 left, qint32 top)
{
    const QSqlDatabase db = m_ctx.openDB();
    const QString from = QStringLiteral(" FROM ") + search.table + QStringLiteral(" WHERE ");
    // The keys in the list's order; a failure here is the search's own and
    // goes to the caller.
    std::vector<qint64> keys;
    {
        // The key query runs in its own scope so that its statement is gone before the list waits.
        // A key cell that toKey rejects raises here and goes to the caller, unlike page failures.
        QSqlQuery rs =
            selectForward(db, QStringLiteral("SELECT ") + search.selects.value(0) + from + search.where + search.order,
                          search.values);
        while (rs.next())
            keys.push_back(toKey(rs.value(0)));
    }
    if (keys.empty()) {
        if (!search.quietWhenEmpty)
            tellNoRecords();
        return 0;
    }
    if (keys.size() == 1)
        return keys.front();

    // For table Log with selects LogID and log_Name, this builds "SELECT LogID, log_Name FROM Log
    // WHERE LogID IN (". The loader appends one ? per key of the page and the closing parenthesis.
    const QString pageSql = QStringLiteral("SELECT ") + search.selects.join(QStringLiteral(", ")) + from
                            + search.selects.value(0) + QStringLiteral(" IN (");
    const int columns = int(search.selects.size());
    // The loader captures this object and the connection by value; rows lives only for this call,
    // so the loader never outlives either. An empty optional marks a page that could not be read.
    SearchRowSource rows(std::move(keys), [this, db, pageSql, columns](const std::vector<qint64>& page) {
        std::optional<SearchRows> read;
        try {
            QVariantList values;
            values.reserve(qsizetype(page.size()));
            for (qint64 key : page)
                values << key;
            QStringList marks(values.size(), QStringLiteral("?"));
            QSqlQuery rs = selectForward(db, pageSql + marks.join(QStringLiteral(", ")) + QLatin1Char(')'), values);
            SearchRows found;
            found.reserve(page.size());
            while (rs.next()) {
                QList<QVariant> row;
                row.reserve(columns);
                for (int i = 0; i < columns; ++i)
                    row << rs.value(i);
                found.push_back(std::move(row));
            }
            read = std::move(found);
        } catch (const std::exception& e) {
            // The list keeps the rows it has.
            m_ctx.gErr->report(kSearchTag, e);
        }
        return read;
    });
    return showList(search.columns, rows, left, top);
}

void clsSearch::tellNoRecords()
{
    m_ctx.message(QStringLiteral("No Records"), MsgButtons::OK, MsgIcon::None, m_ctx.title);
}

qint64 clsSearch::showList(const QList<SearchColumn>& columns, SearchRowSource& rows, qint32 left, qint32 top)
{
    QString symbol;
    try {
        // A missing options object or a failing DefCurrency leaves the symbol empty.
        if (m_ctx.gOptions)
            symbol = m_ctx.gOptions->DefCurrency();
    } catch (const std::exception&) {
        // amounts are shown without a symbol then
    }
    try {
        // A new dialog is made for every list, and the calls that follow go in this order: rows,
        // place, caption, then the modal show.
        std::unique_ptr<SearchDialog> dialog = m_ctx.dialogs->newSearchDialog(m_ctx);
        if (!dialog)
            err::raise(err::ObjectNotSet, QStringLiteral("no pick-list window"));
        dialog->setRows(columns, rows, symbol);
        dialog->place(left, top);
        dialog->setCaption(m_caption);
        dialog->showModal();
        // m_succeed changes only when a dialog was shown; after a failure it keeps its previous
        // value.
        m_succeed = dialog->Succeed();
        // An invalid ID (cancelled or closed) gives 0; a valid ID that toKey rejects is reported
        // and gives 0.
        return dialog->ID().isValid() ? toKey(dialog->ID()) : 0;
    } catch (const std::exception& e) {
        m_ctx.gErr->report(kSearchTag, e);
        return 0;
    }
}

}  // namespace vlm::app
