/*
 * Reads, adds, saves and deletes rows of the Chemical table for clsChemical. Opening turns a key
 * or a search text into a WHERE clause and lets the shared pick list (gSearch) choose one key. It
 * then fills a blank chemical from that row. Adding inserts a blank row and reads it back through
 * openChemical, and saving writes only the changed columns. Each operation gets its connection
 * from openDB and traps its own exceptions, reporting them under the clsChemical: tag and giving a
 * reason back where the caller asks for one.
 */
#include "cls_chemical.h"

#include "app_context.h"
#include "database.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "guid_factory.h"
#include "name_order.h"
#include "pick_columns.h"
#include "record_support.h"

namespace vlm::app {

namespace {

const QString kChemicalTag = QStringLiteral("clsChemical:");

// A new row starts blank, with an empty unit and form rather than the constructor's placeholders;
// the only bound value is the new GUID.
const QString kInsert = QStringLiteral(
    "INSERT INTO Chemical (chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, chm_Form, chm_GUID, "
    "chm_Supplier) VALUES ('', '', '', '', 0, 0, '', '', ?, '')");

// The columns a save writes (all but the key and the GUID), with the values
// it binds: texts trimmed.
ColumnValues columnValues(const clsChemical& c)
{
    // Money fields go through toDb; chm_GUID is left out, so a save never rewrites the GUID set at
    // insert.
    return {{"chm_Name", trimBlanks(c.chm_Name)},
            {"chm_Units", trimBlanks(c.chm_Units)},
            {"chm_Lot", trimBlanks(c.chm_Lot)},
            {"chm_NDC", trimBlanks(c.chm_NDC)},
            {"chm_Cost", c.chm_Cost.toDb()},
            {"chm_AWP", c.chm_AWP.toDb()},
            {"chm_Notes", trimBlanks(c.chm_Notes)},
            {"chm_Form", trimBlanks(c.chm_Form)},
            {"chm_Supplier", trimBlanks(c.chm_Supplier)}};
}

// The statement a failure belongs to, for the error report.
QString statementOf(const std::exception& e, const QString& fallback)
{
    // The statement comes only from a DbError that carries one; any other exception, or a DbError
    // with an empty statement, gives the fallback, e.g. kInsert for a failed add.
    const auto* db = dynamic_cast<const DbError*>(&e);
    return db && !db->statement().isEmpty() ? db->statement() : fallback;
}

}  // namespace

const PickColumns<clsChemical>& chemicalPickList()
{
    using Kind = SearchColumn::Kind;
    using C = clsChemical;
    // Built once, at the first call, and shared by every caller; the member pointers name the
    // fields readRow fills from the row's columns, and the key column's caption goes through
    // PickCaption::asWritten.
    static const PickColumns<C> list("Chemical",
                                     {
                                         {"ChemicalID", PickCaption::asWritten("ChemicalID"),
                                          SearchColumn::of(Kind::Other), &C::ChemicalID},
                                         {"chm_Name", "Name", SearchColumn::text(50), &C::chm_Name},
                                         {"chm_Units", "Units", SearchColumn::text(20), &C::chm_Units},
                                         {"chm_Lot", "Lot", SearchColumn::text(20), &C::chm_Lot},
                                         {"chm_NDC", "NDC", SearchColumn::text(20), &C::chm_NDC},
                                         {"chm_Cost", "Cost", SearchColumn::of(Kind::Money), &C::chm_Cost},
                                         {"chm_AWP", "AWP", SearchColumn::of(Kind::Money), &C::chm_AWP},
                                         {"chm_Notes", "Notes", SearchColumn::text(255), &C::chm_Notes},
                                         {"chm_Form", "Form", SearchColumn::text(30), &C::chm_Form},
                                         {"chm_GUID", "UniqueID", SearchColumn::text(36), &C::chm_GUID},
                                         {"chm_Supplier", "Supplier", SearchColumn::text(50), &C::chm_Supplier},
                                     });
    return list;
}

// The placeholders go through the catalogue when the object is made, so a blank chemical shows
// them in the catalogue's wording.
clsChemical::clsChemical(AppContext& ctx)
    : chm_Units(ctx.T(QStringLiteral("Select Units"))), chm_Form(ctx.T(QStringLiteral("Select Form"))), m_ctx(&ctx)
{
}

RecordRead<clsChemical> clsChemical::openChemical(qint64 intChemicalID)
{
    // An empty search text makes the two-argument form open by key.
    QString search;
    return openChemical(intChemicalID, search);
}

RecordRead<clsChemical> clsChemical::openChemical(qint64 intChemicalID, QString& strSearch)
{
    try {
        QVariantList values;
        QString where = QStringLiteral("ChemicalID = ?");
        strSearch = trimBlanks(strSearch);
        // With an empty text the condition is the key itself; otherwise searchCondition replaces
        // it, mapping '#' to the NDC column and '$' to the lot column, using the name column when
        // neither is present, and fills values with its parameters.
        if (strSearch.isEmpty()) {
            values << intChemicalID;
        } else {
            where = searchCondition(strSearch,
                                    {{QLatin1Char('#'), QStringLiteral("chm_NDC")},
                                     {QLatin1Char('$'), QStringLiteral("chm_Lot")}},
                                    QStringLiteral("chm_Name"), true, values);
        }
        // Opened before the search so the same connection serves readRow; a throw from openDB
        // lands in the catch as a failed read.
        const QSqlDatabase db = m_ctx->openDB();
        // searchList yields the chosen key, or 0 when nothing matched or nothing was picked.
        const qint64 key = m_ctx->gSearch().searchList(
            chemicalPickList().search(*m_ctx, where, values,
                                      byName({QStringLiteral("chm_Name")}, QStringLiteral("ChemicalID"))));
        // A fresh chemical is made even when nothing is found, so a none result still carries a
        // blank record with its placeholders.
        auto chemical = std::make_shared<clsChemical>(*m_ctx);
        if (key != 0)
            chemicalPickList().readRow(db, key, *chemical);
        // The key is still 0 when readRow was skipped or found no row.
        if (chemical->ChemicalID == 0)
            return RecordRead<clsChemical>::none(std::move(chemical));
        return RecordRead<clsChemical>::found(std::move(chemical));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kChemicalTag + QStringLiteral("chemicalOpen"), e);
        return RecordRead<clsChemical>::failed(*m_ctx, e);
    }
}

std::shared_ptr<clsChemical> clsChemical::addChemical(QString* why)
{
    qint64 key = 0;
    try {
        // The key comes from the insert statement's result; each call makes a new GUID.
        key = insertedKey(execSql(m_ctx->openDB(), kInsert, {GUIDFactory().CreateGUID()}));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kChemicalTag + QStringLiteral("chemicalAdd"), e, statementOf(e, kInsert));
        // A closed connection: the opening has told why.
        if (why && !dynamic_cast<const ClosedDatabase*>(&e))
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
    // Read back with an empty search, so the added row is opened by key like any other.
    const RecordRead<clsChemical> added = openChemical(key);
    if (added.isFailed()) {
        if (why)
            *why = added.why();
        return nullptr;
    }
    return added.value();
}

std::shared_ptr<clsChemical> clsChemical::saveChemical(const std::shared_ptr<clsChemical>& chemical, QString* why,
                                                       const clsChemical* shown)
{
    try {
        // A null chemical becomes an ObjectNotSet error, reported and turned into a reason in the
        // catch like any other failure.
        if (!chemical)
            err::raise(err::ObjectNotSet, QStringLiteral("no chemical to save"));
        ColumnUpdate update;
        // With shown, only the columns whose values differ from shown's; without it, all nine.
        update.setChanged(columnValues(*chemical), shown ? std::optional(columnValues(*shown)) : std::nullopt);
        // When nothing differs, chm_Name is still named, so the UPDATE runs and its result still
        // tells whether the row exists.
        if (update.isEmpty())
            update.keep("chm_Name");
        // A false result means no row with this key was updated; recordGone gives the reason.
        if (update.run(m_ctx->openDB(), QStringLiteral("Chemical"), QStringLiteral("ChemicalID = ?"),
                       {chemical->ChemicalID}))
            return chemical;
        if (why)
            *why = recordGone(*m_ctx);
        return nullptr;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kChemicalTag + QStringLiteral("saveChemical"), e,
                            statementOf(e, QStringLiteral("UPDATE Chemical")));
        if (why)
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
}

bool clsChemical::deleteChemical(const clsChemical& chemical, bool Override)
{
    try {
        // Declining the question returns false without touching the database.
        if (!Override && !askDelete(*m_ctx, chemical.chm_Name + QLatin1Char('?')))
            return false;
        // deleteUnlessUsed gets the refusal text used when a formula line still refers to this
        // chemical.
        return deleteUnlessUsed(*m_ctx, QStringLiteral("DELETE FROM Chemical WHERE ChemicalID = ?"),
                                chemical.ChemicalID, chemical.chm_Name,
                                QStringLiteral("is currently used in a formula,\rit can not be deleted."));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kChemicalTag + QStringLiteral("deleteChemical"), e);
        return false;
    }
}

}  // namespace vlm::app
