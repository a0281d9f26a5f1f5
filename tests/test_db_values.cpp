/*
 * Checks the conversions between program values and column values. Money is a signed 64-bit count
 * of ten-thousandths: it is read from text, columns and doubles, and written as text, column
 * values and display strings. Dates are stored as local ISO text, with null for no date, and XML
 * documents are stored as text. Each test runs inputs through a conversion and compares the raw
 * values, the text and the error numbers that errorNumber catches.
 */
#include "app_fakes.h"
#include "db_values.h"
#include "error_reporter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vlm;
using namespace vlm::app;

using test::errorNumber;

TEST(Money, TextIsReadExactlyAndWrittenInItsOrdinaryForm)
{
    struct Case {
        const char* text;
        bool ok;
        qint64 raw;
        const char* back;
    };
    // Raw values are ten-thousandths, so "12.5" is 125000. "0.00005" is half a unit and rounds
    // away from zero to 1. The largest text that is accepted is qint64 max divided by 10000, and
    // one unit more fails. Every failing case leaves raw at 0.
    const Case cases[] = {
        {"12.5", true, 125000, "12.5"},
        {" -3.0001 ", true, -30001, "-3.0001"},
        {"0.00005", true, 1, "0.0001"},  // fifth decimal rounds, halves away from zero
        {"-0.00005", true, -1, "-0.0001"},
        {"0.00004", true, 0, "0"},
        {".5", true, 5000, "0.5"},
        {"+7", true, 70000, "7"},
        {"922337203685477.5807", true, std::numeric_limits<qint64>::max(), "922337203685477.5807"},
        {"922337203685477.5808", false, 0, "0"},
        {"", false, 0, "0"},
        {"1,5", false, 0, "0"},
        {"12.5x", false, 0, "0"},
        {"-", false, 0, "0"},
    };
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected result, so a fromText that never sets it
        // fails the check.
        bool ok = !c.ok;
        const Money m = Money::fromText(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(m.raw(), c.raw) << c.text;
        EXPECT_EQ(m.toString(), QString::fromLatin1(c.back)) << c.text;
    }
}

TEST(Money, ArithmeticRoundsToTenThousandthsAndRefusesOverflow)
{
    // 1.25 per unit times 3 units, and a quantity that needs rounding.
    EXPECT_EQ((Money::fromRaw(12500) * 3.0).raw(), 37500);
    // 10000 times one third is 3333.33…, which rounds to 3333.
    EXPECT_EQ((Money::fromRaw(10000) * (1.0 / 3.0)).raw(), 3333);
    EXPECT_EQ((Money::fromRaw(-1) * 0.5).raw(), -1);  // half away from zero
    // 0.1 + 0.2 is a double just above 0.3, and it still rounds to 3000.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ((Money::fromRaw(5) + Money::fromRaw(7) - Money::fromRaw(2)).raw(), 10);

    const Money max = Money::fromRaw(std::numeric_limits<qint64>::max());
    // Multiplication, addition and a double that is too large all raise err::Overflow.
    EXPECT_EQ(errorNumber([&] { (void)(max * 2.0); }), err::Overflow);
    EXPECT_EQ(errorNumber([&] { (void)(max + Money::fromRaw(1)); }), err::Overflow);
    EXPECT_EQ(errorNumber([&] { (void)Money::fromDouble(1e300); }), err::Overflow);
}

TEST(Money, ColumnValuesAreCountsOfTenThousandths)
{
    EXPECT_EQ(Money::fromDb(QVariant(qint64(125000))).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(Money::fromDb(QVariant(37499.6)).raw(), 37500);  // a product with a quantity
    EXPECT_EQ(Money::fromDb(QVariant()).raw(), 0);             // the sum of no rows
    // Text in a money column is a type mismatch, even when it reads as a number.
    EXPECT_EQ(errorNumber([] { Money::fromDb(QVariant(QStringLiteral("12.5"))); }), err::TypeMismatch);
    EXPECT_EQ(Money::fromRaw(125000).toDb(), QVariant(qint64(125000)));
}

TEST(Money, DisplayFormIsSymbolThenGroupedCents)
{
    const QLocale c = QLocale::c();
    // The display form rounds to two decimals: 12345000 is 1234.5, which shows as "$ 1,234.50".
    // With no symbol, the leading space stays.
    EXPECT_EQ(Money::fromRaw(12345000).format(QStringLiteral("$"), c), QStringLiteral("$ 1,234.50"));
    EXPECT_EQ(Money::fromRaw(0).format(QString(), c), QStringLiteral(" 0.00"));
    EXPECT_EQ(Money::fromRaw(50).format(QStringLiteral("$"), c), QStringLiteral("$ 0.01"));  // half a cent rounds up
    // -49 is -0.0049, which rounds to zero cents and shows with no minus sign.
    EXPECT_EQ(Money::fromRaw(-49).format(QStringLiteral("$"), c), QStringLiteral("$ 0.00"));
    EXPECT_EQ(Money::fromRaw(-12345678901).format(QStringLiteral("$"), c), QStringLiteral("$ -1,234,567.89"));
    // The grouping and decimal marks come from the locale that is passed in.
    EXPECT_EQ(Money::fromRaw(12345000).format(QString::fromUtf8("€"), QLocale(QLocale::German, QLocale::Germany)),
              QString::fromUtf8("€ 1.234,50"));
}

TEST(Dates, LocalIsoTextWithNullForNoDate)
{
    const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 3, 456));
    // Milliseconds are dropped, so the round trip loses the 456 ms. A date on its own is stored as
    // midnight.
    EXPECT_EQ(dateToDb(when), QVariant(QStringLiteral("2024-03-09 07:05:03")));
    EXPECT_EQ(dateFromDb(dateToDb(when)), QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)));
    EXPECT_EQ(dayToDb(QDate(2024, 12, 31)), QVariant(QStringLiteral("2024-12-31 00:00:00")));

    // The zero date and an invalid QDateTime are both stored as null. Reading null or an empty
    // string gives back the zero date.
    EXPECT_TRUE(dateToDb(zeroDate()).isNull());
    EXPECT_TRUE(dateToDb(QDateTime()).isNull());
    EXPECT_EQ(dateFromDb(QVariant()), zeroDate());
    EXPECT_EQ(dateFromDb(QVariant(QString())), zeroDate());
    EXPECT_TRUE(isNoDate(dateFromDb(QVariant())));
    EXPECT_EQ(errorNumber([] { dateFromDb(QVariant(QStringLiteral("9.3.2024"))); }), err::TypeMismatch);
}

TEST(StoredXml, DocumentsAreKeptWholeAndBadTextLoadsEmpty)
{
    const QString mix =
        QString::fromUtf8("<CustomMix PreGrind=\"2\" FreeSpin=\"0\"><Mix LiftRPM=\"48\" MixRPM=\"600\" "
                          "MixTime=\"00:01:30\" Cycles=\"0\"/><Note>O'Neil &amp; Müller</Note></CustomMix>");
    pugi::xml_document doc;
    xmlFromDb(doc, mix);
    // The round trip gives back the same text, with attribute order, the escaped ampersand and
    // non-ASCII letters kept.
    EXPECT_EQ(xmlToDb(doc), QVariant(mix));

    // Unbalanced tags, plain text, an empty string and null each load as a document with no
    // element. Such a document is stored as an empty string, not as null.
    for (const QVariant& stored : {QVariant(QStringLiteral("<CustomMix><Mix></CustomMix>")),
                                   QVariant(QStringLiteral("not xml")), QVariant(QString()), QVariant()}) {
        xmlFromDb(doc, stored);
        EXPECT_FALSE(doc.document_element()) << stored.toString().toStdString();
        EXPECT_EQ(xmlToDb(doc), QVariant(QString()));
        EXPECT_FALSE(xmlToDb(doc).isNull());
    }
}
