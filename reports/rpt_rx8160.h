#pragma once

// The prescription labels: identical labels for one prescription (pharmacy,
// contact line, lot, prescription number, doctor, patient, date,
// consultation note, drug and quantity) on a 3 x 10 label sheet, from the
// start position the label dialog gave.

#include "label_sheet.h"
#include "report_lists.h"

namespace vlm::reports {

class rptRX8160 : public LabelSheet {
public:
    explicit rptRX8160(ReportContext context);

    // Input member: the prescription, and the label dialog's answer.
    void setRX(app::RXLabelRow rsRXs, const LabelPosition& position);

protected:
    void fillLabel() override;

private:
    app::RXLabelRow m_rx;
};

}  // namespace vlm::reports
