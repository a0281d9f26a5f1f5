/*
 * Checks the text forms of money, plain numbers, the system currency and dates against fixed US
 * English and German locales. Each table row pairs one input with the exact string expected, so
 * the cases read as a specification. The money helper builds each amount from decimal text and
 * fails the running test if that text is rejected.
 */
#include "number_format.h"

#include "fakes.h"

#include <gtest/gtest.h>

using namespace vlm::app;

namespace {

// Fixed locales are used instead of the machine's, so "1,234.50" and "1.234,50" are expected on
// any system.
const QLocale kUSFormat(QLocale::English, QLocale::UnitedStates);
const QLocale kGermanFormat(QLocale::German, QLocale::Germany);

// A text that fromText rejects fails the current test with that text in the message, but the
// returned Money is still used by the caller.
Money money(const char* text)
{
    bool ok = false;
    const Money m = Money::fromText(QString::fromLatin1(text), &ok);
    EXPECT_TRUE(ok) << text;
    return m;
}

}  // namespace

// The symbol is set before the formatted number as text: whatever it holds,
// the number stays the same.
TEST(NumberFormat, MoneyIsTheFormattedNumberWithTheSymbolBeforeIt)
{
    // Views puts a space after the symbol, Grouped adds the locale's group separators and Plain
    // has none. Symbols such as "0", "#,##" and a quote with a backslash would change the digits
    // if read as pattern characters; the expected strings show they are copied as they stand.
    const struct {
        const char* amount;
        const char* symbol;
        MoneyPattern pattern;
        const char* shown;
    } cases[] = {
        {"1234.5", "$", MoneyPattern::Views, "$ 1,234.50"},
        {"1234.5", "$", MoneyPattern::Grouped, "$1,234.50"},
        {"1234.5", "$", MoneyPattern::Plain, "$1234.50"},
        {"1234.5", "€", MoneyPattern::Grouped, "€1,234.50"},
        {"1234.5", "Fr.", MoneyPattern::Grouped, "Fr.1,234.50"},
        {"1234.5", "0", MoneyPattern::Grouped, "01,234.50"},
        {"1234.5", "0", MoneyPattern::Plain, "01234.50"},
        {"1234.5", "#,##", MoneyPattern::Views, "#,## 1,234.50"},
        {"1234.5", "\"\\", MoneyPattern::Grouped, "\"\\1,234.50"},
        {"1234.5", "", MoneyPattern::Grouped, "1,234.50"},
        {"12", "$", MoneyPattern::Views, "$ 12.00"},
        {"0", "$", MoneyPattern::Grouped, "$0.00"},
        {"0.005", "$", MoneyPattern::Grouped, "$0.01"},  // halves away from zero
        {"0.0049", "$", MoneyPattern::Grouped, "$0.00"},
        {"-0.004", "$", MoneyPattern::Grouped, "$0.00"},  // no minus sign on zero
        {"-1234567.891", "$", MoneyPattern::Grouped, "$-1,234,567.89"},
        {"1234567.891", "$", MoneyPattern::Plain, "$1234567.89"},
        {"999.995", "$", MoneyPattern::Grouped, "$1,000.00"},
    };
    // The amount and symbol are streamed into the failure message so a failing row can be found.
    // Rounding to two decimals carries through groups: 999.995 becomes 1,000.00 and gains a
    // separator.
    for (const auto& c : cases) {
        EXPECT_EQ(formatMoney(money(c.amount), QString::fromUtf8(c.symbol), c.pattern, kUSFormat),
                  QString::fromUtf8(c.shown))
            << c.amount << " " << c.symbol;
    }
    // The separators are the locale's.
    EXPECT_EQ(formatMoney(money("1234.5"), QStringLiteral("€"), MoneyPattern::Grouped, kGermanFormat),
              QStringLiteral("€1.234,50"));
    // The views' form is the one Money::format gives.
    EXPECT_EQ(money("98765.4321").format(QStringLiteral("$"), kUSFormat),
              formatMoney(money("98765.4321"), QStringLiteral("$"), MoneyPattern::Views, kUSFormat));
}

// Plain2 and Plain3 fix two or three decimals without separators, and Grouped2 adds the locale's
// separators; -0.001 rounds to zero and is shown without a minus sign.
TEST(NumberFormat, NumberPatterns)
{
    const struct {
        double value;
        NumberPattern pattern;
        const char* shown;
    } cases[] = {
        {250, NumberPattern::Plain2, "250.00"},
        {0.5, NumberPattern::Plain2, "0.50"},
        {12.5, NumberPattern::Plain3, "12.500"},
        {0.0004, NumberPattern::Plain3, "0.000"},
        {2.0005, NumberPattern::Plain3, "2.001"},
        {1234567.125, NumberPattern::Plain3, "1234567.125"},
        {1234567.125, NumberPattern::Grouped2, "1,234,567.13"},
        {-3.25, NumberPattern::Plain2, "-3.25"},
        {-0.001, NumberPattern::Plain2, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.pattern, kUSFormat), QString::fromLatin1(c.shown)) << c.value;
    EXPECT_EQ(formatNumber(1234.5, NumberPattern::Grouped2, kGermanFormat), QStringLiteral("1.234,50"));
    // The Money overload rounds too: 0.125 becomes 0.13, half away from zero.
    EXPECT_EQ(formatNumber(money("0.125"), NumberPattern::Plain2, kUSFormat), QStringLiteral("0.13"));
}

TEST(NumberFormat, SystemCurrencyAndDates)
{
    // The third argument, 2 here, gives two decimals, so 0.125 shows as $0.13.
    EXPECT_EQ(formatSystemCurrency(money("1234.5"), kUSFormat), QStringLiteral("$1,234.50"));
    EXPECT_EQ(formatSystemCurrency(money("0.125"), kUSFormat, 2), QStringLiteral("$0.13"));
    // The locale decides where the symbol goes: before the number for US, after it with a no-break
    // space (U+00A0) for German.
    EXPECT_EQ(formatSystemCurrency(money("1234.5"), kGermanFormat), QStringLiteral("1.234,50\u00a0€"));

    // Short dates have two-digit years: month/day without leading zeros for US, day.month with
    // leading zeros for German.
    EXPECT_EQ(formatShortDate(QDate(2024, 3, 7), kUSFormat), QStringLiteral("3/7/24"));
    EXPECT_EQ(formatShortDate(QDate(2024, 3, 7), kGermanFormat), QStringLiteral("07.03.24"));
    // zeroDate() gives an empty string from both the short-date and the date-time form.
    EXPECT_EQ(formatShortDate(zeroDate(), kUSFormat), QString());
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)), kUSFormat),
              QStringLiteral("3/7/24 2:05:09 PM"));
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)), kGermanFormat),
              QStringLiteral("07.03.24 14:05:09"));
    EXPECT_EQ(formatDateTime(zeroDate(), kUSFormat), QString());
}
