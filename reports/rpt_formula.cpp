#include "rpt_formula.h"

#include "number_format.h"

namespace vlm::reports {

rptFormula::rptFormula(ReportContext context) : FormulaSheet(std::move(context))
{
    caption = QStringLiteral("Formula Worksheet");
}

void rptFormula::setFormula(WorksheetData newFormula)
{
    translateCaptions(QStringLiteral("Quantity to Make"), QStringLiteral("Formula Worksheet -- Velmoran"));
    m_formula = std::move(newFormula);
    bindRows(m_formula.lines.size());
}

void rptFormula::pageHeaderFormat()
{
    if (m_pageHeaderFilled)
        return;  // later pages repeat what the first page showed
    fillDate();
    pageHeader[QStringLiteral("txtFormulaName")].setText(
        m_context.T(QStringLiteral("Formula Name: ")) + QLatin1Char(' ') + m_formula.frm_Name.trimmed()
        + QLatin1Char(' ') + m_formula.frm_Strength.trimmed() + QLatin1Char(' ') + typeName(m_formula.frm_FormType));
    m_pageHeaderFilled = true;
}

void rptFormula::groupHeaderFormat()
{
    const QLocale& locale = m_context.locale;
    Section& gh = groupHeader;
    gh[QStringLiteral("txtfrm_Qty")].setNumber(m_formula.makeQuantity, 2,
                                               app::formatNumber(double(m_formula.makeQuantity),
                                                                 app::NumberPattern::Plain2, locale));
    gh[QStringLiteral("txtfrm_Units")].setText(m_formula.frm_Units);
    // Money in the pharmacy's currency, as on the log sheet, whatever the
    // system's own currency is.
    const QString& symbol = m_context.DefCurrency;
    gh[QStringLiteral("txtfrm_Cost")].setMoney(m_formula.frm_Cost, symbol, app::MoneyPattern::Grouped, locale);
    gh[QStringLiteral("txtfrm_AWP")].setMoney(m_formula.frm_AWP, symbol, app::MoneyPattern::Grouped, locale);
}

void rptFormula::detailFormat()
{
    const WorksheetLine& line = m_formula.lines.at(current());
    Section& dt = detail;
    dt[QStringLiteral("txtchm_Name")].setText(line.chm_Name);
    dt[QStringLiteral("txtchm_Form")].setText(line.chm_Form);
    dt[QStringLiteral("txtchm_QTY")].setNumber(line.fch_Qty, 3, quantity(line.fch_Qty));
    dt[QStringLiteral("txtchm_Unit")].setText(line.chm_Units);
    // The page shows the line's cost to the cent, as the log of the mix
    // keeps it; a spreadsheet gets it whole, as every other amount.
    Field& cost = dt[QStringLiteral("txtchm_Cost")];
    cost.setMoney(line.chm_Cost, m_context.DefCurrency, app::MoneyPattern::Grouped, m_context.locale);
    cost.number = line.lineCost.toDouble();
    dt[QStringLiteral("txtchm_Notes")].setText(line.chm_Notes);
}

void rptFormula::groupFooterFormat()
{
    groupFooter[QStringLiteral("txtfrm_Desc")].setText(m_formula.frm_Desc);
    groupFooter[QStringLiteral("txtfrm_Instructions")].setText(m_formula.frm_Instructions);
}

void rptFormula::terminate()
{
    m_formula = {};
    bindRows(0);
}

}  // namespace vlm::reports
