#include "report_commands.h"

#include <stdexcept>

namespace vlm::reports {

const std::vector<ReportCommand>& reportCommands()
{
    using C = CancelFlag;
    using P = PrintProcedure;
    auto s = [](const char* text) { return QString::fromLatin1(text); };
    static const std::vector<ReportCommand> table = {
        {P::FormulaWorksheet, s("frmFormula"), s("mnuWorksheet"), s("printFormula"), s("rptFormula"),
         s("Worksheet.xls"), C::None},
        {P::CurrentWorksheet, s("frmCurrFormula"), s("mnuWorksheet"), s("printFormula"), s("rptFormula"),
         s("Worksheet.xls"), C::None},
        {P::CurrentMakeWorksheet, s("frmCurrFormula"), {}, s("makeFormula"), s("rptFormula"), {}, C::None},
        {P::InitialsMakeWorksheet, s("frmInitials"), {}, s("makeFormula"), s("rptFormula"), {}, C::None},
        {P::LogSheet, s("frmLog"), s("mnuFormulaLog"), s("printLog"), s("rptLogFormula"), s("FormulaLog.xls"), C::None},
        {P::LogLabels, s("frmLog"), s("mnuLabel"), s("printLabels"), s("rptLogAvery8160"), s("LogAvery8160.xls"),
         C::Label},
        {P::LogReport, s("frmLog"), s("mnuReport"), s("printReport"), s("rptLogReport"), s("LogReport.xls"), C::Report},
        {P::JarReport, s("frmLog"), s("mnuJarReport"), s("printJarReport"), s("rptJarUsage"), s("JarUsage.xls"),
         C::Report},
        {P::RXLabels, s("frmPatient"), s("mnuLabel"), s("printRX"), s("rptRX8160"), s("RXLabel.xls"), C::Label},
        {P::RXReport, s("frmPatient"), s("mnuReport"), s("printRXReport"), s("rptPatient"), s("RXReport.xls"),
         C::Report},
        {P::ChemicalList, s("frmChemical"), s("mnuReport"), s("printChemicals"), s("rptChemicals"), s("Chemicals.xls"),
         C::None},
    };
    return table;
}

const ReportCommand* findReportCommand(const QString& view, const QString& tool, bool* exportFlag)
{
    for (const ReportCommand& c : reportCommands()) {
        if (c.view != view || c.tool.isEmpty())
            continue;
        if (tool == c.tool || (!c.exportFile.isEmpty() && tool == c.tool + QLatin1Char('x'))) {
            if (exportFlag)
                *exportFlag = tool != c.tool;
            return &c;
        }
    }
    return nullptr;
}

const ReportCommand* findReportProcedure(const QString& view, const QString& procedure)
{
    for (const ReportCommand& c : reportCommands()) {
        if (c.view == view && c.procedure == procedure)
            return &c;
    }
    return nullptr;
}

const ReportCommand& reportCommand(PrintProcedure procedure)
{
    for (const ReportCommand& c : reportCommands()) {
        if (c.id == procedure)
            return c;
    }
    throw std::logic_error("the command table has no row for a print procedure");
}

}  // namespace vlm::reports
