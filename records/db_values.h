#pragma once

// Values as the database stores them (see schema.sql): money as an exact count
// of ten-thousandths, dates as local ISO text, and the numbered errors that the
// record store raises towards its callers.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include <compare>

namespace vlm::app {

// Error numbers the record store raises (as vlm::NumberedError) where a value
// cannot be converted or an element is missing; the procedures that trap
// errors report them with these numbers.
namespace err {
constexpr long Overflow = 6;
constexpr long DivisionByZero = 11;
constexpr long TypeMismatch = 13;
constexpr long ObjectNotSet = 91;
constexpr long InvalidUseOfNull = 94;
constexpr long NoCurrentRecord = 3021;

[[noreturn]] void raise(long number, const QString& detail = {});
}  // namespace err

// A money amount with four decimals: a signed 64-bit count of ten-thousandths
// of the currency unit, exact in sums.  Stored in MONEY columns as that count.
class Money {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 tenThousandths) { return Money(tenThousandths); }
    // Rounds to the nearest ten-thousandth (halves away from zero); a value
    // outside the range is an overflow error.
    static Money fromDouble(double units);
    // Ordinary number text: optional sign, digits, optional '.' and decimals
    // (more than four are rounded), surrounding blanks allowed.  Anything else
    // sets *ok to false and gives zero.
    static Money fromText(const QString& text, bool* ok = nullptr);
    // A value read from a MONEY column or a sum over one: an INTEGER count is
    // taken as it is, a REAL (a product with a quantity) is rounded, NULL (an
    // empty sum) is 0.  Text is a type-mismatch error.
    static Money fromDb(const QVariant& value);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / kScale; }
    QVariant toDb() const { return QVariant(m_raw); }

    // The ordinary text form: no trailing zeros, '.' as separator ("12.5",
    // "0", "-3.0001").
    QString toString() const;
    // The display form of amounts in the views: the currency symbol followed by
    // the amount as " ###,##0.00" in `locale` (rounded to cents, halves away
    // from zero), e.g. "$ 1,234.50"; the other forms are in number_format.h.
    QString format(const QString& symbol, const QLocale& locale = QLocale()) const;

    // Multiplies and rounds to the nearest ten-thousandth; overflow is an error.
    Money operator*(double factor) const;
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

// Dates.  The zero date (30 December 1899, midnight) stands for "no date" and
// is stored as NULL; an invalid QDateTime counts as no date as well.
QDateTime zeroDate();
bool isNoDate(const QDateTime& when);
// The column value of a date: NULL for no date, else "yyyy-MM-dd HH:mm:ss" in
// local time (milliseconds dropped).
QVariant dateToDb(const QDateTime& when);
// A date without its time of day (midnight), as a column value.
QVariant dayToDb(const QDate& day);
// The date of a column value: zeroDate() for NULL or empty text; a text of
// another form is a type-mismatch error.
QDateTime dateFromDb(const QVariant& value);

// XML documents kept whole as text (a formula's or a log's CustomMix, a log's
// Results): the document's XML text, without added white space; an empty
// document is the empty text.
QVariant xmlToDb(const pugi::xml_document& doc);
// Loads a stored text into `doc`.  A text that is not XML (the empty text and
// NULL among them) leaves the document empty; it is no error.
void xmlFromDb(pugi::xml_document& doc, const QVariant& value);

}  // namespace vlm::app
