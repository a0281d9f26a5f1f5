/*
 * Maps each print procedure to its view, its tool, its procedure name and its export file, all
 * kept in one static table. Three lookups search it: by view and tool for menu commands (a
 * trailing "x" asks for the export), by view and procedure name, and by procedure id. Rows with an
 * empty tool can be reached only by the last two lookups.
 */
#include "report_commands.h"

#include <stdexcept>

namespace vlm::reports {

const std::vector<ReportCommand>& reportCommands()
{
    using P = PrintProcedure;
    auto s = [](const char* text) { return QString::fromLatin1(text); };
    // Built once on the first call, the table stays in place for the whole run, so the pointers
    // and references returned by the lookups stay valid.
    static const std::vector<ReportCommand> table = {
        {P::FormulaWorksheet, s("frmFormula"), s("mnuWorksheet"), s("printFormula"), s("rptFormula"),
         s("Worksheet.xls")},
        {P::CurrentWorksheet, s("frmCurrFormula"), s("mnuWorksheet"), s("printFormula"), s("rptFormula"),
         s("Worksheet.xls")},
        {P::CurrentMakeWorksheet, s("frmCurrFormula"), {}, s("makeFormula"), s("rptFormula"), {}},
        {P::InitialsMakeWorksheet, s("frmInitials"), {}, s("makeFormula"), s("rptFormula"), {}},
        {P::LogSheet, s("frmLog"), s("mnuFormulaLog"), s("printLog"), s("rptLogFormula"), s("FormulaLog.xls")},
        {P::LogLabels, s("frmLog"), s("mnuLabel"), s("printLabels"), s("rptLogAvery8160"), s("LogAvery8160.xls")},
        {P::LogReport, s("frmLog"), s("mnuReport"), s("printReport"), s("rptLogReport"), s("LogReport.xls")},
        {P::JarReport, s("frmLog"), s("mnuJarReport"), s("printJarReport"), s("rptJarUsage"), s("JarUsage.xls")},
        {P::RXLabels, s("frmPatient"), s("mnuLabel"), s("printRX"), s("rptRX8160"), s("RXLabel.xls")},
        {P::RXReport, s("frmPatient"), s("mnuReport"), s("printRXReport"), s("rptPatient"), s("RXReport.xls")},
        {P::ChemicalList, s("frmChemical"), s("mnuReport"), s("printChemicals"), s("rptChemicals"), s("Chemicals.xls")},
    };
    return table;
}

const ReportCommand* findReportCommand(const QString& view, const QString& tool, bool* exportFlag)
{
    for (const ReportCommand& c : reportCommands()) {
        if (c.view != view || c.tool.isEmpty())
            continue;
        // On view frmLog, "mnuFormulaLog" previews the log sheet and "mnuFormulaLogx" exports it.
        // The "x" form matches only rows that have an export file.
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
        // The first row with both the view and the procedure name wins. For example, "makeFormula"
        // on frmCurrFormula gives CurrentMakeWorksheet.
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
    // Reaching this line means a PrintProcedure value has no row in the table. The logic_error
    // then reaches the caller.
    throw std::logic_error("the command table has no row for a print procedure");
}

}  // namespace vlm::reports
