#pragma once

// The command table of the print and export tools: which view's print
// procedure a tool calls, with which export flag, which report it makes and
// the file an export writes into the program folder.  Every report is given
// the printer chosen in the Options (print_frame.h).

#include <QString>

#include <vector>

namespace vlm::reports {

// The print procedures, one for each row of the table.
enum class PrintProcedure {
    FormulaWorksheet,       // frmFormula:printFormula
    CurrentWorksheet,       // frmCurrFormula:printFormula
    CurrentMakeWorksheet,   // frmCurrFormula:makeFormula
    InitialsMakeWorksheet,  // frmInitials:makeFormula
    LogSheet,               // frmLog:printLog
    LogLabels,              // frmLog:printLabels
    LogReport,              // frmLog:printReport
    JarReport,              // frmLog:printJarReport
    RXLabels,               // frmPatient:printRX
    RXReport,               // frmPatient:printRXReport
    ChemicalList,           // frmChemical:printChemicals
};

struct ReportCommand {
    PrintProcedure id;
    QString view;        // the view that owns the print procedure
    QString tool;        // the print tool; its export twin is this followed by "x"; empty for the make road
    QString procedure;   // the print procedure
    QString report;      // the report design
    QString exportFile;  // in the program folder; empty when the command only previews

    // The tag of its error reports: "<view>:<procedure>".
    QString tag() const { return view + QLatin1Char(':') + procedure; }
};

const std::vector<ReportCommand>& reportCommands();

// The command of a view's print or export tool (`tool` as clicked); null
// when the view has no such tool.  `exportFlag` tells which of the twins it
// was.
const ReportCommand* findReportCommand(const QString& view, const QString& tool, bool* exportFlag = nullptr);
// The command of a view's print procedure (the make road's worksheet is
// "makeFormula" of "frmCurrFormula" and of "frmInitials").
const ReportCommand* findReportProcedure(const QString& view, const QString& procedure);
// The command of a print procedure: the table has a row for each.
const ReportCommand& reportCommand(PrintProcedure procedure);

}  // namespace vlm::reports
