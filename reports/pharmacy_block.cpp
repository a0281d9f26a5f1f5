/*
 * Copies a PharmacyBlock into the six named footer fields, building the city line from three
 * parts.
 */
#include "pharmacy_block.h"

namespace vlm::reports {

void fillPharmacyBlock(Section& footer, const PharmacyBlock& p)
{
    footer[QStringLiteral("txtStore")].setText(p.StoreName);
    footer[QStringLiteral("txtAdd1")].setText(p.Address);
    // City, state and zip are each trimmed, then joined with a comma and five blanks.
    footer[QStringLiteral("txtCity")].setText(p.City.trimmed() + QStringLiteral(", ") + p.State.trimmed()
                                              + QStringLiteral("     ") + p.Zip.trimmed());
    footer[QStringLiteral("txtPhone")].setText(p.Phone);
    footer[QStringLiteral("txtFax")].setText(p.Fax);
    footer[QStringLiteral("txtDEA")].setText(p.DEA);
}

}  // namespace vlm::reports
