/*
 * Formats numbers, money amounts and dates as text for a locale. A double is scaled, rounded and
 * passed to digits() as a whole count of 10^-decimals units. A Money amount is rounded from its
 * ten-thousandths by moneyUnits() without going through a double. digits() writes the integer
 * part, grouped or not, and the fraction padded to its decimals. Invalid dates and the zero date
 * give the empty text.
 */
#include "number_format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vlm::app {

namespace {

// Returns 1 for n of 0 or below.
quint64 power10(int n)
{
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Whether a date stands for no date.
bool noDay(const QDate& date)
{
    static const QDate zeroDay = zeroDate().date();
    return !date.isValid() || date == zeroDay;
}

int decimalsOf(NumberPattern pattern)
{
    return pattern == NumberPattern::Plain3 ? 3 : 2;
}

// `units` counts 10^-decimals; the text has the locale's separators.
QString digits(quint64 units, int decimals, bool grouped, bool negative, const QLocale& locale)
{
    const quint64 scale = power10(decimals);
    const QString whole = QString::number(units / scale);
    QString out;
    // A value that rounds to zero, such as -0.001 as Plain2 (units 0), shows "0.00" without a
    // minus sign.
    if (negative && units != 0)
        out += locale.negativeSign();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit that leaves a multiple of three digits after it:
        // "1234567" gets them before its second and fifth digits, "1,234,567".
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0)
            out += locale.groupSeparator();
        out += whole[i];
    }
    if (decimals > 0)
        out += locale.decimalPoint() + QStringLiteral("%1").arg(units % scale, decimals, 10, QLatin1Char('0'));
    return out;
}

// The magnitude of a money amount in 10^-decimals, halves away from zero.
quint64 moneyUnits(Money amount, int decimals)
{
    const qint64 raw = amount.raw();
    // The magnitude is negated in unsigned arithmetic, so the most negative raw value does not
    // overflow.
    const quint64 magnitude = raw < 0 ? quint64(0) - static_cast<quint64>(raw) : static_cast<quint64>(raw);
    const quint64 divisor = power10(4 - decimals);
    // Adding half the divisor rounds halves away from zero: raw 15050 with two decimals is (15050
    // + 50) / 100 = 151, that is 1.51.
    return (magnitude + divisor / 2) / divisor;
}

}  // namespace

QString formatNumber(double value, NumberPattern pattern, const QLocale& locale)
{
    const int decimals = decimalsOf(pattern);
    const long double scaled = std::round(std::fabs(static_cast<long double>(value)) * power10(decimals));
    // Infinities, NaN and values too large for a quint64 count of units are left to the locale's
    // own formatting.
    if (!std::isfinite(value) || scaled >= static_cast<long double>(std::numeric_limits<quint64>::max()))
        return locale.toString(value, 'f', decimals);
    return digits(static_cast<quint64>(scaled), decimals, pattern == NumberPattern::Grouped2, value < 0, locale);
}

QString formatNumber(Money amount, NumberPattern pattern, const QLocale& locale)
{
    const int decimals = decimalsOf(pattern);
    return digits(moneyUnits(amount, decimals), decimals, pattern == NumberPattern::Grouped2, amount.raw() < 0, locale);
}

QString formatMoney(Money amount, const QString& symbol, MoneyPattern pattern, const QLocale& locale)
{
    switch (pattern) {
    case MoneyPattern::Views: return symbol + QLatin1Char(' ') + formatNumber(amount, NumberPattern::Grouped2, locale);
    case MoneyPattern::Grouped: return symbol + formatNumber(amount, NumberPattern::Grouped2, locale);
    case MoneyPattern::Plain: return symbol + formatNumber(amount, NumberPattern::Plain2, locale);
    }
    return {};
}

QString formatSystemCurrency(Money amount, const QLocale& locale, int decimals)
{
    // Rounded to cents first so that halves go away from zero, as everywhere
    // else, and not by the binary fraction of the double.
    const int cents = decimals < 0 ? 2 : std::min(decimals, 4);
    const quint64 units = moneyUnits(amount, cents);
    const double value = static_cast<double>(units) / static_cast<double>(power10(cents));
    // The caller's decimals are passed on unchanged, so -1 lets the locale choose the currency's
    // decimals; only the rounding above uses 2 in its place.
    return locale.toCurrencyString(amount.raw() < 0 ? -value : value, locale.currencySymbol(), decimals);
}

QString formatShortDate(const QDate& date, const QLocale& locale)
{
    if (noDay(date))
        return {};
    return locale.toString(date, QLocale::ShortFormat);
}

QString formatShortDate(const QDateTime& when, const QLocale& locale)
{
    return isNoDate(when) ? QString() : locale.toString(when.date(), QLocale::ShortFormat);
}

QString formatDateTime(const QDateTime& when, const QLocale& locale)
{
    if (isNoDate(when))
        return {};
    return formatDateTime(when.date(), when.time(), locale);
}

QString formatDateTime(const QDate& date, const QTime& time, const QLocale& locale)
{
    if (noDay(date))
        return {};
    // The long time form without its time zone.
    const QString longFormat = locale.timeFormat(QLocale::LongFormat);
    QString timeFormat;
    bool quoted = false;
    // Letters inside single quotes are literal text, so only unquoted 't' (the time zone) is
    // dropped; the quotes themselves are kept, and trimming removes the blank left behind.
    for (const QChar c : longFormat) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            timeFormat += c;
    }
    timeFormat = timeFormat.trimmed();
    return locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(time, timeFormat);
}

}  // namespace vlm::app
