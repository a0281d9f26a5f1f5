/*
 * Decides which of the main window's 25 governed tools are enabled for a record view. toolState
 * folds a view's empty, locked and shown flags into one of four states. toolAvailable maps a view,
 * a state and a tool name to on or off. applyToolTable runs every governedTools entry through both
 * and hands each result to a ToolAvailability, so the shared list drives both the lookup and the
 * apply loop.
 */
#include "toolbar_states.h"

#include <vector>

namespace vlm::app {

const std::vector<GovernedTool>& governedTools()
{
    // Built on the first call and kept for the run; applyToolTable sets the flags in this order.
    static const std::vector<GovernedTool> tools = {
        {"MainBar", "cmdFirst"},         {"MainBar", "cmdPrevious"},    {"MainBar", "cmdNext"},
        {"MainBar", "cmdLast"},          {"MainBar", "cmdSearch"},      {"MainBar", "txtSearch"},
        {"MainBar", "cmdNew"},           {"MainBar", "cmdEdit"},        {"MainBar", "cmdSave"},
        {"MainBar", "cmdCancel"},        {"MainBar", "cmdCopy"},        {"MainBar", "cmdDelete"},
        {"MainBar", "cmdMake"},          {"MainBar", "cmdPrint"},       {"MainBar", "cmdExport"},
        {"mnuPrint", "mnuWorksheet"},    {"mnuPrint", "mnuFormulaLog"}, {"mnuPrint", "mnuLabel"},
        {"mnuPrint", "mnuReport"},       {"mnuPrint", "mnuJarReport"},  {"mnuExport", "mnuWorksheetx"},
        {"mnuExport", "mnuFormulaLogx"}, {"mnuExport", "mnuLabelx"},    {"mnuExport", "mnuReportx"},
        {"mnuExport", "mnuJarReportx"},
    };
    return tools;
}

ToolState toolState(ViewKind view, bool empty, bool locked, bool shown)
{
    // Only Chemicals and Patients stay editable with an empty key set, so a first record can be
    // typed: Chemicals, empty and unlocked gives Edit, while Logs with the same flags gives Empty.
    const bool emptyWhileEditing = view == ViewKind::Chemicals || view == ViewKind::Patients;
    if (empty && (locked || !emptyWhileEditing))
        return ToolState::Empty;
    if (locked && !shown)
        return ToolState::Blank;
    return locked ? ToolState::Browse : ToolState::Edit;
}

bool isGovernedTool(const QString& tool)
{
    for (const GovernedTool& t : governedTools()) {
        // Compares the tool name only; the band is ignored, so a name in either band counts.
        if (tool == QLatin1String(t.tool))
            return true;
    }
    return false;
}

namespace {

// The reports a view offers, in browse and edit alike (print and export twin).
QStringList reportsOf(ViewKind view)
{
    switch (view) {
    case ViewKind::Formulas: return {QStringLiteral("mnuWorksheet")};
    case ViewKind::Chemicals: return {QStringLiteral("mnuReport")};
    case ViewKind::Logs:
        return {QStringLiteral("mnuFormulaLog"), QStringLiteral("mnuReport"), QStringLiteral("mnuLabel"),
                QStringLiteral("mnuJarReport")};
    case ViewKind::Patients: return {QStringLiteral("mnuLabel"), QStringLiteral("mnuReport")};
    case ViewKind::CurrentFormula: return {QStringLiteral("mnuWorksheet")};
    }
    return {};
}

}  // namespace

bool toolAvailable(ViewKind view, ToolState state, const QString& tool)
{
    // Export entries end in 'x', so "mnuReportx" is cut to "mnuReport" and follows its print
    // entry; no other governed name ends in 'x'.
    QString report = tool;
    if (report.endsWith(QLatin1Char('x')))
        report.chop(1);
    // Tested before the state, so this view's table is the same in every state.
    if (view == ViewKind::CurrentFormula) {
        static const QStringList fixed = {"cmdSearch", "txtSearch", "cmdPrint", "cmdExport"};
        return fixed.contains(tool) || reportsOf(view).contains(report);
    }
    const bool offersNew = view != ViewKind::Logs;
    if (state == ToolState::Empty)
        return offersNew && tool == QLatin1String("cmdNew");
    if (state == ToolState::Blank) {
        // Away from the blank record, or a new one; the chemical list is
        // of every chemical, not of the one shown.
        static const QStringList away = {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "cmdSearch", "txtSearch"};
        if (away.contains(tool))
            return true;
        if (tool == QLatin1String("cmdNew"))
            return offersNew;
        return view == ViewKind::Chemicals && report == QLatin1String("mnuReport");
    }

    // Only Browse and Edit are left here: the navigation, edit, delete, print and export tools are
    // on only while browsing, Save and Cancel only while editing, and report entries in both.
    const bool locked = state == ToolState::Browse;
    static const QStringList followLock = {"cmdFirst",  "cmdPrevious", "cmdNext",   "cmdLast",  "cmdSearch",
                                           "txtSearch", "cmdEdit",     "cmdDelete", "cmdPrint", "cmdExport"};
    if (followLock.contains(tool))
        return locked;
    if (tool == QLatin1String("cmdNew"))
        return offersNew && locked;
    if (tool == QLatin1String("cmdCopy"))
        return view == ViewKind::Formulas && locked;
    if (tool == QLatin1String("cmdMake"))
        return (view == ViewKind::Formulas || view == ViewKind::Patients) && locked;
    if (tool == QLatin1String("cmdSave") || tool == QLatin1String("cmdCancel"))
        return !locked;
    // Only the report menu entries reach this line; a name the view does not offer gives false.
    return reportsOf(view).contains(report);
}

void applyToolTable(ToolAvailability& tools, ViewKind view, bool empty, bool locked, bool shown)
{
    // The state is worked out once for all 25 tools; each name is converted once and used for both
    // the lookup and the test.
    const ToolState state = toolState(view, empty, locked, shown);
    for (const GovernedTool& t : governedTools()) {
        const QString name = QString::fromLatin1(t.tool);
        tools.setToolEnabled(QString::fromLatin1(t.band), name, toolAvailable(view, state, name));
    }
}

}  // namespace vlm::app
