/*
 * Builds the chemical list as a ListReport. The constructor lays out a title, a date and a line,
 * then one heading and one value box for each entry of kColumns. setChemicals translates the
 * captions, keeps the rows and binds their count. For each bound row, detailFormat fills the value
 * boxes from m_rows at current(), the texts by position and the cost and AWP as money, and
 * pageFooterFormat fills the page line. kColumns drives both the layout and the filling, so its
 * order must match the texts array in detailFormat.
 */
#include "rpt_chemicals.h"

#include "number_format.h"

namespace vlm::reports {

namespace {

// Design size in points of the detail values, a little smaller than the 10-point headings.
constexpr double kChemicalRow = 9;

// The columns: field suffix, heading, left, width, centred, money.
const struct {
    // Suffix joined to "lbl" for the heading and to "txtChemical_" for the value box (see field).
    const char* name;
    const char* head;
    // Left edge in twips; each column starts where the one before ends, e.g. Form at 2700 with
    // width 1260 puts Unit at 3960.
    int left;
    int width;
    bool centred;
    // Sets the value box's whole flag, so cost and AWP are never cut.
    bool money;
} kColumns[] = {
    {"chm_Name", "Name", 0, 2700, false, false},   {"chm_Form", "Form", 2700, 1260, true, false},
    {"chm_Units", "Unit", 3960, 900, true, false}, {"chm_NDC", "NDC", 4860, 1170, true, false},
    {"chm_Lot", "Lot", 6030, 1170, true, false},   {"chm_Cost", "Cost", 7200, 900, true, true},
    {"chm_AWP", "AWP", 8100, 810, true, true},     {"chm_Supplier", "Supplier", 8910, 1890, false, false},
};

// Joins two Latin-1 names into a field name, e.g. "lbl" and "chm_Cost" give "lblchm_Cost".
QString field(const char* prefix, const char* name)
{
    return QLatin1String(prefix) + QLatin1String(name);
}

}  // namespace

rptChemicals::rptChemicals(ReportContext context) : ListReport(std::move(context))
{
    caption = QStringLiteral("Chemicals Report");

    Section& rh = reportHeader;
    rh.use(1005);
    addTitleBox(rh, 5130);
    rh.text(QStringLiteral("lblDate"), {8370, 180, 1980, 270}, 10, false, Align::Center).whole = true;
    rh.line(QStringLiteral("Line4"), 0, 900, 10800, 900);

    Section& ph = pageHeader;
    ph.use(375);
    Section& dt = detail;
    dt.use(465);
    // A column's heading and value share left and width, so each value stands under its heading.
    for (const auto& c : kColumns) {
        const Align align = c.centred ? Align::Center : Align::Left;
        ph.text(field("lbl", c.name), {c.left, 0, c.width, 270}, 10, true, align);
        // The name is bold; money is never cut.  A value too wide for its
        // column uses the room its neighbours leave before it is drawn
        // smaller, and keeps a gap to them.
        Field& value =
            dt.text(field("txtChemical_", c.name), {c.left, 90, c.width, 270}, kChemicalRow, c.left == 0, align);
        value.whole = c.money;
        value.roomBeside = true;
    }
    ph.line(QStringLiteral("Line5"), 0, 270, 10800, 270, 4);
    dt.line(QStringLiteral("Line6"), 90, 450, 10890, 450);

    Section& pf = pageFooter;
    pf.use(240);
    pf.text(QStringLiteral("txtPage"), {9630, 0, 810, 270}, 10, false, Align::Right).whole = true;

    reportFooter.use(510);
}

void rptChemicals::setChemicals(std::vector<app::ChemicalRow> rsChem)
{
    // The captions and date are set before the rows are bound, so each new list also refreshes the
    // date and the translated headings.
    translateForm();
    m_rows = std::move(rsChem);
    bindRows(m_rows.size());
}

void rptChemicals::translateForm()
{
    reportHeader[QStringLiteral("lblDate")].setText(today());
    caption = T(QStringLiteral("Chemicals Report"));
    reportHeader[QStringLiteral("lblReportTitle")].setText(T(QStringLiteral("Chemical List - Velmoran")));
    for (const auto& c : kColumns)
        pageHeader[field("lbl", c.name)].setText(T(QLatin1String(c.head)));
}

void rptChemicals::detailFormat()
{
    // at() throws when current() is past the rows instead of reading outside them.
    const app::ChemicalRow& row = m_rows.at(current());
    // Indexed in kColumns order; the two empty entries sit at Cost and AWP and are overwritten as
    // money by the loop below.
    const QString texts[] = {row.chm_Name, row.chm_Form, row.chm_Units,   row.chm_NDC, row.chm_Lot,
                             {},           {},           row.chm_Supplier};
    int i = 0;
    for (const auto& c : kColumns)
        detail[field("txtChemical_", c.name)].setText(texts[i++]);
    // Cost and AWP go through setMoney with the pharmacy's currency and the context's locale
    // instead of as plain text.
    for (const auto& [name, amount] : {std::pair("chm_Cost", row.chm_Cost), std::pair("chm_AWP", row.chm_AWP)})
        detail[field("txtChemical_", name)].setMoney(amount, m_context.DefCurrency, app::MoneyPattern::Views,
                                                     m_context.locale);
}

void rptChemicals::pageFooterFormat()
{
    pageFooter[QStringLiteral("txtPage")].setText(pageLine());
}

}  // namespace vlm::reports
