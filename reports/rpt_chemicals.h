#pragma once

// The chemical list: every chemical on file, one line each, by name, with
// form, units, NDC, lot, cost, AWP and supplier.

#include "period_report.h"
#include "report_lists.h"

namespace vlm::reports {

class rptChemicals : public ListReport {
public:
    explicit rptChemicals(ReportContext context);

    // Input member: the chemicals in the order to print.  An empty list
    // prints the report without lines.
    void setChemicals(std::vector<app::ChemicalRow> rsChem);

    void detailFormat() override;
    void pageFooterFormat() override;

private:
    void translateForm();

    std::vector<app::ChemicalRow> m_rows;
};

}  // namespace vlm::reports
