#pragma once

#include "control_state.h"
#include "results_doc.h"

namespace vlm::ctl {

// The mixer's 65-byte program for a CustomMix document (its root element
// CustomMix).  Byte 0 is PreGrind * 16 + FreeSpin, each the leading number
// of its attribute rounded to a whole number and 0 to 15.  Every child node
// of CustomMix, whatever its name, is one step, in document order: lift
// speed code LiftRPM / 24 and mix speed code MixRPM / 12 (rounded half to
// even), the mix-time code of MixTime (0 for a text not in the table) and
// Cycles.  LiftRPM, MixRPM and Cycles must be numeric text (a fraction is
// rounded half to even).  Throws std::invalid_argument, and no program is
// made, for a missing CustomMix element, more than 16 steps, text that is
// not a number, or a value that does not fit its byte.
Bytes formatMixProgram(const XmlDoc& mix, const ControlState& state);

}  // namespace vlm::ctl
