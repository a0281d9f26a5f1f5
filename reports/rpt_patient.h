#pragma once

// The prescription report: one patient's particulars and that patient's
// prescriptions in a period the user picks, with their number and total
// price, and the pharmacy at the foot of every page.

#include "period_report.h"
#include "report_rows.h"

#include <optional>

namespace vlm::reports {

class rptPatient : public PeriodReport {
public:
    explicit rptPatient(ReportContext context);

    // Entry member: asks the period and reads the patient with the
    // prescriptions in it and their totals.  See PeriodReport::enter.
    void PatientID(qint64 vData, PeriodInput& in);
    // The patient, prescriptions and totals of a period, bound as PatientID
    // binds them.
    void setRows(const ReportPeriod& period, std::optional<PatientRow> patient, std::vector<RXReportRow> rows,
                 RXTotals totals);

    void pageHeaderFormat() override;
    void detailFormat() override;
    void pageFooterFormat() override;
    void reportFooterFormat() override;

protected:
    void translateForm() override;

private:
    qint64 m_PatientID = 0;
    std::optional<PatientRow> m_patient;
    std::vector<RXReportRow> m_rows;
    RXTotals m_totals;
};

}  // namespace vlm::reports
