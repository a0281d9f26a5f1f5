#pragma once

// The jar usage report: how many preparations were logged for each jar size
// in a period the user picks.

#include "period_report.h"
#include "report_rows.h"

namespace vlm::reports {

class rptJarUsage : public PeriodReport {
public:
    explicit rptJarUsage(ReportContext context);

    // Entry member: asks the period and reads the jar usage in it; the value
    // itself has no effect.  See PeriodReport::enter.
    void JarID(qint16 vData, PeriodInput& in);
    // The rows of a period, bound as JarID binds them.
    void setRows(const ReportPeriod& period, std::vector<JarUsageRow> rows);

    void detailFormat() override;

protected:
    void translateForm() override;

private:
    qint16 m_JarID = 0;
    std::vector<JarUsageRow> m_rows;
};

}  // namespace vlm::reports
