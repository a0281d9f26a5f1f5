#pragma once

#include <QString>

namespace vlm::ctl {

// The number a text begins with, the way the panel reads numbers out of
// documents: leading blanks skipped, then an optional sign, digits, a
// decimal point with more digits and an exponent.  0 when the text does not
// begin with a number ("12 ml" is 12, "ml" is 0).
double leadingNumber(const QString& text);

// A whole number from numeric text: blanks around it are allowed and a
// fraction is rounded half to even ("2.5" is 2, "3.5" is 4).  Text that is
// not a number, or a value outside -32768 to 32767, throws
// std::invalid_argument naming `what`.
int wholeNumber(const QString& text, const char* what);

// The same for a record key: any whole number a double holds exactly
// (up to 2^53 either side).
qint64 wholeKey(const QString& text, const char* what);

// A number as text with at least `digits` digits (leading zeros), rounded to
// a whole number: 1234 with 6 digits is "001234".
QString zeroPadded(double value, int digits);

}  // namespace vlm::ctl
