/*
 * Turns typed number text into plain "-digits.digits" text with plainNumber, using the locale's
 * signs, group separator and decimal point. readAmount, readQuantity and readWholeNumber then
 * check that plain text for their kind of value and report a NumberProblem. plainOf is their
 * shared first step and keeps empty input apart from text that is not a number. editableNumber
 * goes the other way for editing again, and numberRefusal turns a problem into a message.
 */
#include "typed_number.h"

#include "app_context.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace vlm::app {

namespace {

// The decimals an amount of money keeps.
constexpr qsizetype kMoneyDecimals = 4;

bool isDigit(QChar c)
{
    // Only ASCII digits count, not the digits of other scripts that QChar::isDigit accepts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The length of the locale's group separator at `i` of `text`, 0 when there
// is none.  Where the locale groups with a blank any blank will do (a user
// types the plain one), and where it groups with an apostrophe either one.
qsizetype groupAt(QStringView text, qsizetype i, const QString& group)
{
    // The exact separator is tried first, so a separator of several characters is matched whole.
    if (!group.isEmpty() && text.mid(i).startsWith(group))
        return group.size();
    const QChar c = text[i];
    if (group.size() == 1 && group[0].isSpace() && c.isSpace())
        return 1;
    const bool apostrophes = group == QStringLiteral("\u2019") || group == QStringLiteral("'");
    if (apostrophes && (c == QLatin1Char('\'') || c == QChar(0x2019)))
        return 1;
    return 0;
}

}  // namespace

std::optional<QString> plainNumber(const QString& typed, const QLocale& locale)
{
    const QString trimmed = typed.trimmed();
    const QStringView t(trimmed);
    if (t.isEmpty())
        return std::nullopt;
    QString out;
    qsizetype i = 0;
    // Both the ASCII signs and the locale's own signs are accepted. A plus sign is dropped from
    // the output.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(locale.negativeSign())) {
        out += QLatin1Char('-');
        i += t.startsWith(QLatin1Char('-')) ? 1 : locale.negativeSign().size();
    } else if (t.startsWith(QLatin1Char('+')) || t.startsWith(locale.positiveSign())) {
        i += t.startsWith(QLatin1Char('+')) ? 1 : locale.positiveSign().size();
    }

    // The whole part, in groups when it has group separators: the first of
    // one to three digits, every further one of three.
    const QString group = locale.groupSeparator();
    // Each entry counts the digits between separators. "12,345,678" gives {2,3,3} and is accepted,
    // "1,23" gives {1,2} and is refused, and "1," gives {1,0} and is refused. "1234" gives {4}: a
    // single group is not checked.
    QList<int> groups{0};
    while (i < t.size()) {
        if (isDigit(t[i])) {
            out += t[i++];
            ++groups.last();
        } else if (const qsizetype n = groupAt(t, i, group)) {
            groups.append(0);
            i += n;
        } else {
            break;
        }
    }
    int wholeDigits = 0;
    for (int g : groups)
        wholeDigits += g;
    if (groups.size() > 1) {
        if (groups.first() < 1 || groups.first() > 3)
            return std::nullopt;
        for (qsizetype g = 1; g < groups.size(); ++g) {
            if (groups[g] != 3)
                return std::nullopt;
        }
    }

    QString fraction;
    const QString point = locale.decimalPoint();
    // The decimal point must follow the whole part directly. Digits after it are collected until
    // the first non-digit.
    if (i < t.size() && t.mid(i).startsWith(point)) {
        for (i += point.size(); i < t.size() && isDigit(t[i]); ++i)
            fraction += t[i];
    }
    // Leftover text, such as a second point or a letter, refuses the number. So do "-" and a bare
    // point. ".5" becomes "0.5".
    if (i != t.size() || (wholeDigits == 0 && fraction.isEmpty()))
        return std::nullopt;
    if (wholeDigits == 0)
        out += QLatin1Char('0');
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

namespace {

// The plain text of what was typed into *plain, or why there is none.
NumberProblem plainOf(const QString& typed, const QLocale& locale, QString* plain)
{
    // An empty text is reported as Empty before plainNumber runs, which would otherwise refuse it
    // as NotANumber.
    if (typed.trimmed().isEmpty())
        return NumberProblem::Empty;
    const std::optional<QString> number = plainNumber(typed, locale);
    if (!number)
        return NumberProblem::NotANumber;
    *plain = *number;
    return NumberProblem::None;
}

}  // namespace

NumberProblem readAmount(const QString& typed, Money* amount, const QLocale& locale)
{
    QString plain;
    if (const NumberProblem problem = plainOf(typed, locale, &plain); problem != NumberProblem::None)
        return problem;
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        // Decimals past the fourth may only be zeros. "1.23450" leaves "0" and is accepted, while
        // "1.234501" leaves "01" and is TooPrecise.
        const QStringView beyond = QStringView(plain).mid(point + 1 + kMoneyDecimals);
        if (std::any_of(beyond.begin(), beyond.end(), [](QChar c) { return c != QLatin1Char('0'); }))
            return NumberProblem::TooPrecise;
    }
    bool ok = false;
    const Money value = Money::fromText(plain, &ok);
    if (!ok)
        return NumberProblem::OutOfRange;
    if (value < Money())
        return NumberProblem::Negative;
    *amount = value;
    return NumberProblem::None;
}

NumberProblem readQuantity(const QString& typed, double* quantity, const QLocale& locale)
{
    QString plain;
    if (const NumberProblem problem = plainOf(typed, locale, &plain); problem != NumberProblem::None)
        return problem;
    const double value = plain.toDouble();
    if (!std::isfinite(value))
        return NumberProblem::OutOfRange;
    if (value < 0)
        return NumberProblem::Negative;
    *quantity = value == 0 ? 0.0 : value;  // no "-0"
    return NumberProblem::None;
}

NumberProblem readWholeNumber(const QString& typed, int lowest, int highest, int* value, const QLocale& locale)
{
    QString plain;
    if (const NumberProblem problem = plainOf(typed, locale, &plain); problem != NumberProblem::None)
        return problem;
    const double number = plain.toDouble();
    // "12.0" passes as 12, while "12.5" and values outside lowest..highest are OutOfRange.
    if (!std::isfinite(number) || number != std::trunc(number) || number < lowest || number > highest)
        return NumberProblem::OutOfRange;
    *value = int(number);
    return NumberProblem::None;
}

QString editableNumber(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // FloatingPointShortest writes the fewest digits that read back as the same double.
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString numberRefusal(const AppContext& ctx, const QString& field, const QString& typed, NumberProblem problem,
                      const QLocale& locale)
{
    QString what;
    switch (problem) {
    case NumberProblem::None: return {};
    case NumberProblem::Empty: what = ctx.T(QStringLiteral("Please enter a number.")); break;
    case NumberProblem::NotANumber:
        what = ctx.T(QStringLiteral("This is not a number as numbers are written here, for example:"))
               + QLatin1Char(' ') + locale.toString(1234.5, 'f', 2);
        break;
    case NumberProblem::Negative: what = ctx.T(QStringLiteral("This cannot be less than 0.")); break;
    case NumberProblem::OutOfRange: what = ctx.T(QStringLiteral("This number is too large.")); break;
    case NumberProblem::TooPrecise: what = ctx.T(QStringLiteral("Amounts are kept to four decimals at most.")); break;
    }
    // The message is the field, then the trimmed text in quotes, then a line break and the reason.
    return field + QStringLiteral(": \"") + typed.trimmed() + QStringLiteral("\"\n") + what;
}

}  // namespace vlm::app
