#pragma once

// Numbers as the user types them (costs, AWP, prices, quantities), read one
// way in every box, grid and input box.  A number is written as the user's
// locale writes it: its decimal separator, and in the whole part its group
// separator between groups of three digits.  A text that the locale does not
// read as one number is refused, never guessed at: "1,5" where the decimal
// separator is "." is not 15, and "1.5" where it is "," is not 15 either.

#include "db_values.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace vlm::app {

class AppContext;

enum class NumberProblem {
    None,
    Empty,       // nothing typed
    NotANumber,  // not one number as the locale writes numbers
    Negative,    // below zero where that makes no sense (a cost, a quantity)
    OutOfRange,  // not a whole number in its range, or too large to keep
    TooPrecise,  // money with more decimals than are kept (four)
};

// The typed text as an ordinary number text: an optional "-", digits and an
// optional "." with decimals ("-1234.5").  Blanks around it are allowed.
// Nothing for an empty text and for one that is not a number in `locale`.
std::optional<QString> plainNumber(const QString& typed, const QLocale& locale = QLocale());

// An amount of money (cost, AWP, price): not negative, kept exactly to four
// decimals; a fifth decimal that is not 0 is TooPrecise, never rounded away.
// An empty text is Empty and leaves *amount as it is.
NumberProblem readAmount(const QString& typed, Money* amount, const QLocale& locale = QLocale());
// A quantity of a chemical or a prescription: not negative.
NumberProblem readQuantity(const QString& typed, double* quantity, const QLocale& locale = QLocale());
// A whole number from `lowest` to `highest` ("12.0" counts as 12).
NumberProblem readWholeNumber(const QString& typed, int lowest, int highest, int* value,
                              const QLocale& locale = QLocale());

// A number as the user edits it again: in `locale`, without group
// separators, with every decimal it has ("0.125", not "0.13").
QString editableNumber(double value, const QLocale& locale = QLocale());

// What to tell the user about a number that was refused: the field, what
// was typed and what is wrong with it, translated.  OutOfRange is told as
// "too large"; a field with a range of its own says so itself.
QString numberRefusal(const AppContext& ctx, const QString& field, const QString& typed, NumberProblem problem,
                      const QLocale& locale = QLocale());

}  // namespace vlm::app
