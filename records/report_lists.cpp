/*
 * Reads the report lists and totals from the database: each function binds its key and the period
 * bounds, runs one fixed statement through selectForward and turns each column into a field of a
 * plain row with the db value helpers. The statements are built once from shared fragments
 * (kLogPeriod, kRXPeriod), so a report's list and its totals filter the same rows. The totals
 * functions read only the first row. For a missing row, patientRow returns nothing and rxLabelRow
 * raises NoCurrentRecord.
 */
#include "report_lists.h"

#include "database.h"
#include "name_order.h"
#include "record_support.h"

namespace vlm::app {

namespace {

// The bounds of a period as stored dates: from the begin day's midnight
// (included) to the midnight after the end day (excluded).
QVariantList bounds(const ReportPeriod& period)
{
    // Appending this to the day text gives the full stored form, so a bound compares with stored
    // dates the same way they compare with each other.
    static const QString kMidnight = QStringLiteral(" 00:00:00");
    const QString from = period.beginDate.toString(QStringLiteral("yyyy-MM-dd")) + kMidnight;
    // For an end day D the upper bound is midnight of D+1, so any time on D is below it. A begin
    // day after the end day gives a lower bound at or past the upper one, so no rows match. An
    // invalid end date gives an invalid day here and takes the fallback.
    const QDate after = period.endDate.addDays(1);
    // Past the last day a date can hold, every stored date is before the end.
    const QString to = after.isValid() && after.year() <= 9999
                           ? after.toString(QStringLiteral("yyyy-MM-dd")) + kMidnight
                           : QStringLiteral("9999-12-31 24:00:00");
    return {from, to};
}

QVariantList keyAndBounds(qint64 key, const ReportPeriod& period)
{
    // The key comes first, then the two bounds, matching the placeholder order "= ? AND >= ? AND <
    // ?" of kLogPeriod and kRXPeriod.
    return QVariantList{key} + bounds(period);
}

// The day of a stored date ("yyyy-MM-dd HH:mm:ss") as it stands: reading it
// as a local date and time would look the time zone up for every row.  NULL
// gives an invalid date.
QDate storedDay(const QVariant& v)
{
    const QString text = v.toString();
    if (text.isEmpty())
        return {};
    // Only an exact "yyyy-MM-dd HH:mm:ss" is accepted: the first ten characters must be a valid
    // day, the rest from index 11 a valid time, and the length must be 19. Anything else raises
    // TypeMismatch rather than giving an invalid date.
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    const QTime t = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !t.isValid() || text.size() != 19)
        err::raise(err::TypeMismatch, QStringLiteral("not a date: %1").arg(text));
    return date;
}

std::optional<double> optionalNumber(const QVariant& v)
{
    // NULL becomes no value without going through dbNumber, so an empty cell stays distinct from
    // any number.
    return v.isNull() ? std::nullopt : std::optional<double>(dbNumber(v));
}

std::optional<Money> optionalMoney(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<Money>(Money::fromDb(v));
}

// Binds only the two bounds. The inner select filters the period, and the outer one counts the
// logs of each jar size, in jar size order.
const QString kJarUsage =
    QStringLiteral("SELECT LT.log_JarSize AS JarSize, count(LT.log_JarSize) AS Used "
                   "FROM (SELECT FLT.log_JarSize FROM Log FLT WHERE FLT.log_Date >= ? AND FLT.log_Date < ?) AS LT "
                   "GROUP BY LT.log_JarSize ORDER BY LT.log_JarSize");

const QString kLogPeriod =
    QStringLiteral(" FROM Log WHERE Log.FormulaID = ? AND Log.log_Date >= ? AND Log.log_Date < ?");

// LogID breaks ties, so logs made at the same stored time keep a fixed order.
const QString kLogRows = QStringLiteral("SELECT ") + LogRowReader::columns() + kLogPeriod
                         + QStringLiteral(" ORDER BY Log.log_Date, Log.LogID");

// With no matching logs, Count gives 0 and both sums are NULL, which logTotals keeps as empty
// values.
const QString kLogTotals =
    QStringLiteral("SELECT Count(*) AS TotalLogs, Sum(Log.log_Quantity) AS TotalQTY, Sum(Log.log_Cost) AS TotalCost")
    + kLogPeriod;

const QString kPatient =
    QStringLiteral("SELECT ") + patientRowColumns() + QStringLiteral(" FROM Patient WHERE PatientID = ?");

const QString kRXPeriod = QStringLiteral(" WHERE RXs.PatientID = ? AND RXs.rxs_Date >= ? AND RXs.rxs_Date < ?");

// What was dispensed comes from the log, so a prescription whose formula is
// gone still names its drug.  An outer join: a prescription whose log is
// gone is still listed, as the totals count it.
const QString kRXRows =
    QStringLiteral("SELECT RXs.RXsID, RXs.rxs_Date, Log.log_Name, Log.log_Strength, RXs.rxs_QTY, RXs.rxs_Price, "
                   "RXs.rxs_Doctor, Log.log_Lot FROM RXs LEFT JOIN Log ON Log.LogID = RXs.LogID")
    + kRXPeriod + QStringLiteral(" ORDER BY RXs.rxs_Date, RXs.RXsID");

const QString kRXTotals =
    QStringLiteral("SELECT Count(*) AS TotalRXs, Sum(RXs.rxs_Price) AS TotalPrice FROM RXs") + kRXPeriod;

// Inner joins: a prescription whose log or patient is gone yields no row, which rxLabelRow reports
// as NoCurrentRecord.
const QString kRXLabel = QStringLiteral(
    "SELECT Log.log_Name, Log.log_Strength, Log.log_Lot, RXs.rxs_QTY, RXs.rxs_Consult, RXs.rxs_Date, RXs.rxs_Doctor, "
    "Patient.pat_FName, Patient.pat_LName, RXs.RXsID "
    "FROM RXs INNER JOIN Log ON Log.LogID = RXs.LogID INNER JOIN Patient ON Patient.PatientID = RXs.PatientID "
    "WHERE RXs.RXsID = ?");

const QString kChemicals =
    QStringLiteral(
        "SELECT Chemical.chm_Name, Chemical.chm_Units, Chemical.chm_Lot, Chemical.chm_NDC, Chemical.chm_Cost, "
        "Chemical.chm_AWP, Chemical.chm_Notes, Chemical.chm_Form, Chemical.chm_Supplier FROM Chemical")
    + byName({QStringLiteral("Chemical.chm_Name")}, QStringLiteral("Chemical.ChemicalID"));

}  // namespace

std::vector<JarUsageRow> jarUsageRows(const QSqlDatabase& db, const ReportPeriod& period)
{
    std::vector<JarUsageRow> rows;
    QSqlQuery q = selectForward(db, kJarUsage, bounds(period));
    while (q.next())
        rows.push_back({dbKey(q.value(0)), dbKey(q.value(1))});
    return rows;
}

std::vector<LogRow> logReportRows(const QSqlDatabase& db, qint64 FormulaID, const ReportPeriod& period)
{
    std::vector<LogRow> rows;
    QSqlQuery q = selectForward(db, kLogRows, keyAndBounds(FormulaID, period));
    // The reader is set up from the query before the first row is fetched. emplace_back adds a
    // default LogRow that the reader fills in place.
    const LogRowReader reader(q);
    while (q.next())
        reader.read(q, rows.emplace_back());
    return rows;
}

LogTotals logTotals(const QSqlDatabase& db, qint64 FormulaID, const ReportPeriod& period)
{
    LogTotals t;
    QSqlQuery q = selectForward(db, kLogTotals, keyAndBounds(FormulaID, period));
    // An aggregate query yields one row even when nothing matches. If it yields none, the defaults
    // (0 and empty) stand.
    if (q.next()) {
        t.TotalLogs = dbKey(q.value(0));
        // The quantity sum is read only when it is not NULL, so a period without logs leaves it
        // empty instead of 0.
        if (!q.value(1).isNull())
            t.TotalQTY = dbKey(q.value(1));
        t.TotalCost = optionalMoney(q.value(2));
    }
    return t;
}

std::optional<PatientRow> patientRow(const QSqlDatabase& db, qint64 PatientID)
{
    QSqlQuery q = selectForward(db, kPatient, {PatientID});
    if (!q.next())
        return std::nullopt;
    PatientRow p;
    readPatientRow(q, p);
    return p;
}

std::vector<RXReportRow> rxReportRows(const QSqlDatabase& db, qint64 PatientID, const ReportPeriod& period)
{
    std::vector<RXReportRow> rows;
    QSqlQuery q = selectForward(db, kRXRows, keyAndBounds(PatientID, period));
    while (q.next()) {
        RXReportRow r;
        r.RXsID = dbKey(q.value(0));
        // Only the day is kept. A NULL date gives an invalid day, and malformed text raises.
        r.rxs_Date = storedDay(q.value(1));
        // Through the LEFT JOIN, the log columns are NULL for a prescription without a log. The
        // drug name, strength and lot are then read from those NULLs.
        r.log_Name = dbText(q.value(2));
        r.log_Strength = dbText(q.value(3));
        r.rxs_QTY = optionalNumber(q.value(4));
        r.rxs_Price = optionalMoney(q.value(5));
        r.rxs_Doctor = dbText(q.value(6));
        r.log_Lot = dbText(q.value(7));
        rows.push_back(std::move(r));
    }
    return rows;
}

RXTotals rxTotals(const QSqlDatabase& db, qint64 PatientID, const ReportPeriod& period)
{
    RXTotals t;
    QSqlQuery q = selectForward(db, kRXTotals, keyAndBounds(PatientID, period));
    if (q.next()) {
        t.TotalRXs = dbKey(q.value(0));
        t.TotalPrice = optionalMoney(q.value(1));
    }
    return t;
}

std::vector<ChemicalRow> chemicalRows(const QSqlDatabase& db)
{
    std::vector<ChemicalRow> rows;
    QSqlQuery q = selectForward(db, kChemicals);
    while (q.next()) {
        // The brace order must follow both the select's column order and ChemicalRow's field
        // order. Cost and AWP go through Money::fromDb without a NULL check.
        rows.push_back({dbText(q.value(0)), dbText(q.value(1)), dbText(q.value(2)), dbText(q.value(3)),
                        Money::fromDb(q.value(4)), Money::fromDb(q.value(5)), dbText(q.value(6)), dbText(q.value(7)),
                        dbText(q.value(8))});
    }
    return rows;
}

RXLabelRow rxLabelRow(const QSqlDatabase& db, qint64 RXsID)
{
    QSqlQuery rs = selectForward(db, kRXLabel, {RXsID});
    if (!rs.next())
        err::raise(err::NoCurrentRecord, QStringLiteral("there is no prescription %1").arg(RXsID));
    RXLabelRow d;
    d.log_Name = dbText(rs.value(0));
    d.log_Strength = dbText(rs.value(1));
    d.log_Lot = dbText(rs.value(2));
    d.rxs_QTY = optionalNumber(rs.value(3));
    d.rxs_Consult = dbText(rs.value(4));
    // Unlike the report rows, the label keeps the full stored date and time from dateFromDb.
    d.rxs_Date = dateFromDb(rs.value(5));
    d.rxs_Doctor = dbText(rs.value(6));
    d.pat_FName = dbText(rs.value(7));
    d.pat_LName = dbText(rs.value(8));
    d.RXsID = dbKey(rs.value(9));
    return d;
}

}  // namespace vlm::app
