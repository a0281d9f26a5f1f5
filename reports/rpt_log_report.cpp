/*
 * Lays out the log report in the constructor with fixed boxes in each section, takes the period's
 * logs and their totals in setRows, and fills the sections from them as the engine formats each
 * one. setRows must come first: bindPeriod gets the row count, and pageHeaderFormat and
 * detailFormat index m_rows. The page header names the formula of the log about to be laid out,
 * each detail row shows one log, and the report footer shows the totals passed in rather than sums
 * taken here.
 */
#include "rpt_log_report.h"

#include "number_format.h"

namespace vlm::reports {

namespace {
// Font size, in points, of every detail text.
constexpr double kRow = 9;
}

rptLogReport::rptLogReport(ReportContext context) : PeriodReport(std::move(context))
{
    caption = QStringLiteral("Log Report");

    Section& rh = reportHeader;
    rh.use(1515);
    addTitleBox(rh, 5130);
    rh.text(QStringLiteral("lblDate"), {8100, 180, 1980, 270}, 10, false, Align::Center).whole = true;
    rh.text(QStringLiteral("txtReportDate"), {0, 990, 5310, 270}).whole = true;

    Section& ph = pageHeader;
    ph.use(1275);
    // The name line's parts go to cells of their own in an export.
    ph.text(QStringLiteral("txtName"), {0, 0, 10080, 360}, 14.5, true).tabbedParts = true;
    ph.text(QStringLiteral("txtDesc"), {0, 360, 10800, 540});
    ph.text(QStringLiteral("lbllog_Date"), {0, 990, 2160, 270}, 10, true);
    ph.text(QStringLiteral("lbllog_Lot"), {2160, 990, 1620, 270}, 10, true);
    ph.text(QStringLiteral("lbllog_JarSize"), {3780, 990, 1440, 270}, 10, true);
    ph.text(QStringLiteral("lbllog_Quantity"), {5220, 990, 1440, 270}, 10, true);
    ph.text(QStringLiteral("lbllog_Initials"), {6660, 990, 1440, 270}, 10, true, Align::Center);
    ph.text(QStringLiteral("lbllog_Verified"), {8100, 990, 1440, 270}, 10, true, Align::Center);
    ph.text(QStringLiteral("lbllog_Cost"), {9540, 990, 1260, 270}, 10, true);
    ph.line(QStringLiteral("Line5"), 0, 1260, 10800, 1260, 4);

    Section& dt = detail;
    dt.use(450);
    // The date and the cost are marked whole, so they are never cut.
    dt.text(QStringLiteral("txtlog_Date"), {0, 90, 2160, 270}, kRow).whole = true;
    dt.text(QStringLiteral("txtlog_Lot"), {2160, 90, 1620, 270}, kRow);
    dt.text(QStringLiteral("txtlog_JarSize"), {3780, 90, 1440, 270}, kRow);
    dt.text(QStringLiteral("txtlog_Quantity"), {5220, 90, 1440, 270}, kRow);
    // Initials and verified values are narrower than their 1440-wide header columns and are tied
    // by inColumnOf to the header labels above them.
    dt.text(QStringLiteral("txtlog_Initials"), {7110, 90, 630, 270}, kRow)
        .inColumnOf(ph[QStringLiteral("lbllog_Initials")]);
    dt.text(QStringLiteral("txtlog_Verified"), {8550, 90, 630, 270}, kRow)
        .inColumnOf(ph[QStringLiteral("lbllog_Verified")]);
    dt.text(QStringLiteral("txtlog_Cost"), {9540, 90, 1260, 270}, kRow, false, Align::Center).whole = true;
    dt.line(QStringLiteral("Line6"), 0, 450, 10800, 450);

    Section& pf = pageFooter;
    pf.use(630);
    pf.text(QStringLiteral("txtPage"), {7650, 270, 2430, 270}, 10, false, Align::Right).whole = true;

    Section& rf = reportFooter;
    rf.use(495);
    rf.line(QStringLiteral("Line8"), 0, 0, 10800, 0, 4);
    rf.text(QStringLiteral("txtTotalLogs"), {0, 90, 2880, 270});
    rf.text(QStringLiteral("txtTotalQTY"), {5220, 90, 1170, 270}).whole = true;
    // The total ends at 9180 + 1620 = 10800, the same right edge as the cost column above it (9540
    // + 1260).
    rf.text(QStringLiteral("txtTotalCost"), {9180, 90, 1620, 270}, 10, false, Align::Right)
        .inColumnOf(ph[QStringLiteral("lbllog_Cost")])
        .whole = true;
}

void rptLogReport::setRows(const ReportPeriod& period, std::vector<app::LogRow> rows, app::LogTotals totals)
{
    m_rows = std::move(rows);
    m_totals = totals;
    // The row count given to bindPeriod is the number of detail rows the engine formats.
    bindPeriod(period, m_rows.size());
}

void rptLogReport::translateForm()
{
    translateTitle(reportHeader, QStringLiteral("Log Report"), QStringLiteral("Log Report - Velmoran"));
    const struct {
        const char* field;
        const char* key;
    } heads[] = {
        {"lbllog_Date", "Date"},    {"lbllog_Lot", "Lot"},           {"lbllog_JarSize", "Jar Size"},
        {"lbllog_Quantity", "QTY"}, {"lbllog_Initials", "Initials"}, {"lbllog_Verified", "Verified"},
        {"lbllog_Cost", "Cost"},
    };
    // Each header label gets the translation of its key, in the order of the table.
    for (const auto& h : heads)
        pageHeader[QLatin1String(h.field)].setText(T(QLatin1String(h.key)));
}

// The name line and description of the log about to be laid out; a page
// that starts after the last log (the totals spilling over) repeats what the
// page before showed.
void rptLogReport::pageHeaderFormat()
{
    // With no rows there is no log to name, and the fields keep the text they already have.
    if (atEnd() || m_rows.empty())
        return;
    // Before the first detail is formatted, the header of the first page shows the first log.
    const app::LogRow& row = m_rows.at(started() ? current() : 0);
    // Tabs separate the parts; a tab stored in a part shows as a blank, so
    // that the part stays whole.
    const QChar tab(QLatin1Char('\t'));
    // The text is taken by value, so replacing tabs leaves the row unchanged; "A\tB" becomes "A
    // B".
    const auto part = [tab](QString text) { return text.replace(tab, QLatin1Char(' ')); };
    // Three tab-separated parts: name and strength, formula type, NDC.
    pageHeader[QStringLiteral("txtName")].setText(part(row.log_Name + QLatin1Char(' ') + row.log_Strength) + tab
                                                  + part(formulaType(row.log_FormType)) + tab + part(row.log_NDC));
    pageHeader[QStringLiteral("txtDesc")].setText(row.log_Desc);
}

void rptLogReport::detailFormat()
{
    const app::LogRow& row = m_rows.at(current());
    const QLocale& locale = m_context.locale;
    Section& dt = detail;
    // The day and time as stored, without a look at the time zone.
    dt[QStringLiteral("txtlog_Date")].setText(app::formatDateTime(row.log_Date.date(), row.log_Date.time(), locale));
    dt[QStringLiteral("txtlog_Lot")].setText(row.log_Lot);
    dt[QStringLiteral("txtlog_JarSize")].setText(jarSize(row.log_JarSize));
    // The quantity shows no decimals, with plain number text rather than locale text.
    dt[QStringLiteral("txtlog_Quantity")].setNumber(double(row.log_Quantity), 0, QString::number(row.log_Quantity));
    dt[QStringLiteral("txtlog_Initials")].setText(row.log_Initials);
    dt[QStringLiteral("txtlog_Verified")].setText(row.log_Verified);
    dt[QStringLiteral("txtlog_Cost")].setMoney(row.log_Cost, m_context.DefCurrency, app::MoneyPattern::Grouped, locale);
}

void rptLogReport::pageFooterFormat()
{
    // pageLine() gives the page number line.
    pageFooter[QStringLiteral("txtPage")].setText(pageLine());
}

void rptLogReport::reportFooterFormat()
{
    Section& rf = reportFooter;
    // For 12 logs this reads "12" followed by the translated word, for example "12 Logs".
    rf[QStringLiteral("txtTotalLogs")].setText(QString::number(m_totals.TotalLogs) + QLatin1Char(' ')
                                               + T(QStringLiteral("Logs")));
    // The quantity in the formula's units, as its newest log of the period
    // recorded them; the cost with the currency symbol, also when there is
    // nothing to sum.
    const QString units = m_rows.empty() ? QString() : m_rows.back().log_Units.trimmed();
    // With no total the quantity shows "0".
    const QString quantity = QString::number(m_totals.TotalQTY.value_or(0));
    rf[QStringLiteral("txtTotalQTY")].setText(units.isEmpty() ? quantity : quantity + QLatin1Char(' ') + units);
    // The total uses the Plain money pattern, while the detail rows use Grouped.
    rf[QStringLiteral("txtTotalCost")].setMoney(m_totals.TotalCost.value_or(app::Money()), m_context.DefCurrency,
                                                app::MoneyPattern::Plain, m_context.locale);
}

}  // namespace vlm::reports
