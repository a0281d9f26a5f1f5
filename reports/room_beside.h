#pragma once

// The room beside a box: a one-line text that does not fit its box at its
// design size may use the free room on its line up to the texts of its
// neighbours before it is drawn smaller (text_fit.h).  It keeps kTextGap
// (text_fit.h) from them, so that neighbouring texts never run together.
// Neighbours that both need more room share what is free between the texts
// around them, each drawn smaller by the same share where that is still too little;
// amounts (texts never cut) share only with amounts, and where an amount and
// another text need room, the one on the left takes what is free first.  A
// side without a neighbouring text ends at the edge of the box.  Where the
// texts after the room are left-aligned (a caption and its value), they move
// right together into what the last one leaves free of its box before the
// texts that need room are drawn smaller.
//
// The box of such a text grows (or moves) to where the text is drawn; its
// spreadsheet column stays that of its own box (TextItem::sheetLeft).

#include "report_page.h"

#include <vector>

namespace vlm::reports {

// `texts` are the text items one section laid out; `mayWiden[i]` says
// whether texts[i] may use the room beside its box.
void useRoomBeside(const std::vector<TextItem*>& texts, const std::vector<bool>& mayWiden);

}  // namespace vlm::reports
