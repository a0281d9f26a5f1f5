#pragma once

// Code 128 bar codes: the bars of a text spread over a box, so that a
// scanner reads the text exactly as it is, in capitals and small letters.
// The symbol (start, the characters, the check character and stop) is
// encoded by libzint, which switches to the code set for pairs of digits
// where that makes it shorter.  The bars keep a quiet zone of ten modules
// on both sides, inside the box, since a label's edge may come close to it.
//
// Only printable ASCII is carried (letters without accents, digits, blanks
// and the signs of the keyboard): Code 128 reaches the other characters
// only through shifts that scanners read in different ways, and a tab or a
// line break would reach the program a scanner types into as a key.  A
// module is never narrower than kNarrowestBar: a text whose bars would be
// narrower does not fit its box.  A text that is refused (code128Refusal)
// has no bars at all, and neither has an empty text: start and stop alone
// would read as a code.

#include "report_page.h"

#include <QString>

#include <vector>

namespace vlm::reports {

// The narrowest bar or space, in twips: a hundredth of an inch, three dots
// of a 300 dpi printer, which the common scanners read.
constexpr double kNarrowestBar = 1440.0 / 100;
// The light margin on each side of the bars, in modules.
constexpr int kQuietZone = 10;

// What keeps a text from being drawn as bars in a box of a width.
struct BarcodeRefusal {
    enum Kind { None, Character, TooLong };
    Kind kind = None;
    // The first character of the text that the code does not carry.
    char32_t character = 0;

    explicit operator bool() const { return kind != None; }
};

// Whether `text` can be drawn as bars `width` twips wide, quiet zones
// included; an empty text can (it has no bars).
BarcodeRefusal code128Refusal(const QString& text, int width);

// The bars of `text` across `box`, full height; none for an empty or a
// refused text.
std::vector<TwipsRect> code128Bars(const QString& text, const TwipsRect& box);

}  // namespace vlm::reports
