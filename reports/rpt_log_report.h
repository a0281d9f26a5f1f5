#pragma once

// The log report: the logs of one formula in a period the user picked, with
// their number, total quantity and total cost.

#include "period_report.h"
#include "report_lists.h"

namespace vlm::reports {

class rptLogReport : public PeriodReport {
public:
    explicit rptLogReport(ReportContext context);

    // Input member: the logs of one formula in the period the user picked,
    // oldest first, with their totals.
    void setRows(const ReportPeriod& period, std::vector<app::LogRow> rows, app::LogTotals totals);

    void pageHeaderFormat() override;
    void detailFormat() override;
    void pageFooterFormat() override;
    void reportFooterFormat() override;

protected:
    void translateForm() override;

private:
    std::vector<app::LogRow> m_rows;
    app::LogTotals m_totals;
};

}  // namespace vlm::reports
