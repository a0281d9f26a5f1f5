/*
 * Turns the settings and the formula and log records into the plain values the report designs
 * print. reportContext reads the settings through the context's options, worksheetData copies a
 * formula with one line per ingredient, and logSheetData copies a log and its ingredient snapshot.
 * worksheetData copies each line's quantity and costs as the formula holds them, so the formula's
 * make quantity must be set first.
 */
#include "report_data.h"

#include "app_context.h"
#include "cls_formula.h"
#include "cls_log.h"
#include "cls_options.h"
#include "db_values.h"

namespace vlm::reports {

QString listEntry(const QStringList& names, int index)
{
    // An index of -1, or 3 in a list of three names, gives the empty text.
    return index >= 0 && index < names.size() ? names[index] : QString();
}

ReportContext reportContext(app::AppContext& ctx, const QDate& today, const QStringList& formulaTypes,
                            const QStringList& jarSizes)
{
    // Checked before the options are used, so unloaded settings raise ObjectNotSet instead of
    // reading through null.
    if (!ctx.gOptions)
        app::err::raise(app::err::ObjectNotSet, QStringLiteral("the settings are not loaded"));
    app::clsOptions& o = *ctx.gOptions;
    ReportContext rc;
    // The lambda keeps ctx by reference, so the returned context must not outlive ctx.
    rc.T = [&ctx](const QString& english) { return ctx.T(english); };
    rc.today = today;
    rc.locale = QLocale();
    rc.DefCurrency = o.DefCurrency();
    // The values are in the order of PharmacyBlock's fields.
    rc.pharmacy = {o.StoreName(), o.Address(), o.City(), o.State(), o.Zip(), o.Phone(), o.Fax(), o.DEA()};
    rc.formulaTypes = formulaTypes;
    rc.jarSizes = jarSizes;
    return rc;
}

WorksheetData worksheetData(const app::clsFormula& formula)
{
    WorksheetData d;
    d.frm_Name = formula.frm_Name;
    d.frm_Strength = formula.frm_Strength;
    d.frm_FormType = formula.frm_FormType;
    d.frm_Units = formula.frm_Units;
    d.frm_Desc = formula.frm_Desc;
    d.frm_Instructions = formula.frm_Instructions;
    d.makeQuantity = formula.makeQuantity();
    d.frm_Cost = formula.frm_Cost;
    d.frm_AWP = formula.frm_AWP;
    for (const app::IngredientLine& line : formula.Chemical())
        d.lines.push_back(
            {line.chm_Name, line.chm_Form, line.chm_Units, line.chm_Notes, line.fch_Qty, line.chm_Cost, line.lineCost});
    return d;
}

LogSheetData logSheetData(const app::clsLog& log)
{
    LogSheetData d;
    // Assigns the log's LogRow part to d's LogRow base, so every log field comes over without
    // being named.
    static_cast<app::LogRow&>(d) = log;
    for (const app::LogChemLine& line : log.Chemical())
        d.lines.push_back({line.lch_Name, line.lch_Form, line.lch_Units, line.lch_Lot, line.lch_Supplier,
                           line.chm_Notes, line.lch_QTY, line.lch_Cost});
    return d;
}

}  // namespace vlm::reports
