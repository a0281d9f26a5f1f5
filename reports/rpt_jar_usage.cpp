/*
 * Builds the jar usage report as a PeriodReport. The constructor lays out a page header with the
 * title, date, period and column captions, and a detail line with the jar size and its count.
 * setRows keeps the rows and binds the period with their count, and detailFormat then fills one
 * line per row from m_rows at current().
 */
#include "rpt_jar_usage.h"

namespace vlm::reports {

namespace {
// Design size in points of the column captions and the detail values.
constexpr double kBig = 14.5;
}

rptJarUsage::rptJarUsage(ReportContext context) : PeriodReport(std::move(context))
{
    caption = QStringLiteral("Jar Usage Report");

    // The title box stands in the page header and repeats on every page.
    Section& ph = pageHeader;
    ph.use(2040);
    addTitleBox(ph, 6480);
    ph.text(QStringLiteral("lblDate"), {8010, 270, 1980, 270}, 10, false, Align::Center).whole = true;
    ph.text(QStringLiteral("txtReportDate"), {90, 1170, 5310, 270}).whole = true;
    ph.text(QStringLiteral("lblJarSize"), {90, 1620, 3600, 360}, kBig, true);
    ph.text(QStringLiteral("lblUsage"), {8370, 1620, 1980, 360}, kBig, true, Align::Right);
    ph.line(QStringLiteral("Line1"), 0, 1980, 10800, 1980, 4);

    Section& dt = detail;
    dt.use(570);
    dt.text(QStringLiteral("txtJarSize"), {90, 90, 1350, 360}, kBig, true);
    dt.text(QStringLiteral("txtUsed"), {9090, 90, 1260, 360}, kBig, true, Align::Right)
        .inColumnOf(ph[QStringLiteral("lblUsage")]);
    dt.line(QStringLiteral("Line2"), 0, 540, 10800, 540);

    // No page number.
    pageFooter.use(360);
}

void rptJarUsage::setRows(const ReportPeriod& period, std::vector<app::JarUsageRow> rows)
{
    m_rows = std::move(rows);
    bindPeriod(period, m_rows.size());
}

void rptJarUsage::translateForm()
{
    // The title sits in the page header rather than a report header, so translateTitle is given
    // pageHeader.
    translateTitle(pageHeader, QStringLiteral("Jar Usage Report"), QStringLiteral("Jar Usage Report - Velmoran"));
    pageHeader[QStringLiteral("lblJarSize")].setText(T(QStringLiteral("Jar Size")));
    pageHeader[QStringLiteral("lblUsage")].setText(T(QStringLiteral("Usage")));
}

void rptJarUsage::detailFormat()
{
    const app::JarUsageRow& row = m_rows.at(current());
    detail[QStringLiteral("txtJarSize")].setText(jarSize(row.JarSize));
    // The count goes in as a number with no decimals and its plain digits as text, e.g. 12 shows
    // as "12".
    detail[QStringLiteral("txtUsed")].setNumber(double(row.Used), 0, QString::number(row.Used));
}

}  // namespace vlm::reports
