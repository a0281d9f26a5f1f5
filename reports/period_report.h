#pragma once

// What the date-range reports (jar usage, log report, prescription report)
// and the chemical list share: Letter paper with margins of 720 twips, the
// title box with its shadow, today's date, the page line, the rows walked one
// by one; and for the three date-range reports the period line.  The rows
// are read for them by the print procedures (the record store's list
// queries, report_lists.h) once the user has picked the period.

#include "date_range_dialog.h"
#include "report_data.h"
#include "report_design.h"

namespace vlm::reports {

// The title box: a black box at (90, 180) under a silver one at (0, 90),
// both boxWidth by 540, so a shadow shows below and to the right, and the
// title (lblReportTitle) bold 16 pt, centred on silver in the silver box.
void addTitleBox(Section& section, int boxWidth);

// A design over a list of rows: fetchData steps through them; current() is
// the row being laid out.
class ListReport : public ReportDesign {
public:
    void fetchData(bool& eof) override;

protected:
    explicit ListReport(ReportContext context);

    void bindRows(std::size_t count);
    std::size_t current() const { return m_current; }
    // Whether fetchData has passed a row yet, and whether it has passed the
    // last one.
    bool started() const { return m_next > 0; }
    bool atEnd() const { return m_atEnd; }
    QString T(const QString& english) const { return m_context.T(english); }
    // Today's date in the system's short date form.
    QString today() const;
    // T("Page"), a blank and the page number.
    QString pageLine() const;
    // The names of a jar code and of a formula type; empty for a code the
    // lists do not hold.
    QString jarSize(qint64 code) const;
    QString formulaType(qint64 code) const;

    ReportContext m_context;

private:
    std::size_t m_rows = 0;
    std::size_t m_next = 0;
    std::size_t m_current = 0;
    bool m_atEnd = false;
};

class PeriodReport : public ListReport {
protected:
    using ListReport::ListReport;

    // Keeps the period of the rows read for it, translates the report (the
    // period line too) and binds the rows.
    void bindPeriod(const ReportPeriod& period, std::size_t rows);

    // Sets the translated captions, the title, today's date and the period
    // line; each report names its own.
    virtual void translateForm() = 0;
    // The preview's caption, lblReportTitle, lblDate and txtReportDate of
    // `header` (the section that holds the title box).
    void translateTitle(Section& header, const QString& captionKey, const QString& titleKey);
    const ReportPeriod& period() const { return m_period; }

private:
    ReportPeriod m_period;
};

}  // namespace vlm::reports
