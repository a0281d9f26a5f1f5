#pragma once

// The log sheet: the worksheet's page filled from a compounding log and its
// snapshot of the ingredients as they were used.

#include "formula_sheet.h"

namespace vlm::reports {

class rptLogFormula : public FormulaSheet {
public:
    explicit rptLogFormula(ReportContext context);

    // Input members, in this order: the log, then the formula's instructions
    // (the formula the log was made from; empty when it is gone).
    void setLog(LogSheetData newLog);
    void setFormula(const QString& frm_Instructions);

    void fetchData(bool& eof) override { nextRow(eof); }
    void pageHeaderFormat() override;
    void groupHeaderFormat() override;
    void detailFormat() override;
    void groupFooterFormat() override;
    void pageFooterFormat() override;
    void terminate() override;

private:
    LogSheetData m_log;
    QString m_instructions;
};

}  // namespace vlm::reports
