#include "key_sets.h"

#include "app_context.h"
#include "database.h"
#include "name_order.h"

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

std::vector<qint64> formulaKeys(AppContext& ctx)
{
    return keys(ctx, QStringLiteral("SELECT FormulaID FROM Formula")
                         + byName({QStringLiteral("frm_Name")}, QStringLiteral("FormulaID")));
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
