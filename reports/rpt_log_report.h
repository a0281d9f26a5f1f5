#pragma once

// The log report: the logs of one formula in a period the user picks, with
// their number, total quantity and total cost.

#include "period_report.h"
#include "report_rows.h"

namespace vlm::reports {

class rptLogReport : public PeriodReport {
public:
    explicit rptLogReport(ReportContext context);

    // Entry member: asks the period and reads the formula's logs in it with
    // their totals.  See PeriodReport::enter.
    void FormulaID(qint64 vData, PeriodInput& in);
    // The rows and totals of a period, bound as FormulaID binds them.
    void setRows(const ReportPeriod& period, std::vector<LogReportRow> rows, LogTotals totals);

    void pageHeaderFormat() override;
    void detailFormat() override;
    void pageFooterFormat() override;
    void reportFooterFormat() override;

protected:
    void translateForm() override;

private:
    qint64 m_FormulaID = 0;
    std::vector<LogReportRow> m_rows;
    LogTotals m_totals;
};

}  // namespace vlm::reports
