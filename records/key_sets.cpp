#include "key_sets.h"

#include "app_context.h"
#include "database.h"

#include <QSqlQuery>

namespace vlm::app {

namespace {

std::vector<qint64> keys(AppContext& ctx, const QString& sql)
{
    QSqlQuery q = execSql(ctx.openDB(), sql);
    std::vector<qint64> out;
    while (q.next())
        out.push_back(q.value(0).toLongLong());
    return out;
}

}  // namespace

// Read in the order of the names' index, which the order of names mostly
// keeps, and put in that order in the program: quicker than SQLite's sort of
// the whole table by NAMES.
std::vector<qint64> formulaKeys(AppContext& ctx)
{
    return keysByName(ctx.openDB(),
                      QStringLiteral("SELECT FormulaID, frm_Name FROM Formula ORDER BY frm_Name, FormulaID"));
}

std::vector<qint64> chemicalKeys(AppContext& ctx)
{
    return keys(ctx, QStringLiteral("SELECT ChemicalID FROM Chemical ORDER BY ChemicalID"));
}

std::vector<qint64> logKeys(AppContext& ctx)
{
    return keys(ctx, QStringLiteral("SELECT LogID FROM Log ORDER BY LogID"));
}

std::vector<qint64> patientKeys(AppContext& ctx)
{
    return keys(ctx, QStringLiteral("SELECT PatientID FROM Patient ORDER BY PatientID"));
}

}  // namespace vlm::app
