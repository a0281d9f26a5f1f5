/*
 * Builds the log sheet by reshaping the worksheet page it inherits: the constructor moves, removes
 * and adds fields in each section, and the format hooks then fill them from the log given to
 * setLog and the instructions given to setFormula. setLog binds one detail row per ingredient line
 * of the log, and detailFormat reads the line at current(), so the log must be set before the
 * engine formats any detail. Once m_pageHeaderFilled is set, later page headers keep the text
 * already placed. terminate empties the log and instructions and binds no rows.
 */
#include "rpt_log_formula.h"

#include "number_format.h"

namespace vlm::reports {

namespace {

// Sets only the box of a field the inherited section already has, found by its name; its font,
// alignment and text stay as they were.
void place(Section& s, const char* name, TwipsRect rect)
{
    s[QLatin1String(name)].rect = rect;
}

}  // namespace

rptLogFormula::rptLogFormula(ReportContext context) : FormulaSheet(std::move(context))
{
    caption = QStringLiteral("Formula Log");

    // The worksheet's page with these differences.
    Section& ph = pageHeader;
    ph.height = 1050;
    place(ph, "txtFormulaName", {0, 630, 5130, 270});
    ph.text(QStringLiteral("txtFormulaType"), {5760, 630, 4230, 270}, 9.75, true);

    Section& gh = groupHeader;
    // The boxes and the formula's units field are dropped; the quantity's units come from the log
    // instead, in txtlog_Units below.
    gh.remove(QStringLiteral("Box1"));
    gh.remove(QStringLiteral("Box2"));
    gh.remove(QStringLiteral("txtfrm_Units"));
    place(gh, "txtDateMade", {2880, 0, 2520, 270});
    place(gh, "lblInitials", {5670, 0, 1080, 270});
    // Initials and verified values each get a framed box to the right of their captions.
    gh.text(QStringLiteral("txtfrm_Initials"), {6750, 0, 1080, 270}).framed = true;
    place(gh, "lblVerified", {8280, 0, 990, 270});
    gh.text(QStringLiteral("txtfrm_Verified"), {9270, 0, 1080, 270}).framed = true;
    // The quantity ends where the units begin: 2880 + 990 = 3870, the left of txtlog_Units on the
    // same row.
    place(gh, "txtfrm_Qty", {2880, 540, 990, 270});
    // The quantity made with its units: never cut.
    gh.text(QStringLiteral("txtlog_Units"), {3870, 540, 630, 270}, 10, false, Align::Right).whole = true;
    place(gh, "lblfrm_Cost", {5670, 540, 630, 270});
    place(gh, "lblfrm_AWP", {8370, 540, 540, 270});
    place(gh, "txtfrm_AWP", {9270, 540, 1080, 270});
    place(gh, "lblIngredients", {0, 900, 3510, 270});
    place(gh, "lblchm_Name", {180, 1260, 1080, 180});
    place(gh, "lblchm_Form", {2880, 1260, 810, 180});
    place(gh, "lblchm_QTY", {3690, 1260, 810, 180});
    place(gh, "lblchm_Unit", {4590, 1260, 540, 180});
    place(gh, "lblchm_Lot", {5220, 1260, 540, 180});
    place(gh, "lblchm_Supplier", {6480, 1260, 990, 180});
    place(gh, "lblchm_Cost", {7650, 1260, 720, 180});
    place(gh, "lblchm_Notes", {8730, 1260, 900, 180});

    Section& dt = detail;
    // A detail row is 285 high, 15 more than the 270-high fields it holds.
    dt.height = 285;
    // The singular units field goes, along with the row's lines; txtchm_Units, added below in 8.5
    // points, takes its place.
    dt.remove(QStringLiteral("txtchm_Unit"));
    dt.remove(QStringLiteral("Line5"));
    dt.remove(QStringLiteral("Line6"));
    place(dt, "txtchm_Form", {2880, 0, 810, 270});
    place(dt, "txtchm_QTY", {3690, 0, 810, 270});
    dt.text(QStringLiteral("txtchm_Units"), {4590, 0, 540, 270}, 8.5);
    dt.text(QStringLiteral("txtchm_Lot"), {5220, 0, 1170, 270}, 8.5);
    dt.text(QStringLiteral("txtchm_Supplier"), {6480, 0, 1080, 270}, 8.5);
    place(dt, "txtchm_Cost", {7650, 0, 990, 270});
    place(dt, "txtchm_Notes", {8730, 0, 2700, 270});

    Section& gf = groupFooter;
    // The instructions box starts at 900 and is 270 high, so it ends at 1170, inside the footer's
    // 1245.
    gf.height = 1245;
    place(gf, "lblfrm_Instructions", {0, 630, 1890, 270});
    place(gf, "txtfrm_Instructions", {90, 900, 11340, 270});

    Section& pf = pageFooter;
    pf.height = 2535;
    place(pf, "lbllog_Lot", {180, 180, 810, 270});
    pf.text(QStringLiteral("txtlog_Lot"), {990, 180, 2070, 270}, 9.75);
    place(pf, "lblExpDate", {3420, 180, 1080, 270});
    place(pf, "Shape1", {4770, 180, 3960, 270});
}

void rptLogFormula::setLog(LogSheetData newLog)
{
    // Captions are translated on each call, before the log is stored.
    translateCaptions(QStringLiteral("Quantity Made"), QStringLiteral("Formula Log -- Velmoran"));
    m_log = std::move(newLog);
    // One detail row per ingredient line; a log with no lines gives no detail rows.
    bindRows(m_log.lines.size());
}

void rptLogFormula::setFormula(const QString& frm_Instructions)
{
    m_instructions = frm_Instructions;
}

void rptLogFormula::pageHeaderFormat()
{
    if (m_pageHeaderFilled)
        return;
    fillDate();
    const Translate& T = m_context.T;
    // Name and strength are trimmed, so stored padding does not widen the gaps between the parts.
    pageHeader[QStringLiteral("txtFormulaName")].setText(T(QStringLiteral("Formula Name:  ")) + QLatin1Char(' ')
                                                         + m_log.log_Name.trimmed() + QLatin1Char(' ')
                                                         + m_log.log_Strength.trimmed());
    pageHeader[QStringLiteral("txtFormulaType")].setText(T(QStringLiteral("Formula Type:  ")) + QLatin1Char(' ')
                                                         + typeName(m_log.log_FormType));
    m_pageHeaderFilled = true;
}

void rptLogFormula::groupHeaderFormat()
{
    const QLocale& locale = m_context.locale;
    const QString& symbol = m_context.DefCurrency;
    Section& gh = groupHeader;
    gh[QStringLiteral("txtDateMade")].setText(app::formatDateTime(m_log.log_Date, locale));
    gh[QStringLiteral("txtfrm_Initials")].setText(m_log.log_Initials);
    gh[QStringLiteral("txtfrm_Verified")].setText(m_log.log_Verified);
    // The field gets both the quantity with 2 decimals and its locale text in the Plain2 pattern.
    gh[QStringLiteral("txtfrm_Qty")].setNumber(m_log.log_Quantity, 2,
                                               app::formatNumber(double(m_log.log_Quantity), app::NumberPattern::Plain2,
                                                                 locale));
    gh[QStringLiteral("txtlog_Units")].setText(m_log.log_Units);
    // Cost and AWP use grouped money with the default currency symbol.
    gh[QStringLiteral("txtfrm_Cost")].setMoney(m_log.log_Cost, symbol, app::MoneyPattern::Grouped, locale);
    gh[QStringLiteral("txtfrm_AWP")].setMoney(m_log.log_AWP, symbol, app::MoneyPattern::Grouped, locale);
}

void rptLogFormula::detailFormat()
{
    // current() indexes the lines bound in setLog.
    const LogSheetLine& line = m_log.lines.at(current());
    Section& dt = detail;
    dt[QStringLiteral("txtchm_Name")].setText(line.lch_Name);
    dt[QStringLiteral("txtchm_Form")].setText(line.lch_Form);
    // Ingredient quantities show 3 decimals, with the text from quantity().
    dt[QStringLiteral("txtchm_QTY")].setNumber(line.lch_QTY, 3, quantity(line.lch_QTY));
    dt[QStringLiteral("txtchm_Units")].setText(line.lch_Units);
    dt[QStringLiteral("txtchm_Lot")].setText(line.lch_Lot);
    dt[QStringLiteral("txtchm_Supplier")].setText(line.lch_Supplier);
    dt[QStringLiteral("txtchm_Cost")].setMoney(line.lch_Cost, m_context.DefCurrency, app::MoneyPattern::Grouped,
                                               m_context.locale);
    dt[QStringLiteral("txtchm_Notes")].setText(line.chm_Notes);
}

void rptLogFormula::groupFooterFormat()
{
    groupFooter[QStringLiteral("txtfrm_Desc")].setText(m_log.log_Desc);
    // Empty when setFormula was not called after the log was set.
    groupFooter[QStringLiteral("txtfrm_Instructions")].setText(m_instructions);
}

void rptLogFormula::pageFooterFormat()
{
    // The inherited footer is filled first, so the lot written next is not overwritten by it.
    FormulaSheet::pageFooterFormat();
    pageFooter[QStringLiteral("txtlog_Lot")].setText(m_log.log_Lot);
}

void rptLogFormula::terminate()
{
    // Clearing the log and binding zero rows leaves nothing for a later run to read.
    m_log = {};
    m_instructions.clear();
    bindRows(0);
}

}  // namespace vlm::reports
