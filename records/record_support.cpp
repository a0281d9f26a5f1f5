#include "record_support.h"

#include "app_context.h"
#include "database.h"
#include "db_values.h"
#include "error_reporter.h"

#include <QMultiHash>
#include <QSqlError>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vlm::app {

XmlDocPtr newXmlDoc()
{
    return std::make_shared<pugi::xml_document>();
}

QString dbText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

double dbNumber(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        err::raise(err::TypeMismatch, QStringLiteral("not a number: %1").arg(value.toString()));
    return number;
}

qint64 dbKey(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 key = value.toLongLong(&ok);
    if (ok)
        return key;
    const double number = dbNumber(value);
    if (std::fabs(number) >= 9.2e18)
        err::raise(err::Overflow, QStringLiteral("%1 is out of range").arg(value.toString()));
    return std::llround(number);
}

qint16 dbShort(const QVariant& value)
{
    const qint64 number = dbKey(value);
    if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
        err::raise(err::Overflow, QStringLiteral("%1 is out of range").arg(number));
    return static_cast<qint16>(number);
}

bool dbFlag(const QVariant& value)
{
    return dbNumber(value) != 0;
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    const QString trimmed = text.mid(begin, end - begin);
    return trimmed.isNull() ? QStringLiteral("") : trimmed;
}

QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

namespace {

// Every character of the Basic Multilingual Plane that foldCase makes the
// same as `c` (outside ASCII), `c` among them: for a capital E with an acute
// accent, that letter and the small one.
QString sameLetters(QChar c)
{
    static const QMultiHash<char16_t, char16_t> byFolded = [] {
        QMultiHash<char16_t, char16_t> map;
        for (char32_t x = 0x80; x < 0x10000; ++x) {
            if (x >= 0xD800 && x < 0xE000)
                continue;
            const QString folded = foldCase(QString(QChar(char16_t(x))));
            if (folded.size() == 1 && folded[0].unicode() != x)
                map.insert(folded[0].unicode(), char16_t(x));
        }
        return map;
    }();
    const QString folded = foldCase(QString(c));
    QString letters = folded;
    for (const char16_t x : byFolded.values(folded[0].unicode()))
        letters += QChar(x);
    return letters;
}

// `text` as a LIKE pattern, escaped with a backslash, that matches that text
// alone: "%", "_" and the backslash stand for themselves.
QString likeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace

QString prefixCondition(const QString& column, const QString& text, QVariantList& values)
{
    // The text is matched as typed: LIKE's wildcards "%" and "_" and the
    // escape character (a backslash) in it stand for themselves.  SQLite's LIKE folds
    // ASCII letters only, yet it reads the start of its pattern through the
    // column's index.  So the start of the text narrows the rows through the
    // index first: its leading ASCII text, on which foldCase agrees with
    // LIKE, and a letter outside ASCII after it in each of its forms.
    // The ASCII text that follows that letter narrows them further, so that
    // "éther 01" reads the rows that begin with "Éther 01" or "éther 01" in
    // any case of their ASCII letters, not every name that begins with "É".
    // casefold() on both sides then decides on every letter.
    auto asciiFrom = [&text](qsizetype from) {
        while (from < text.size() && text[from].unicode() < 0x80)
            ++from;
        return from;
    };
    const qsizetype head = asciiFrom(0);
    QStringList starts;
    if (head < text.size() && !text[head].isSurrogate()) {
        const QString tail = text.mid(head + 1, asciiFrom(head + 1) - head - 1);
        for (const QChar letter : sameLetters(text[head]))
            starts << text.left(head) + letter + tail;
    } else if (head > 0) {
        starts << text.left(head);
    }
    QStringList narrow;
    for (const QString& start : starts) {
        narrow << column + QStringLiteral(" LIKE ? ESCAPE '\\'");
        values << QVariant(likeLiteral(start) + QLatin1Char('%'));
    }
    values << QVariant(likeLiteral(foldCase(text)) + QLatin1Char('%'));
    const QString folded = QStringLiteral("casefold(%1) LIKE ? ESCAPE '\\'").arg(column);
    if (narrow.isEmpty())
        return folded;
    return QStringLiteral("((%1) AND %2)").arg(narrow.join(QStringLiteral(" OR ")), folded);
}

QString searchCondition(QString& text, const QList<SearchMarker>& markers, const QString& nameColumn, bool anywhere,
                        QVariantList& values)
{
    QString column = nameColumn;
    text = trimBlanks(text);
    for (const SearchMarker& m : markers) {
        if (anywhere ? text.contains(m.marker) : text.startsWith(m.marker)) {
            text = trimBlanks(text.remove(m.marker));
            column = m.column;
            break;
        }
    }
    return prefixCondition(column, text, values);
}

QString saveFailure(const std::exception& e)
{
    if (const auto* numbered = dynamic_cast<const NumberedError*>(&e))
        return numbered->description();
    return QString::fromUtf8(e.what());
}

QString recordGone(const AppContext& ctx)
{
    return ctx.T(QStringLiteral("The record is no longer in the database."));
}

bool askDelete(AppContext& ctx, const QString& what)
{
    // No is the default: Enter alone never deletes a record.
    return ctx.ask(ctx.T(QStringLiteral("Delete")) + QLatin1Char(' ') + what, MsgButtons::YesNoCancel, MsgIcon::Warning,
                   ctx.title, MsgResult::No)
           == MsgResult::Yes;
}

bool deleteUnlessUsed(AppContext& ctx, const QString& sql, qint64 key, const QString& name, const QString& inUse)
{
    try {
        execSql(ctx.openDB(), sql, {key});
        return true;
    } catch (const DbError& e) {
        // Only a reference to the record says it is in use; a locked or
        // damaged file is an error like any other.
        if (!e.isForeignKey())
            throw;
    }
    ctx.message(name + QStringLiteral("\r\n") + ctx.T(inUse), MsgButtons::OK, MsgIcon::None, ctx.title);
    return false;
}

void ColumnUpdate::set(const char* column, const QVariant& value)
{
    m_sets << QLatin1String(column) + QStringLiteral(" = ?");
    m_values << value;
}

void ColumnUpdate::setChanged(const ColumnValues& now, const std::optional<ColumnValues>& shown)
{
    if (shown && shown->size() != now.size())
        throw std::logic_error("the columns of a save and of the record shown differ");
    for (size_t i = 0; i < now.size(); ++i) {
        const auto& [column, value] = now[i];
        if (shown && qstrcmp((*shown)[i].first, column) != 0)
            throw std::logic_error("the columns of a save and of the record shown differ");
        if (!shown || (*shown)[i].second != value)
            set(column, value);
    }
}

void ColumnUpdate::keep(const char* column)
{
    m_sets << QStringLiteral("%1 = %1").arg(QLatin1String(column));
}

bool ColumnUpdate::run(const QSqlDatabase& db, const QString& table, const QString& where,
                       const QVariantList& whereValues) const
{
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, m_sets.join(QStringLiteral(", ")), where);
    return execSql(db, sql, m_values + whereValues).numRowsAffected() > 0;
}

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    if (!m_db.isOpen())
        throw DbError(0, QStringLiteral("The database is not open"), QStringLiteral("BEGIN"));
    if (!m_db.transaction())
        throw DbError(m_db.lastError(), QStringLiteral("BEGIN"));
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit())
        throw DbError(m_db.lastError(), QStringLiteral("COMMIT"));
    m_open = false;
}

}  // namespace vlm::app
