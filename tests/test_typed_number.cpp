// Numbers as the user types them, read in the user's locale: what a text
// reads as in English (United States) and in German (Germany), and what is
// refused instead of guessed at.
#include "app_fakes.h"
#include "typed_number.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::app;

namespace {

const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);
const QLocale kFR(QLocale::French, QLocale::France);

struct PlainCase {
    const QLocale* locale;
    const char* typed;
    const char* plain;  // null: not a number
};

}  // namespace

TEST(TypedNumber, ReadsTheLocalesSeparatorsAndRefusesWhatItDoesNotWrite)
{
    // Each row holds the locale, the typed text and the expected plain form. That form has a dot
    // for decimals, no groups and no plus sign, and gets a leading zero where needed (".5" gives
    // "0.5", "2." gives "2"). Null means the text is refused.
    const PlainCase cases[] = {
        {&kUS, "1.5", "1.5"},
        {&kUS, "1,5", nullptr},  // not 15
        {&kUS, "12,50", nullptr},
        {&kUS, "1,2345", nullptr},
        {&kUS, "1,500", "1500"},
        {&kUS, "1,234,567.89", "1234567.89"},
        {&kUS, "1234.5", "1234.5"},
        {&kUS, "  12  ", "12"},
        {&kUS, "-5", "-5"},
        {&kUS, "+5", "5"},
        {&kUS, ".5", "0.5"},
        {&kUS, "2.", "2"},
        {&kUS, "1.2.3", nullptr},
        {&kUS, "1,234.5,0", nullptr},
        {&kUS, ",500", nullptr},
        {&kUS, "1,,500", nullptr},
        {&kUS, "1234,567", nullptr},
        {&kUS, "1 500", nullptr},
        {&kUS, "1e3", nullptr},
        {&kUS, "12abc", nullptr},
        {&kUS, "-", nullptr},
        {&kUS, ".", nullptr},
        {&kUS, "", nullptr},
        {&kDE, "1,5", "1.5"},
        {&kDE, "1.5", nullptr},  // not 15
        {&kDE, "1.500", "1500"},
        {&kDE, "1.234,50", "1234.50"},
        {&kDE, "1234,5", "1234.5"},
        {&kDE, "1,234.50", nullptr},
        {&kDE, "-0,25", "-0.25"},
        {&kFR, "1 234,5", "1234.5"},  // a plain blank where the locale groups with a narrow one
        {&kFR, "1\u202f234,5", "1234.5"},
        {&kFR, "12 34", nullptr},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.locale->name().toStdString() + " \"" + c.typed + '"');
        const std::optional<QString> plain = plainNumber(QString::fromUtf8(c.typed), *c.locale);
        if (c.plain) {
            ASSERT_TRUE(plain.has_value());
            EXPECT_EQ(*plain, QLatin1String(c.plain));
        } else {
            // The message is only built when the expectation fails, which is when the optional
            // holds a value.
            EXPECT_FALSE(plain.has_value()) << plain->toStdString();
        }
    }
}

TEST(TypedNumber, AmountsQuantitiesAndWholeNumbersSayWhatIsWrong)
{
    // raw counts ten thousandths of a unit: 1.5 is 15000 and 32767 is 327670000. So money keeps
    // four decimals.
    struct Case {
        const QLocale* locale;
        const char* typed;
        NumberProblem amount;  // as a cost
        qint64 raw;            // when taken
        NumberProblem whole;   // as a formula's quantity, 1 to 32767
    };
    // "2.345600" passes because trailing zeros do not count as decimals. "-2.34567" reports
    // TooPrecise before Negative. A fraction such as 1.5, or a zero, is OutOfRange as a whole
    // number rather than NotANumber.
    const Case cases[] = {
        {&kUS, "1.5", NumberProblem::None, 15000, NumberProblem::OutOfRange},
        {&kDE, "1,5", NumberProblem::None, 15000, NumberProblem::OutOfRange},
        {&kUS, "1,5", NumberProblem::NotANumber, 0, NumberProblem::NotANumber},
        {&kDE, "1.5", NumberProblem::NotANumber, 0, NumberProblem::NotANumber},
        {&kUS, "2.34567", NumberProblem::TooPrecise, 0, NumberProblem::OutOfRange},
        {&kUS, "0.00005", NumberProblem::TooPrecise, 0, NumberProblem::OutOfRange},
        {&kDE, "2,3456", NumberProblem::None, 23456, NumberProblem::OutOfRange},
        {&kUS, "2.345600", NumberProblem::None, 23456, NumberProblem::OutOfRange},
        {&kUS, "-2.34567", NumberProblem::TooPrecise, 0, NumberProblem::OutOfRange},
        {&kUS, "-5", NumberProblem::Negative, 0, NumberProblem::OutOfRange},
        {&kUS, "32768", NumberProblem::None, 327680000, NumberProblem::OutOfRange},
        {&kUS, "32767", NumberProblem::None, 327670000, NumberProblem::None},
        {&kDE, "12,0", NumberProblem::None, 120000, NumberProblem::None},
        {&kDE, "1.000", NumberProblem::None, 10000000, NumberProblem::None},
        {&kUS, "0", NumberProblem::None, 0, NumberProblem::OutOfRange},
        {&kUS, "99999999999999999999", NumberProblem::OutOfRange, 0, NumberProblem::OutOfRange},
        {&kUS, "  ", NumberProblem::Empty, 0, NumberProblem::Empty},
        {&kUS, "two", NumberProblem::NotANumber, 0, NumberProblem::NotANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale->name().toStdString() + " \"" + c.typed + '"');
        const QString typed = QString::fromUtf8(c.typed);
        // The amount is seeded with raw -1 so the next check can tell whether a refused read wrote
        // to it.
        Money amount = Money::fromRaw(-1);
        EXPECT_EQ(readAmount(typed, &amount, *c.locale), c.amount);
        EXPECT_EQ(amount.raw(), c.amount == NumberProblem::None ? c.raw : -1);  // untouched when refused

        double quantity = -1;
        const NumberProblem asQuantity = readQuantity(typed, &quantity, *c.locale);
        // A quantity is not too large where money is, and keeps any
        // decimals: only money stops at four.
        NumberProblem asQuantityExpected = c.amount;
        // Examples: the twenty-nine-digit text is OutOfRange as money but a valid quantity.
        // "-2.34567" is TooPrecise as money but Negative as a quantity, and "0.00005" is simply
        // accepted.
        if (c.amount == NumberProblem::OutOfRange)
            asQuantityExpected = NumberProblem::None;
        else if (c.amount == NumberProblem::TooPrecise)
            asQuantityExpected = typed.startsWith(QLatin1Char('-')) ? NumberProblem::Negative : NumberProblem::None;
        EXPECT_EQ(asQuantity, asQuantityExpected);
        if (asQuantity == NumberProblem::None) {
            // A taken quantity must equal the double of the plain form, so quantity and
            // plainNumber read text the same way.
            EXPECT_DOUBLE_EQ(quantity, plainNumber(typed, *c.locale)->toDouble());
        }

        int whole = -1;
        EXPECT_EQ(readWholeNumber(typed, 1, 32767, &whole, *c.locale), c.whole);
        if (c.whole == NumberProblem::None) {
            // The whole number is raw divided by 10000. For example, German "1.000" gives raw
            // 10000000, which is 1000.
            EXPECT_EQ(whole, c.raw / 10000);
        }
    }
}

// editableNumber writes the locale's decimal sign, every decimal and no group separators. So
// plainNumber reads it back to the same double exactly, not just near it, in all three locales.
TEST(TypedNumber, ANumberIsEditedAgainWithEveryDecimalAndNoGroups)
{
    EXPECT_EQ(editableNumber(0.125, kUS), QStringLiteral("0.125"));
    EXPECT_EQ(editableNumber(1234.5, kUS), QStringLiteral("1234.5"));
    EXPECT_EQ(editableNumber(1234.5, kDE), QStringLiteral("1234,5"));
    EXPECT_EQ(editableNumber(12, kDE), QStringLiteral("12"));
    for (const QLocale* locale : {&kUS, &kDE, &kFR}) {
        for (double value : {0.0, 0.1, 1.2345, 30.0, 1234567.891}) {
            const std::optional<QString> back = plainNumber(editableNumber(value, *locale), *locale);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->toDouble(), value);
        }
    }
}

TEST(TypedNumber, TheRefusalNamesTheFieldWhatWasTypedAndWhatIsWrong)
{
    test::AppFixture f;
    // The refusal gives the field name, a colon, the typed text trimmed and quoted (" 1,5 "
    // becomes "1,5"), a newline and the reason. For NotANumber the reason includes a sample
    // written with the locale's own separators.
    EXPECT_EQ(numberRefusal(f.ctx, QStringLiteral("Cost per Unit"), QStringLiteral(" 1,5 "), NumberProblem::NotANumber,
                            kUS),
              QStringLiteral("Cost per Unit: \"1,5\"\nThis is not a number as numbers are written here, for example: "
                             "1,234.50"));
    EXPECT_EQ(numberRefusal(f.ctx, QStringLiteral("Preis"), QStringLiteral("1.5"), NumberProblem::NotANumber, kDE),
              QStringLiteral("Preis: \"1.5\"\nThis is not a number as numbers are written here, for example: "
                             "1.234,50"));
    EXPECT_EQ(numberRefusal(f.ctx, QStringLiteral("AWP"), QStringLiteral("-2"), NumberProblem::Negative, kUS),
              QStringLiteral("AWP: \"-2\"\nThis cannot be less than 0."));
    // TooPrecise names the four-decimal limit that readAmount applies to money.
    EXPECT_EQ(numberRefusal(f.ctx, QStringLiteral("Price"), QStringLiteral("12.34567"), NumberProblem::TooPrecise, kUS),
              QStringLiteral("Price: \"12.34567\"\nAmounts are kept to four decimals at most."));
}
