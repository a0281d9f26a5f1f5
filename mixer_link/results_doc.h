#pragma once

#include "control_state.h"

#include <pugixml.hpp>

#include <memory>

namespace vlm::ctl {

using XmlDoc = std::shared_ptr<pugi::xml_document>;

// Builds the Results document of a cReadLastID reply: root Results with the
// mix identification, then Type, Size, ManualSetting, PreGrind, Interuption,
// TotalMixingRevolutions, LiftingCycles, PreparationNumber and
// HardwareVersion, each with Value and Desc.  Returns no document when the
// reply is short or holds a type or size index above 9; the error is reported
// to the state's ErrorReporter under "clsComm:parseID".
//
// The reply must hold data up to position 15 and its checksum after that (17
// bytes at least); a shorter reply that reaches position 13 shows the
// "Receive buffer length = " message first.
XmlDoc parseID(const Bytes& resp, const ControlState& state);

}  // namespace vlm::ctl
