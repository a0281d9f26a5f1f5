/*
 * Manages the Log and LogChem tables: opens a log by key or by a search through the log pick list,
 * reads the Log rows of one lot through a reader that finds its columns by name, saves the fields
 * the user edits, deletes a log unless it is used, and adds a log from a formula. Adding writes
 * the Log row and one LogChem row per ingredient line in one transaction, and then opens the log
 * by its new key. Every operation runs on the context's database, traps its errors, reports them
 * as "clsLog:<operation>" and returns a failed, none or false result.
 */
#include "cls_log.h"

#include "app_context.h"
#include "cls_formula.h"
#include "database.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "pick_columns.h"

#include <QSqlRecord>

#include <iterator>
#include <optional>

namespace vlm::app {

namespace {

// The prefix of every reported operation name, as in "clsLog:openLog".
const QString kLogTag = QStringLiteral("clsLog:");

// The snapshot lines of one log in LogChemID order, with the notes from Chemical; the left join
// keeps a line whose chemical row is gone, its notes then read from a null value. loadSnapshot
// reads the columns by position 0 to 13, so their order here must not change.
const QString kSelectSnapshot = QStringLiteral(
    "SELECT LogChem.LogChemID, LogChem.LogID, LogChem.ChemicalID, LogChem.lch_Name, LogChem.lch_Units, "
    "LogChem.lch_Lot, LogChem.lch_NDC, LogChem.lch_Cost, LogChem.lch_AWP, LogChem.lch_Supplier, LogChem.lch_Form, "
    "LogChem.lch_GUID, LogChem.lch_QTY, Chemical.chm_Notes "
    "FROM LogChem LEFT OUTER JOIN Chemical ON Chemical.ChemicalID = LogChem.ChemicalID "
    "WHERE LogChem.LogID = ? ORDER BY LogChem.LogChemID");

// Nineteen placeholders, bound by position from addLog's values list, so the column order and that
// list must change together.
const QString kInsertLog = QStringLiteral(
    "INSERT INTO Log (FormulaID, log_Name, log_Strength, log_Desc, log_Units, log_FormType, log_Quantity, "
    "log_JarSize, log_NDC, log_Date, log_Lot, log_Initials, log_Verified, log_Results, log_Version, log_AWP, "
    "log_Cost, log_Notes, log_Mix) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Twelve placeholders, bound by addLog once per ingredient line in this column order.
const QString kInsertSnapshot = QStringLiteral(
    "INSERT INTO LogChem (LogID, ChemicalID, lch_Name, lch_Units, lch_Lot, lch_NDC, lch_Cost, lch_AWP, lch_Supplier, "
    "lch_Form, lch_GUID, lch_QTY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The Value attribute of the first element the path finds; empty when there
// is none.
QString valueAt(const pugi::xml_document& doc, const char* path)
{
    // select_node takes the first match in document order; with no match the node and its
    // attribute are empty, and value() gives "".
    return QString::fromUtf8(doc.select_node(path).node().attribute("Value").value());
}

}  // namespace

const QList<SearchMarker>& logMarkers()
{
    // '#' searches NDC prefixes and '?' lot prefixes; text without a marker searches log_Name (see
    // openLog).
    static const QList<SearchMarker> markers = {{QLatin1Char('#'), QStringLiteral("log_NDC")},
                                                {QLatin1Char('?'), QStringLiteral("log_Lot")}};
    return markers;
}

const PickColumns<clsLog>& logPickList()
{
    using Kind = SearchColumn::Kind;
    using L = clsLog;
    // The Results and Mix columns hold XML, so their setter parses the value into the document the
    // member points to instead of assigning it.
    auto xml = [](XmlDocPtr L::*member) {
        return [member](L& log, const QVariant& value) { xmlFromDb(*(log.*member), value); };
    };
    // Built once, on the first call; each entry names a Log column, its caption, its search kind
    // and the member a read row fills.
    static const PickColumns<L> list(
        "Log", {
                   {"LogID", PickCaption::asWritten("LogID"), SearchColumn::of(Kind::Other), &L::LogID},
                   {"log_Lot", "Lot", SearchColumn::text(50), &L::log_Lot},
                   {"log_Date", "DateLogged", SearchColumn::of(Kind::Date), &L::log_Date},
                   {"log_Name", "FormulaName", SearchColumn::text(50), &L::log_Name},
                   {"log_Quantity", "Quantity", SearchColumn::of(Kind::Other), &L::log_Quantity},
                   {"log_JarSize", "JarSize", SearchColumn::of(Kind::Other), &L::log_JarSize},
                   {"log_NDC", "NDC", SearchColumn::text(20), &L::log_NDC},
                   {"log_Cost", "Cost", SearchColumn::of(Kind::Money), &L::log_Cost},
                   {"log_AWP", "AWP", SearchColumn::of(Kind::Money), &L::log_AWP},
                   {"log_Initials", "Initials", SearchColumn::text(10), &L::log_Initials},
                   {"log_Verified", "Verified", SearchColumn::text(10), &L::log_Verified},
                   {"log_Results", "Results", SearchColumn::of(Kind::Other), xml(&L::log_Results)},
                   {"log_Mix", "Mix", SearchColumn::of(Kind::Other), xml(&L::log_Mix)},
                   {"log_Version", PickCaption::marked("c", "Version"), SearchColumn::text(20), &L::log_Version},
                   {"log_Notes", "Notes", SearchColumn::text(255), &L::log_Notes},
                   {"log_Desc", "Description", SearchColumn::text(100), &L::log_Desc},
                   {"log_Strength", "Strength", SearchColumn::text(50), &L::log_Strength},
                   {"log_Units", "Units", SearchColumn::text(20), &L::log_Units},
                   {"log_FormType", "FormulaType", SearchColumn::of(Kind::Other), &L::log_FormType},
                   {"FormulaID", PickCaption::asWritten("FormulaID"), SearchColumn::of(Kind::Other), &L::FormulaID},
               });
    return list;
}

const QString& logsNewestFirst()
{
    // The leading space lets it follow a WHERE clause; logs of the same date come with the higher
    // LogID first.
    static const QString order = QStringLiteral(" ORDER BY log_Date DESC, LogID DESC");
    return order;
}

clsLog::clsLog(AppContext& ctx) : m_ctx(&ctx) {}

namespace {

// Position i here is at(i) in LogRowReader::read, so a column added or moved must be changed in
// both places.
const char* const kLogRowColumns[] = {
    "LogID",        "FormulaID",    "log_Quantity", "log_JarSize", "log_NDC",  "log_Date",
    "log_Lot",      "log_Initials", "log_Verified", "log_Version", "log_Name", "log_Desc",
    "log_Strength", "log_Units",    "log_FormType", "log_Cost",    "log_AWP",  "log_Notes",
};

}  // namespace

LogRowReader::LogRowReader(const QSqlQuery& query)
{
    // A compile-time check that every column name has a slot in m_at and no slot is left without
    // one.
    static_assert(std::size(kLogRowColumns) == std::tuple_size_v<decltype(m_at)>);
    const QSqlRecord record = query.record();
    for (std::size_t i = 0; i < m_at.size(); ++i) {
        // indexOf gives -1 for a column the query lacks; the constructor throws for it, so a
        // missing column fails before any row is read.
        m_at[i] = record.indexOf(QLatin1String(kLogRowColumns[i]));
        if (m_at[i] < 0)
            throw DbError(0, QStringLiteral("The query has no column %1").arg(QLatin1String(kLogRowColumns[i])),
                          query.lastQuery());
    }
}

void LogRowReader::read(const QSqlQuery& rs, LogRow& row) const
{
    // Each position goes through the index found by name, so the query may list its columns in any
    // order.
    auto at = [&](int i) { return rs.value(m_at[std::size_t(i)]); };
    row.LogID = dbKey(at(0));
    row.FormulaID = dbKey(at(1));
    row.log_Quantity = dbShort(at(2));
    row.log_JarSize = dbShort(at(3));
    row.log_NDC = dbText(at(4));
    row.log_Date = dateFromDb(at(5));
    row.log_Lot = dbText(at(6));
    row.log_Initials = dbText(at(7));
    row.log_Verified = dbText(at(8));
    row.log_Version = dbText(at(9));
    row.log_Name = dbText(at(10));
    row.log_Desc = dbText(at(11));
    row.log_Strength = dbText(at(12));
    row.log_Units = dbText(at(13));
    row.log_FormType = dbShort(at(14));
    row.log_Cost = Money::fromDb(at(15));
    row.log_AWP = Money::fromDb(at(16));
    row.log_Notes = dbText(at(17));
}

// The column names joined once, as "LogID, FormulaID, log_Quantity, ...", for a SELECT whose rows
// LogRowReader reads.
const QString& LogRowReader::columns()
{
    static const QString list = [] {
        QStringList names;
        for (const char* name : kLogRowColumns)
            names << QLatin1String(name);
        return names.join(QStringLiteral(", "));
    }();
    return list;
}

// An empty vector when the log has no lines or no log has that key.
std::vector<LogChemLine> clsLog::loadSnapshot(const QSqlDatabase& db, qint64 key) const
{
    std::vector<LogChemLine> lines;
    QSqlQuery rs = execSql(db, kSelectSnapshot, {key});
    while (rs.next()) {
        LogChemLine line;
        line.LogChemID = dbKey(rs.value(0));
        line.LogID = dbKey(rs.value(1));
        line.ChemicalID = dbKey(rs.value(2));
        line.lch_Name = dbText(rs.value(3));
        line.lch_Units = dbText(rs.value(4));
        line.lch_Lot = dbText(rs.value(5));
        line.lch_NDC = dbText(rs.value(6));
        line.lch_Cost = Money::fromDb(rs.value(7));
        line.lch_AWP = Money::fromDb(rs.value(8));
        line.lch_Supplier = dbText(rs.value(9));
        line.lch_Form = dbText(rs.value(10));
        line.lch_GUID = dbText(rs.value(11));
        line.lch_QTY = dbNumber(rs.value(12));
        line.chm_Notes = dbText(rs.value(13));
        lines.push_back(std::move(line));
    }
    return lines;
}

// With an empty search, the log is opened by its key.
ReadResult clsLog::openLog(qint64 lngLogID)
{
    QString search;
    return openLog(lngLogID, search);
}

ReadResult clsLog::openLog(qint64 lngLogID, QString& strSearch)
{
    try {
        QVariantList values;
        QString where = QStringLiteral("LogID = ?");
        // The caller's text is trimmed in place, since strSearch is a reference.
        strSearch = trimBlanks(strSearch);
        if (strSearch.isEmpty())
            values << lngLogID;
        else
            where = searchCondition(strSearch, logMarkers(), QStringLiteral("log_Name"), false, values);
        const QSqlDatabase db = m_ctx->openDB();
        // A key of 0 is taken as nothing found or nothing chosen.
        const qint64 key = m_ctx->gSearch().searchList(logPickList().search(*m_ctx, where, values, logsNewestFirst()));
        std::optional<clsLog> found;
        if (key != 0) {
            found.emplace(*m_ctx);
            // A row that cannot be read by that key counts as not found.
            if (!logPickList().readRow(db, key, *found))
                found.reset();
        }
        // With nothing found, the lines of the LogID this object already holds are read again. The
        // snapshot is loaded before anything is assigned, so a query that throws leaves this
        // object unchanged.
        std::vector<LogChemLine> snapshot = loadSnapshot(db, found ? found->LogID : LogID);
        const bool loaded = found.has_value();
        if (found)
            *this = std::move(*found);
        m_chemical = std::move(snapshot);
        return loaded ? ReadResult::found() : ReadResult::none();
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kLogTag + QStringLiteral("openLog"), e);
        return ReadResult::failed(*m_ctx, e);
    }
}

ReadOf<qint64> clsLog::formulaOf(qint64 LogID)
{
    try {
        QSqlQuery rs = execSql(m_ctx->openDB(), QStringLiteral("SELECT FormulaID FROM Log WHERE LogID = ?"), {LogID});
        // No Log row with that key gives none with a FormulaID of 0.
        if (!rs.next())
            return ReadOf<qint64>::none(0);
        return ReadOf<qint64>::found(dbKey(rs.value(0)));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kLogTag + QStringLiteral("formulaOf"), e);
        return ReadOf<qint64>::failed(*m_ctx, e);
    }
}

ReadOf<std::vector<LogRow>> clsLog::logsOfLot(const QString& lot)
{
    using Logs = ReadOf<std::vector<LogRow>>;
    try {
        // An empty lot matches nothing and is not queried.
        if (lot.isEmpty())
            return Logs::none({});
        // The first comparison (the column's, without case) finds the rows
        // by the lot's index; the second keeps those of this very lot.
        QSqlQuery rs = selectForward(m_ctx->openDB(),
                                     QStringLiteral("SELECT ") + LogRowReader::columns()
                                         + QStringLiteral(" FROM Log WHERE log_Lot = ? AND log_Lot = ? COLLATE BINARY")
                                         + logsNewestFirst(),
                                     {lot, lot});
        // Constructed before the rows are read, so a missing column throws here and is reported.
        const LogRowReader reader(rs);
        std::vector<LogRow> logs;
        // emplace_back returns the new element, which read fills in place.
        while (rs.next())
            reader.read(rs, logs.emplace_back());
        if (logs.empty())
            return Logs::none({});
        return Logs::found(std::move(logs));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kLogTag + QStringLiteral("logsOfLot"), e);
        return Logs::failed(*m_ctx, e);
    }
}

bool clsLog::saveLog(const clsLog& log, QString* why, const LogRow* shown)
{
    try {
        // The fields the user edits, texts trimmed.
        auto columns = [](const LogRow& l) {
            return ColumnValues{{"log_Initials", trimBlanks(l.log_Initials)},
                                {"log_Verified", trimBlanks(l.log_Verified)},
                                {"log_Notes", trimBlanks(l.log_Notes)}};
        };
        ColumnUpdate update;
        // With `shown`, only the columns whose trimmed values differ from it are written, so a
        // field the user left alone keeps what is stored; without it, all three.
        update.setChanged(columns(log), shown ? std::optional(columns(*shown)) : std::nullopt);
        // When nothing differs, log_Notes keeps the update from being empty, so its result still
        // tells whether the row with that key exists.
        if (update.isEmpty())
            update.keep("log_Notes");
        if (update.run(m_ctx->openDB(), QStringLiteral("Log"), QStringLiteral("LogID = ?"), {log.LogID}))
            return true;
        // An update that changed no row is reported to the caller as the record being gone.
        if (why)
            *why = recordGone(*m_ctx);
        return false;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kLogTag + QStringLiteral("saveLog"), e);
        if (why)
            *why = failureReason(*m_ctx, e);
        return false;
    }
}

bool clsLog::deleteLog(const clsLog& log)
{
    try {
        // The question reads "<name> ?"; a refusal returns false and deletes nothing.
        if (!askDelete(*m_ctx, log.log_Name + QStringLiteral(" ?")))
            return false;
        // A log still used by a prescription is not deleted, and the message says so; "\r" breaks
        // the message into two lines.
        return deleteUnlessUsed(*m_ctx, QStringLiteral("DELETE FROM Log WHERE LogID = ?"), log.LogID, log.log_Name,
                                QStringLiteral("is currently used in a prescription,\rit can not be deleted."));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kLogTag + QStringLiteral("deleteLog"), e);
        return false;
    }
}

QString clsLog::lotOf(const pugi::xml_document* xmlResults)
{
    if (!xmlResults)
        return QString();
    // The Value of the Results element followed by that of its PreparationNumber, for example "A1"
    // and "07" give "A107"; either one missing adds "", and no document gives an empty lot.
    return valueAt(*xmlResults, "//Results") + valueAt(*xmlResults, "//Results/PreparationNumber");
}

std::shared_ptr<clsLog> clsLog::addLog(const MixLogEntry& entry, QString* why)
{
    // May be null: the Results and Version columns are then written as empty text.
    const pugi::xml_document* xmlResults = entry.results;
    qint64 key = 0;
    try {
        // Thrown so that it is reported and returned like any other failure.
        if (!entry.formula)
            err::raise(err::ObjectNotSet, QStringLiteral("no formula to log"));
        const clsFormula& f = *entry.formula;
        // log_Quantity is the quantity made (makeQuantity), not frm_Quantity; the jar size, totals
        // and mix are the formula's as they stand, scaled when setMakeQuantity ran. The date is
        // closedAt when valid, else the context's now; log_Notes starts empty.
        const QVariantList values = {
            f.FormulaID,
            textValue(f.frm_Name),
            textValue(f.frm_Strength),
            textValue(f.frm_Desc),
            textValue(f.frm_Units),
            f.frm_FormType,
            f.makeQuantity(),
            f.frm_JarSize,
            textValue(f.frm_NDC),
            dateToDb(entry.closedAt.isValid() ? entry.closedAt : m_ctx->now()),
            textValue(entry.lot),
            textValue(entry.initials),
            textValue(entry.verified),
            xmlResults ? xmlToDb(*xmlResults) : textValue(QString()),
            textValue(xmlResults ? valueAt(*xmlResults, "//Results/HardwareVersion") : QString()),
            f.frm_AWP.toDb(),
            f.frm_Cost.toDb(),
            textValue(QString()),
            f.frm_Mix ? xmlToDb(*f.frm_Mix) : textValue(QString()),
        };
        const QSqlDatabase db = m_ctx->openDB();
        // The Log row and its lines are committed together, and only after every line is inserted.
        Transaction transaction(db);
        // The new Log key, bound as LogID in each snapshot line.
        key = insertedKey(execSql(db, kInsertLog, values));
        // One LogChem row per ingredient line; after scaling, fch_Qty, chm_Cost and chm_AWP are
        // the amounts for the quantity made, not the prices per unit.
        for (const IngredientLine& line : f.Chemical()) {
            execSql(db, kInsertSnapshot,
                    {key, line.ChemicalID, textValue(line.chm_Name), textValue(line.chm_Units), textValue(line.chm_Lot),
                     textValue(line.chm_NDC), line.chm_Cost.toDb(), line.chm_AWP.toDb(), textValue(line.chm_Supplier),
                     textValue(line.chm_Form), textValue(line.chm_GUID), line.fch_Qty});
        }
        transaction.commit();
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kLogTag + QStringLiteral("addLog"), e);
        if (why)
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }

    // The log is written: a failure to read it back (reported) leaves it its
    // key, by which the caller reads it again, never a blank log.
    auto log = std::make_shared<clsLog>(*m_ctx);
    if (log->openLog(key).isFailed())
        log->LogID = key;
    return log;
}

}  // namespace vlm::app
