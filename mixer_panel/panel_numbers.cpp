/*
 * Reads numbers out of document text in two ways. leadingNumber scans a prefix by hand and never
 * fails, giving 0 for anything it cannot read. wholeNumber and wholeKey require the whole trimmed
 * text to be a number and throw otherwise; they share roundedNumber for rounding and range checks.
 * zeroPadded turns a number back into text.
 */
#include "panel_numbers.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vlm::ctl {

namespace {

// Only these four count as blanks, so a text starting with a non-breaking space reads as 0.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text.at(i)))
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text.at(i))) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text.at(i))) {
            ++i;
            ++digits;
        }
    }
    // A sign or point without any digit, such as "-" or ".", is no number.
    if (digits == 0)
        return 0.0;
    qsizetype end = i;
    // An exponent counts only when digits follow it.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        if (j < n && isDigit(text.at(j))) {
            while (j < n && isDigit(text.at(j)))
                ++j;
            // For "12e" or "12e+" the end stays after "12", so both read as 12; "12e3" reads as
            // 12000.
            end = j;
        }
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    // A prefix too large for a double gives 0 rather than infinity.
    return ok && std::isfinite(value) ? value : 0.0;
}

namespace {

// Numeric text rounded half to even, within -limit to limit - 1.
double roundedNumber(const QString& text, const char* what, double limit)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // toDouble also takes "inf" and "nan"; neither is a number here.
    if (trimmed.isEmpty() || !ok || !std::isfinite(value))
        throw std::invalid_argument(std::string(what) + " is not a number: \"" + text.toStdString() + "\"");
    const double rounded = std::nearbyint(value);
    // With limit 32768 the range is -32768 to 32767. "32767.4" rounds into range, but "32767.5"
    // rounds to 32768 and throws.
    if (rounded < -limit || rounded > limit - 1.0)
        throw std::invalid_argument(std::string(what) + " is out of range: " + text.toStdString());
    return rounded;
}

}  // namespace

int wholeNumber(const QString& text, const char* what)
{
    return static_cast<int>(roundedNumber(text, what, 32768.0));
}

qint64 wholeKey(const QString& text, const char* what)
{
    // 2^53 keeps every accepted key exact in the double before the cast to qint64.
    return static_cast<qint64>(roundedNumber(text, what, 9007199254740992.0));
}

QString zeroPadded(double value, int digits)
{
    const double whole = std::round(value);
    const QString magnitude = QString::number(std::fabs(whole), 'f', 0).rightJustified(digits, QLatin1Char('0'));
    // The sign goes before the zeros: -42 with 4 digits gives "-0042". std::round moves halves
    // away from zero, so 2.5 gives "3", unlike wholeNumber.
    return whole < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

}  // namespace vlm::ctl
