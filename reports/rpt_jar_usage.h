#pragma once

// The jar usage report: how many preparations were logged for each jar size
// in a period the user picked.

#include "period_report.h"
#include "report_lists.h"

namespace vlm::reports {

class rptJarUsage : public PeriodReport {
public:
    explicit rptJarUsage(ReportContext context);

    // Input member: the jar usage of the period the user picked.
    void setRows(const ReportPeriod& period, std::vector<app::JarUsageRow> rows);

    void detailFormat() override;

protected:
    void translateForm() override;

private:
    std::vector<app::JarUsageRow> m_rows;
};

}  // namespace vlm::reports
