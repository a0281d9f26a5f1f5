#pragma once

// The prescription labels: identical labels for one prescription (pharmacy,
// contact line, lot, prescription number, doctor, patient, date,
// consultation note, drug and quantity) on a 3 x 10 label sheet, from the
// start position the label dialog gives.

#include "label_data.h"
#include "label_sheet.h"

namespace vlm::reports {

class rptRX8160 : public LabelSheet {
public:
    rptRX8160(ReportContext context, LabelDialog& dialog, PrintFlags& flags);

    // Input member: keeps the prescription and runs the label dialog.
    void setRX(RXLabelData rsRXs);

protected:
    void fillLabel() override;

private:
    RXLabelData m_rx;
};

}  // namespace vlm::reports
