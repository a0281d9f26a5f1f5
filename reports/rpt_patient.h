#pragma once

// The prescription report: one patient's particulars and that patient's
// prescriptions in a period the user picked, with their number and total
// price, and the pharmacy at the foot of every page.

#include "period_report.h"
#include "report_lists.h"

#include <optional>

namespace vlm::reports {

class rptPatient : public PeriodReport {
public:
    explicit rptPatient(ReportContext context);

    // Input member: the patient (nothing when there is no such patient),
    // the prescriptions of the period the user picked and their totals.
    void setRows(const ReportPeriod& period, std::optional<app::PatientRow> patient, std::vector<app::RXReportRow> rows,
                 app::RXTotals totals);

    void pageHeaderFormat() override;
    void detailFormat() override;
    void pageFooterFormat() override;
    void reportFooterFormat() override;

protected:
    void translateForm() override;

private:
    std::optional<app::PatientRow> m_patient;
    std::vector<app::RXReportRow> m_rows;
    app::RXTotals m_totals;
};

}  // namespace vlm::reports
