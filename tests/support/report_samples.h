/*
 * Builds fixed report inputs: a context whose T gives each English text back unchanged, plus
 * worksheet and log data with a caller-chosen count of ingredient lines numbered from 1.
 * renderedWorksheet ties them together, handing a fresh context and the worksheet to an rptFormula
 * and running it through ReportEngine to get the pages. Several texts carry leading or trailing
 * spaces, such as " Zinc Oxide Cream " and "20% ".
 */
#pragma once

// Sample data of the report tests and the report benchmark: a report context
// with fixed settings, today's date and the US English forms, a scaled
// formula and a log with as many ingredient lines as asked.

#include "report_data.h"
#include "report_engine.h"
#include "rpt_formula.h"

namespace vlm::test {

inline reports::ReportContext reportTestContext()
{
    reports::ReportContext rc;
    // With T returning its input, rendered labels equal their English source texts, so tests can
    // match English literals.
    rc.T = [](const QString& english) { return english; };
    // A fixed day keeps dates that reports derive from today the same on every run.
    rc.today = QDate(2024, 3, 7);
    rc.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    rc.DefCurrency = QStringLiteral("$");
    // The fields are filled by position, and several keep surrounding spaces, such as "
    // Springfield " and "IL ".
    rc.pharmacy = {QStringLiteral("Corner Pharmacy"), QStringLiteral("12 Main St"),
                   QStringLiteral(" Springfield "),   QStringLiteral("IL "),
                   QStringLiteral(" 62701"),          QStringLiteral("555-0100"),
                   QStringLiteral("555-0101"),        QStringLiteral("AB1234567")};
    // Ten types, and below ten jar sizes, in a fixed order; both lists start with "Combination
    // Mix".
    rc.formulaTypes = {QStringLiteral("Combination Mix"),
                       QStringLiteral("Emulsion +"),
                       QStringLiteral("Emulsion"),
                       QStringLiteral("Normal"),
                       QStringLiteral("Suspension < 2%"),
                       QStringLiteral("Suspension > 2%"),
                       QStringLiteral("Gel"),
                       QStringLiteral("Paste"),
                       QStringLiteral("Powder"),
                       QStringLiteral("Manual")};
    rc.jarSizes = {QStringLiteral("Combination Mix"), QStringLiteral("15 ml"),  QStringLiteral("20 ml"),
                   QStringLiteral("30 ml"),           QStringLiteral("50 ml"),  QStringLiteral("100 ml"),
                   QStringLiteral("200 ml"),          QStringLiteral("300 ml"), QStringLiteral("500 ml"),
                   QStringLiteral("1000 ml")};
    return rc;
}

// A formula of `lines` ingredient lines, scaled to 250 g.
inline reports::WorksheetData sampleWorksheet(int lines)
{
    reports::WorksheetData d;
    d.frm_Name = QStringLiteral(" Zinc Oxide Cream ");
    d.frm_Strength = QStringLiteral("20% ");
    d.frm_FormType = 3;
    d.frm_Units = QStringLiteral("g");
    d.frm_Desc = QStringLiteral("Barrier cream");
    d.frm_Instructions = QStringLiteral("Levigate the zinc oxide, then add the base.");
    d.makeQuantity = 250;
    d.frm_Cost = app::Money::fromDouble(1234.5);
    d.frm_AWP = app::Money::fromDouble(2000);
    // The loop gives an empty list for zero or fewer lines; lines = 3 gives "Chemical 1" to
    // "Chemical 3", each 12.5 with money 3.13 and 3.125.
    for (int i = 1; i <= lines; ++i)
        d.lines.push_back({QStringLiteral("Chemical %1").arg(i), QStringLiteral("powder"), QStringLiteral("g"),
                           QStringLiteral("keep dry"), 12.5, app::Money::fromDouble(3.13),
                           app::Money::fromDouble(3.125)});
    return d;
}

// The pages of the worksheet of sampleWorksheet(lines).
inline reports::RenderedReport renderedWorksheet(int lines)
{
    // Each call builds its own context and report, so no state carries over between calls.
    reports::rptFormula report(reportTestContext());
    report.setFormula(sampleWorksheet(lines));
    return reports::ReportEngine::run(report);
}

// A log of 120 g made with `lines` ingredients.
inline reports::LogSheetData sampleLogSheet(int lines)
{
    reports::LogSheetData d;
    d.log_Name = QStringLiteral("Zinc Oxide Cream ");
    d.log_Strength = QStringLiteral(" 20%");
    d.log_FormType = 6;
    d.log_Quantity = 120;
    d.log_Units = QStringLiteral("g");
    d.log_Desc = QStringLiteral("Barrier cream");
    d.log_Date = QDateTime(QDate(2024, 3, 1), QTime(10, 15, 30));
    d.log_Lot = QStringLiteral("V1-00042");
    d.log_Initials = QStringLiteral("AB");
    d.log_Verified = QStringLiteral("CD");
    d.log_Cost = app::Money::fromDouble(1234.5);
    d.log_AWP = app::Money::fromDouble(2469);
    // Each log line gets its own lot, "L-1", "L-2" and so on, with quantity 6.25 and money 1.5.
    for (int i = 1; i <= lines; ++i)
        d.lines.push_back({QStringLiteral("Chemical %1").arg(i), QStringLiteral("powder"), QStringLiteral("g"),
                           QStringLiteral("L-%1").arg(i), QStringLiteral("Acme"), QStringLiteral("keep dry"), 6.25,
                           app::Money::fromDouble(1.5)});
    return d;
}

}  // namespace vlm::test
