#pragma once

// The log labels: identical labels for one compounding log (name, strength,
// quantity, formula type, initials, cost, AWP, lot and the lot as a bar
// code) on a 3 x 10 label sheet, from the start position the label dialog
// gave.
//
// The bar code is the lot in Code 128 (code128.h), so that it scans as the
// lot printed above it.  A lot the bars cannot carry (a character outside
// printable ASCII, a tab) or too long for them to stay wide enough to scan
// is not printed with a wrong or missing bar code: cannotPrint names it.

#include "label_sheet.h"

namespace vlm::reports {

class rptLogAvery8160 : public LabelSheet {
public:
    explicit rptLogAvery8160(ReportContext context);

    // Input member: the log, and the label dialog's answer.
    void setLog(LogSheetData curLog, const LabelPosition& position);

    void terminate() override;

    // The lot, when the bar code cannot carry it, with the reason.
    QString cannotPrint(const RenderedReport& pages, Output output) const override;

protected:
    void fillLabel() override;

private:
    LogSheetData m_log;
};

}  // namespace vlm::reports
