#pragma once

// The log labels: identical labels for one compounding log (name, strength,
// quantity, formula type, initials, cost, AWP, lot and the lot as a bar
// code) on a 3 x 10 label sheet, from the start position the label dialog
// gave.

#include "label_sheet.h"

namespace vlm::reports {

class rptLogAvery8160 : public LabelSheet {
public:
    explicit rptLogAvery8160(ReportContext context);

    // Input member: the log, and the label dialog's answer.
    void setLog(LogSheetData curLog, const LabelPosition& position);

    void terminate() override;

protected:
    void fillLabel() override;

private:
    LogSheetData m_log;
};

}  // namespace vlm::reports
