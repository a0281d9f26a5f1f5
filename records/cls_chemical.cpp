#include "cls_chemical.h"

#include "app_context.h"
#include "database.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "guid_factory.h"
#include "name_order.h"
#include "record_support.h"

namespace vlm::app {

namespace {

const QString kTag = QStringLiteral("clsChemical:");

const QString kSelect = QStringLiteral(
    "SELECT ChemicalID, chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, chm_Form, chm_GUID, "
    "chm_Supplier FROM Chemical WHERE ");

const QString kInsert = QStringLiteral(
    "INSERT INTO Chemical (chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, chm_Form, chm_GUID, "
    "chm_Supplier) VALUES ('', '', '', '', 0, 0, '', '', ?, '')");

const QString kUpdate = QStringLiteral(
    "UPDATE Chemical SET chm_Name = ?, chm_Units = ?, chm_Lot = ?, chm_NDC = ?, chm_Cost = ?, chm_AWP = ?, "
    "chm_Notes = ?, chm_Form = ?, chm_Supplier = ? WHERE ChemicalID = ?");

// The statement a failure belongs to, for the error report.
QString statementOf(const std::exception& e, const QString& fallback)
{
    const auto* db = dynamic_cast<const DbError*>(&e);
    return db && !db->statement().isEmpty() ? db->statement() : fallback;
}

}  // namespace

clsChemical::clsChemical(AppContext& ctx)
    : chm_Units(ctx.T(QStringLiteral("Select Units"))), chm_Form(ctx.T(QStringLiteral("Select Form"))), m_ctx(&ctx)
{
}

std::shared_ptr<clsChemical> clsChemical::openChemical(qint64 intChemicalID)
{
    QString search;
    return openChemical(intChemicalID, search);
}

std::shared_ptr<clsChemical> clsChemical::openChemical(qint64 intChemicalID, QString& strSearch, QString* why)
{
    try {
        QVariantList values;
        QString where = QStringLiteral("ChemicalID = ?");
        strSearch = trimBlanks(strSearch);
        if (strSearch.isEmpty()) {
            values << intChemicalID;
        } else {
            where = searchCondition(strSearch,
                                    {{QLatin1Char('#'), QStringLiteral("chm_NDC")},
                                     {QLatin1Char('$'), QStringLiteral("chm_Lot")}},
                                    QStringLiteral("chm_Name"), true, values);
        }
        const QStringList headers = {
            QString(),
            m_ctx->T(QStringLiteral("Name")),
            m_ctx->T(QStringLiteral("Units")),
            m_ctx->T(QStringLiteral("Lot")),
            m_ctx->T(QStringLiteral("NDC")),
            m_ctx->T(QStringLiteral("Cost")),
            m_ctx->T(QStringLiteral("AWP")),
            m_ctx->T(QStringLiteral("Notes")),
            m_ctx->T(QStringLiteral("Form")),
            m_ctx->T(QStringLiteral("UniqueID")),
            m_ctx->T(QStringLiteral("Supplier")),
        };
        QSqlQuery rs =
            execSql(m_ctx->openDB(),
                    kSelect + where + byName({QStringLiteral("chm_Name")}, QStringLiteral("ChemicalID")), values);
        auto chemical = std::make_shared<clsChemical>(*m_ctx);
        if (!pickRow(*m_ctx, rs, headers))
            return chemical;
        chemical->ChemicalID = dbKey(rs.value(0));
        chemical->chm_Name = dbText(rs.value(1));
        chemical->chm_Units = dbText(rs.value(2));
        chemical->chm_Lot = dbText(rs.value(3));
        chemical->chm_NDC = dbText(rs.value(4));
        chemical->chm_Cost = Money::fromDb(rs.value(5));
        chemical->chm_AWP = Money::fromDb(rs.value(6));
        chemical->chm_Notes = dbText(rs.value(7));
        chemical->chm_Form = dbText(rs.value(8));
        chemical->chm_GUID = dbText(rs.value(9));
        chemical->chm_Supplier = dbText(rs.value(10));
        return chemical;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kTag + QStringLiteral("chemicalOpen"), e);
        if (why)
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
}

std::shared_ptr<clsChemical> clsChemical::addChemical(QString* why)
{
    qint64 key = 0;
    try {
        key = insertedKey(execSql(m_ctx->openDB(), kInsert, {GUIDFactory().CreateGUID()}));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kTag + QStringLiteral("chemicalAdd"), e, statementOf(e, kInsert));
        // A closed connection: the opening has told why.
        if (why && !dynamic_cast<const ClosedDatabase*>(&e))
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
    return openChemical(key);
}

std::shared_ptr<clsChemical> clsChemical::saveChemical(const std::shared_ptr<clsChemical>& chemical, QString* why)
{
    try {
        if (!chemical)
            err::raise(err::ObjectNotSet, QStringLiteral("no chemical to save"));
        const clsChemical& c = *chemical;
        QSqlQuery update = execSql(m_ctx->openDB(), kUpdate,
                                   {trimBlanks(c.chm_Name), trimBlanks(c.chm_Units), trimBlanks(c.chm_Lot),
                                    trimBlanks(c.chm_NDC), c.chm_Cost.toDb(), c.chm_AWP.toDb(), trimBlanks(c.chm_Notes),
                                    trimBlanks(c.chm_Form), trimBlanks(c.chm_Supplier), c.ChemicalID});
        if (update.numRowsAffected() > 0)
            return chemical;
        if (why)
            *why = recordGone(*m_ctx);
        return nullptr;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kTag + QStringLiteral("saveChemical"), e, statementOf(e, kUpdate));
        if (why)
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
}

bool clsChemical::deleteChemical(const clsChemical& chemical, bool Override)
{
    try {
        if (!Override && !askDelete(*m_ctx, chemical.chm_Name + QLatin1Char('?')))
            return false;
        return deleteUnlessUsed(*m_ctx, QStringLiteral("DELETE FROM Chemical WHERE ChemicalID = ?"),
                                chemical.ChemicalID, chemical.chm_Name,
                                QStringLiteral("is currently used in a formula,\rit can not be deleted."));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kTag + QStringLiteral("deleteChemical"), e);
        return false;
    }
}

}  // namespace vlm::app
