#pragma once

// The rows the Formulas view's tests browse, on the view's test host and in
// the main window alike: three chemicals and three formulas, by name "Aloe
// gel" (Gel, 1000 ml, a step too fast for its jar), "Hydro cream" (Manual,
// 30 ml, two steps, two lines) and "Zinc salve" (Normal, no jar size, one
// line, named by a log).

#include "app_context.h"
#include "database.h"

#include <utility>
#include <vector>

namespace vlm::test {

inline const char* const kTwoSteps = "<CustomMix PreGrind=\"0\" FreeSpin=\"2\">"
                                     "<Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:01:00\" Cycles=\"0\"/>"
                                     "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:00\" Cycles=\"6\"/>"
                                     "</CustomMix>";
// A step of 2400 RPM: above the cap of the 1000 ml jar (1992 RPM).
inline const char* const kFastStep = "<CustomMix PreGrind=\"1\" FreeSpin=\"1\">"
                                     "<Mix LiftRPM=\"960\" MixRPM=\"2400\" MixTime=\"00:00:00\" Cycles=\"3\"/>"
                                     "</CustomMix>";

// The formula types and the jar sizes (by code, 0 the combination) as the
// main window reads them from the mixer panel at start-up.
inline void panelLists(app::AppContext& ctx)
{
    ctx.gFormulaTypes = {
        QStringLiteral("Combination"), QStringLiteral("Emulsion +"),      QStringLiteral("Emulsion"),
        QStringLiteral("Normal"),      QStringLiteral("Suspension < 2%"), QStringLiteral("Suspension > 2%"),
        QStringLiteral("Gel"),         QStringLiteral("Paste"),           QStringLiteral("Powder"),
        QStringLiteral("Manual")};
    ctx.gJarSizes = {QStringLiteral("Combination"), QStringLiteral("15 ml"),  QStringLiteral("20 ml"),
                     QStringLiteral("30 ml"),       QStringLiteral("50 ml"),  QStringLiteral("100 ml"),
                     QStringLiteral("200 ml"),      QStringLiteral("300 ml"), QStringLiteral("500 ml"),
                     QStringLiteral("1000 ml")};
}

struct FormulaRows {
    void seed(const QSqlDatabase& db)
    {
        auto chem = [&](const char* name, int cost, int awp) {
            return app::insertedKey(
                app::execSql(db,
                             QStringLiteral("INSERT INTO Chemical (chm_Name, chm_Units, chm_Cost, chm_AWP, "
                                            "chm_GUID) VALUES (?, 'GMS', ?, ?, ?)"),
                             {QLatin1String(name), cost, awp, QLatin1String(name)}));
        };
        zinc = chem("Zinc oxide", 10000, 20000);
        lanolin = chem("Lanolin", 5000, 15000);
        menthol = chem("Menthol", 20000, 30000);
        auto formula = [&](const char* name, int type, int jar, int quantity, const char* mix,
                           std::vector<std::pair<qint64, double>> lines) {
            const qint64 key = app::insertedKey(
                app::execSql(db,
                             QStringLiteral("INSERT INTO Formula (frm_Name, frm_FormType, frm_JarSize, frm_Quantity, "
                                            "frm_Units, frm_Mix, frm_GUID) VALUES (?, ?, ?, ?, 'GMS', ?, ?)"),
                             {QLatin1String(name), type, jar, quantity, QLatin1String(mix), QLatin1String(name)}));
            for (const auto& [chemical, qty] : lines)
                app::execSql(db,
                             QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty) VALUES (?, ?, ?)"),
                             {key, chemical, qty});
            return key;
        };
        aloe = formula("Aloe gel", 6, 9, 1000, kFastStep, {{menthol, 5}});
        hydro = formula("Hydro cream", 9, 3, 100, kTwoSteps, {{zinc, 20}, {lanolin, 10.5}});
        salve = formula("Zinc salve", 3, 0, 100, "", {{zinc, 20}});
        const qint64 log = app::insertedKey(app::execSql(
            db, QStringLiteral("INSERT INTO Log (FormulaID, log_Name, log_Quantity) VALUES (?, 'Zinc salve', 50)"),
            {salve}));
        app::execSql(db, QStringLiteral("INSERT INTO LogChem (LogID, lch_Name, lch_QTY) VALUES (?, 'Zinc oxide', 10)"),
                     {log});
    }

    qint64 zinc = 0, lanolin = 0, menthol = 0;
    qint64 aloe = 0, hydro = 0, salve = 0;
};

}  // namespace vlm::test
