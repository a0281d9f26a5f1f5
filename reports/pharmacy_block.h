#pragma once

// The pharmacy block at the foot of the worksheet, the log sheet and the
// prescription report: the store's name, address, city line, phone, fax and
// DEA number from the settings, into the fields txtStore, txtAdd1, txtCity,
// txtPhone, txtFax and txtDEA of a section.

#include "report_data.h"
#include "report_design.h"

namespace vlm::reports {

void fillPharmacyBlock(Section& footer, const PharmacyBlock& pharmacy);

}  // namespace vlm::reports
