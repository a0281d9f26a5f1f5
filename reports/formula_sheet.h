#pragma once

// What the compounding worksheet and the log sheet share: Letter paper with
// the same margins, the same five sections and the fields of the worksheet
// (the log sheet moves and replaces some of them), the caption translation,
// the title and date of the page header, the pharmacy block and the
// detail rows walked one by one.

#include "report_data.h"
#include "report_design.h"

namespace vlm::reports {

class FormulaSheet : public ReportDesign {
public:
    void reportStart() override;
    void pageFooterFormat() override;

protected:
    explicit FormulaSheet(ReportContext context);

    // Gives every label its catalogue text; the keys differ for
    // lblMakeQTY and txtTitle.
    void translateCaptions(const QString& makeQtyKey, const QString& titleKey);
    // txtDate, today's date as "MM-DD-YY".
    void fillDate();
    // The detail rows: fetchData steps through `count` rows; current() is the
    // row being laid out.
    void bindRows(std::size_t count);
    void nextRow(bool& eof);
    std::size_t current() const { return m_current; }
    // The texts of the formats the twins use.
    QString quantity(double value) const;  // "#0.000"
    QString typeName(int formType) const;

    ReportContext m_context;
    bool m_pageHeaderFilled = false;

private:
    std::size_t m_rows = 0;
    std::size_t m_next = 0;
    std::size_t m_current = 0;
};

}  // namespace vlm::reports
