#pragma once

// The log labels: identical labels for one compounding log (name, strength,
// quantity, formula type, initials, cost, AWP, lot and the lot as a bar
// code) on a 3 x 10 label sheet, from the start position the label dialog
// gives.

#include "label_sheet.h"

namespace vlm::reports {

class rptLogAvery8160 : public LabelSheet {
public:
    rptLogAvery8160(ReportContext context, LabelDialog& dialog, PrintFlags& flags);

    // Input member: keeps the log and runs the label dialog.
    void setLog(LogSheetData curLog);

    void terminate() override;

protected:
    void fillLabel() override;

private:
    LogSheetData m_log;
};

}  // namespace vlm::reports
