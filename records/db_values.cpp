/*
 * Converts values between the program's types and the forms the database columns hold. Money is a
 * signed 64-bit count of ten-thousandths, with overflow-checked rounding, text parsing and
 * arithmetic. Dates are local "yyyy-MM-dd HH:mm:ss" text, and the 1899-12-30 midnight zero date
 * stands for NULL. XML documents are stored as whole text. Doubles, column values and sums that
 * cannot be converted are thrown through err::raise, while fromText reports failure through *ok
 * instead.
 */
#include "db_values.h"

#include "error_reporter.h"
#include "number_format.h"
#include "xml_file.h"

#include <cmath>
#include <limits>

namespace vlm::app {

namespace err {

// Known numbers get their name and any other number reads "Error N"; a detail follows after ": ",
// so raise(TypeMismatch, "not a date: x") throws "Type mismatch: not a date: x".
void raise(long number, const QString& detail)
{
    QString text;
    switch (number) {
    case Overflow: text = QStringLiteral("Overflow"); break;
    case DivisionByZero: text = QStringLiteral("Division by zero"); break;
    case TypeMismatch: text = QStringLiteral("Type mismatch"); break;
    case ObjectNotSet: text = QStringLiteral("Object variable not set"); break;
    case InvalidUseOfNull: text = QStringLiteral("Invalid use of Null"); break;
    case NoCurrentRecord: text = QStringLiteral("No current record"); break;
    default: text = QStringLiteral("Error %1").arg(number); break;
    }
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    throw NumberedError(number, text);
}

}  // namespace err

namespace {

// Rounds to the nearest whole count, halves away from zero; overflow is an error.
qint64 roundToRaw(long double value)
{
    // 2^63 is exact in long double, so values at or past it, or below -2^63, would not fit qint64.
    constexpr long double limit = 9223372036854775808.0L;  // 2^63
    if (!std::isfinite(value) || value >= limit || value < -limit)
        err::raise(err::Overflow, QStringLiteral("money amount out of range"));
    const long double rounded = std::round(value);
    // Checked again because a value just under 2^63 can round up to it.
    if (rounded >= limit || rounded < -limit)
        err::raise(err::Overflow, QStringLiteral("money amount out of range"));
    return static_cast<qint64>(rounded);
}

quint64 magnitude(qint64 v)
{
    // Negating in unsigned arithmetic gives 2^63 for the most negative count without signed
    // overflow.
    return v < 0 ? quint64(0) - static_cast<quint64>(v) : static_cast<quint64>(v);
}

}  // namespace

Money Money::fromDouble(double units)
{
    // For example, 1.23456 units times 10000 is about 12345.6, which rounds to raw 12346.
    return Money(roundToRaw(static_cast<long double>(units) * kScale));
}

Money Money::fromText(const QString& text, bool* ok)
{
    // Every early return below gives zero with *ok still false.
    if (ok)
        *ok = false;
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        negative = s[i++] == QLatin1Char('-');
    quint64 whole = 0;
    int digits = 0;
    // Checked after each digit, so whole*10 never nears quint64's limit and whole*kScale later
    // still fits.
    constexpr quint64 maxWhole = quint64(std::numeric_limits<qint64>::max()) / kScale;
    // The ASCII bound keeps out digits of other scripts that isDigit accepts but that do not
    // subtract to 0-9.
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i, ++digits) {
        whole = whole * 10 + quint64(s[i].unicode() - '0');
        if (whole > maxWhole)
            return {};
    }
    quint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        for (++i; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i, ++digits) {
            const int d = s[i].unicode() - '0';
            // Only four decimals are kept and the fifth alone decides rounding: "1.23456" gives
            // fraction 2345 and rounds up to raw 12346.
            if (fractionDigits < 4)
                fraction = fraction * 10 + quint64(d);
            else if (fractionDigits == 4)
                roundUp = d >= 5;
            ++fractionDigits;
        }
    }
    // digits counts both parts, so "5." and ".5" pass but "." does not; any text left over, such
    // as "1e3" or "1,5", fails.
    if (digits == 0 || i != s.size())
        return {};
    // Scales short fractions up: "2.5" gives fraction 5, padded to 5000, raw 25000.
    for (int k = fractionDigits; k < 4; ++k)
        fraction *= 10;
    const quint64 value = whole * kScale + fraction + (roundUp ? 1 : 0);
    if (value > quint64(std::numeric_limits<qint64>::max()))
        return {};
    if (ok)
        *ok = true;
    return Money(negative ? -static_cast<qint64>(value) : static_cast<qint64>(value));
}

Money Money::fromDb(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Integer kinds are taken as the raw count, so a Bool gives 0 or 1 ten-thousandths.
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool: return Money(value.toLongLong());
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            err::raise(err::Overflow, QStringLiteral("money amount out of range"));
        return Money(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Money(roundToRaw(static_cast<long double>(value.toDouble())));
    // raise never returns, so no return follows the switch.
    default: err::raise(err::TypeMismatch, QStringLiteral("not a money amount: %1").arg(value.toString()));
    }
}

QString Money::toString() const
{
    const quint64 a = magnitude(m_raw);
    QString out = QString::number(a / kScale);
    quint64 fraction = a % kScale;
    if (fraction != 0) {
        // Padded to four digits and then stripped of trailing zeros: raw 125000 gives "12.5" and
        // raw -30001 gives "-3.0001".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        out += QLatin1Char('.') + digits;
    }
    return m_raw < 0 ? QLatin1Char('-') + out : out;
}

QString Money::format(const QString& symbol, const QLocale& locale) const
{
    return formatMoney(*this, symbol, MoneyPattern::Views, locale);
}

Money Money::operator*(double factor) const
{
    // The raw count is multiplied in long double, e.g. raw 12345 times 1.5 is 18517.5, which
    // rounds to 18518.
    return Money(roundToRaw(static_cast<long double>(m_raw) * factor));
}

Money Money::operator+(Money other) const
{
    qint64 sum = 0;
    // The builtin reports signed overflow instead of letting the sum wrap.
    if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
        err::raise(err::Overflow, QStringLiteral("money amount out of range"));
    return Money(sum);
}

Money Money::operator-(Money other) const
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &difference))
        err::raise(err::Overflow, QStringLiteral("money amount out of range"));
    return Money(difference);
}

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QDateTime zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool isNoDate(const QDateTime& when)
{
    // Only an exact match counts, so 1899-12-30 at any other time is a real date.
    return !when.isValid() || when == zeroDate();
}

QVariant dateToDb(const QDateTime& when)
{
    if (isNoDate(when))
        return QVariant(QMetaType::fromType<QString>());
    // A UTC value is stored as local clock time; the format drops milliseconds.
    return when.toLocalTime().toString(kDateFormat);
}

QVariant dayToDb(const QDate& day)
{
    return dateToDb(QDateTime(day, QTime(0, 0)));
}

namespace {

// A stored date read by hand: QDateTime::fromString reads its format anew
// for every value, which a long list pays for on every row.  Invalid for any
// other text.
QDateTime storedDate(const QString& text)
{
    // Positions are fixed at length 19, with separators at 4, 7, 10, 13 and 16.
    if (text.size() != 19 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') || text[10] != QLatin1Char(' ')
        || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':'))
        return {};
    bool ok = true;
    const auto number = [&text, &ok](int from, int digits) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            const char16_t c = text[i].unicode();
            // A non-digit only marks ok false; the number is still computed and then thrown away
            // below.
            if (c < u'0' || c > u'9')
                ok = false;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // QDate and QTime validity rejects out-of-range fields such as month 13 or hour 24.
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

}  // namespace

QDateTime dateFromDb(const QVariant& value)
{
    if (value.isNull())
        return zeroDate();
    const QString text = value.toString();
    if (text.isEmpty())
        return zeroDate();
    const QDateTime when = storedDate(text);
    if (!when.isValid())
        err::raise(err::TypeMismatch, QStringLiteral("not a date: %1").arg(text));
    return when;
}

QVariant xmlToDb(const pugi::xml_document& doc)
{
    const QString text = xmlText(doc);
    // An empty document is the empty text, never NULL: the columns are NOT NULL.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

void xmlFromDb(pugi::xml_document& doc, const QVariant& value)
{
    // A text that fails to load is cleared, so the caller always sees a usable, possibly empty,
    // document.
    if (!loadXmlText(doc, value.toString()))
        doc.reset();
}

}  // namespace vlm::app
