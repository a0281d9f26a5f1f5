#pragma once

#include "control_state.h"

namespace vlm::ctl {

// The mix-time code table: 256 texts "hh:mm:ss", index = the byte the mixer
// stores for a step's duration.  Steps get coarser as times get longer.
void BuildTimeIndexs(ControlState& state);

// Adds `amount` to the running time (unit 0 hours, 1 minutes, 2 seconds) and
// returns the running time as text.  A sum of 60 or more sets the unit to 0,
// whatever the excess, and carries one into the next unit.
QString AddTime(ControlState& state, int unit, std::int16_t amount);

// Lowest code whose text equals `text` exactly; 0 when none does.
std::int16_t getTimeIndex(const ControlState& state, const QString& text);

// The finished table, built on a scratch state.
const std::array<QString, 256>& timeTable();

// Seconds of an "hh:mm:ss" text (hours unlimited); 0 for anything else.
std::int32_t secondsOfTimeText(const QString& text);

}  // namespace vlm::ctl
