#pragma once

// Code 39 bar codes: the bars of a text (between the start and stop
// characters) spread over a box, three modules to a wide element.  Letters
// are taken as capitals; characters the code does not hold (anything but
// capitals, digits and "-. $/+%") are left out.  A text with nothing to
// encode (an empty lot) has no bars at all: start and stop alone would read
// as a code.

#include "report_page.h"

#include <vector>

namespace vlm::reports {

std::vector<TwipsRect> code39Bars(const QString& text, const TwipsRect& box);

}  // namespace vlm::reports
