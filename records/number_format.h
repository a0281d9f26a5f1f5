#pragma once

// How numbers, money and dates are shown to the user, in windows and on
// reports alike.  Money is always the number formatted with its pattern and
// then the currency symbol set before it as text: a symbol such as "Fr.",
// "0" or "#" is never read as part of the pattern.

#include "db_values.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vlm::app {

// Number patterns.  Separators and the minus sign are the locale's; values
// are rounded half away from zero.
enum class NumberPattern {
    Grouped2,  // "###,##0.00": thousands grouped, two decimals
    Plain2,    // "0.00" and "#0.00": at least one integer digit, two decimals, no grouping
    Plain3,    // "#0.000": at least one integer digit, three decimals, no grouping
};
QString formatNumber(double value, NumberPattern pattern, const QLocale& locale = QLocale());
// Exact for money: rounds the ten-thousandths, not a binary fraction.
QString formatNumber(Money amount, NumberPattern pattern, const QLocale& locale = QLocale());

// The money forms with the DefCurrency setting as `symbol`.
enum class MoneyPattern {
    Views,    // symbol, a blank, "###,##0.00": "$ 1,234.50" (views, chemical list, prices)
    Grouped,  // symbol, "###,##0.00":           "$1,234.50"  (log sheet, log labels, log report rows)
    Plain,    // symbol, "0.00":                 "$1234.50"   (totals of the log and prescription reports)
};
QString formatMoney(Money amount, const QString& symbol, MoneyPattern pattern, const QLocale& locale = QLocale());

// The locale's own currency format: its symbol and its placement, and the
// currency's number of decimals unless `decimals` is given.
QString formatSystemCurrency(Money amount, const QLocale& locale = QLocale(), int decimals = -1);

// A date in the locale's short date form; the empty text for no date (see
// isNoDate).
QString formatShortDate(const QDate& date, const QLocale& locale = QLocale());
QString formatShortDate(const QDateTime& when, const QLocale& locale = QLocale());
// A date and time as the system writes it by default: the short date, a
// blank, the time with seconds.  The empty text for no date.
QString formatDateTime(const QDateTime& when, const QLocale& locale = QLocale());
// The same for a date and a time of day as they were stored (no time zone
// applied); the empty text for no date.
QString formatDateTime(const QDate& date, const QTime& time, const QLocale& locale = QLocale());

}  // namespace vlm::app
