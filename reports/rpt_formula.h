#pragma once

// The compounding worksheet: one formula scaled to the quantity to make,
// with its ingredient lines and the estimated cost, and blanks for the
// compounder to fill in by hand.

#include "formula_sheet.h"

namespace vlm::reports {

class rptFormula : public FormulaSheet {
public:
    explicit rptFormula(ReportContext context);

    // Input member: the formula scaled to the quantity to make.
    void setFormula(WorksheetData newFormula);

    void fetchData(bool& eof) override { nextRow(eof); }
    void pageHeaderFormat() override;
    void groupHeaderFormat() override;
    void detailFormat() override;
    void groupFooterFormat() override;
    void terminate() override;

private:
    WorksheetData m_formula;
};

}  // namespace vlm::reports
