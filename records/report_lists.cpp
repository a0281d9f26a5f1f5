#include "report_rows.h"

#include "database.h"
#include "record_support.h"

namespace vlm::reports {

namespace {

using app::dbKey;
using app::dbNumber;
using app::dbText;
using app::Money;

// The bounds of a period as stored dates: from the begin day's midnight
// (included) to the midnight after the end day (excluded).
QVariantList bounds(const ReportPeriod& period)
{
    static const QString kMidnight = QStringLiteral(" 00:00:00");
    const QString from = period.beginDate.toString(QStringLiteral("yyyy-MM-dd")) + kMidnight;
    const QDate after = period.endDate.addDays(1);
    // Past the last day a date can hold, every stored date is before the end.
    const QString to = after.isValid() && after.year() <= 9999
                           ? after.toString(QStringLiteral("yyyy-MM-dd")) + kMidnight
                           : QStringLiteral("9999-12-31 24:00:00");
    return {from, to};
}

QVariantList keyAndBounds(qint64 key, const ReportPeriod& period)
{
    return QVariantList{key} + bounds(period);
}

// A stored date ("yyyy-MM-dd HH:mm:ss") as it stands: reading it as a local
// date and time would look the time zone up for every row.  NULL gives an
// invalid date.
void storedDate(const QVariant& v, QDate& date, QTime* time = nullptr)
{
    date = {};
    if (time)
        *time = {};
    const QString text = v.toString();
    if (text.isEmpty())
        return;
    date = QDate::fromString(text.left(10), Qt::ISODate);
    const QTime t = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !t.isValid() || text.size() != 19)
        app::err::raise(app::err::TypeMismatch, QStringLiteral("not a date: %1").arg(text));
    if (time)
        *time = t;
}

std::optional<double> optionalNumber(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(dbNumber(v));
}

std::optional<Money> optionalMoney(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<Money>(Money::fromDb(v));
}

const QString kJarUsage =
    QStringLiteral("SELECT LT.log_JarSize AS JarSize, count(LT.log_JarSize) AS Used "
                   "FROM (SELECT FLT.log_JarSize FROM Log FLT WHERE FLT.log_Date >= ? AND FLT.log_Date < ?) AS LT "
                   "GROUP BY LT.log_JarSize ORDER BY LT.log_JarSize");

const QString kLogPeriod =
    QStringLiteral(" FROM Log WHERE Log.FormulaID = ? AND Log.log_Date >= ? AND Log.log_Date < ?");

const QString kLogRows =
    QStringLiteral(
        "SELECT Log.log_Date, Log.log_Lot, Log.log_JarSize, Log.log_Quantity, Log.log_Cost, Log.log_Initials, "
        "Log.log_Verified, Log.log_Name, Log.log_FormType, Log.log_Desc, Log.log_Strength, Log.log_NDC")
    + kLogPeriod + QStringLiteral(" ORDER BY Log.log_Date, Log.LogID");

const QString kLogTotals =
    QStringLiteral("SELECT Count(*) AS TotalLogs, Sum(Log.log_Quantity) AS TotalQTY, Sum(Log.log_Cost) AS TotalCost")
    + kLogPeriod;

const QString kPatient = QStringLiteral(
    "SELECT PatientID, pat_LName, pat_FName, pat_Address1, pat_Address2, pat_City, pat_State, pat_Zip, pat_Country, "
    "pat_BDay, pat_Phone, pat_Fax FROM Patient WHERE PatientID = ?");

const QString kRXPeriod = QStringLiteral(" WHERE RXs.PatientID = ? AND RXs.rxs_Date >= ? AND RXs.rxs_Date < ?");

// Outer joins: a prescription whose log or formula is gone is still listed,
// as the totals count it.
const QString kRXRows =
    QStringLiteral(
        "SELECT RXs.RXsID, RXs.rxs_Date, Formula.frm_Name, Formula.frm_Strength, RXs.rxs_QTY, RXs.rxs_Price, "
        "RXs.rxs_Doctor, Log.log_Lot FROM RXs LEFT JOIN Log ON Log.LogID = RXs.LogID "
        "LEFT JOIN Formula ON Formula.FormulaID = Log.FormulaID")
    + kRXPeriod + QStringLiteral(" ORDER BY RXs.rxs_Date, RXs.RXsID");

const QString kRXTotals =
    QStringLiteral("SELECT Count(*) AS TotalRXs, Sum(RXs.rxs_Price) AS TotalPrice FROM RXs") + kRXPeriod;

const QString kChemicals = QStringLiteral(
    "SELECT Chemical.chm_Name, Chemical.chm_Units, Chemical.chm_Lot, Chemical.chm_NDC, Chemical.chm_Cost, "
    "Chemical.chm_AWP, Chemical.chm_Notes, Chemical.chm_Form, Chemical.chm_Supplier FROM Chemical ORDER BY chm_Name");

}  // namespace

std::vector<JarUsageRow> jarUsageRows(const QSqlDatabase& db, const ReportPeriod& period)
{
    std::vector<JarUsageRow> rows;
    QSqlQuery q = app::selectForward(db, kJarUsage, bounds(period));
    while (q.next())
        rows.push_back({dbKey(q.value(0)), dbKey(q.value(1))});
    return rows;
}

std::vector<LogReportRow> logReportRows(const QSqlDatabase& db, qint64 FormulaID, const ReportPeriod& period)
{
    std::vector<LogReportRow> rows;
    QSqlQuery q = app::selectForward(db, kLogRows, keyAndBounds(FormulaID, period));
    while (q.next()) {
        LogReportRow r;
        storedDate(q.value(0), r.log_Date, &r.log_Time);
        r.log_Lot = dbText(q.value(1));
        r.log_JarSize = dbKey(q.value(2));
        r.log_Quantity = dbKey(q.value(3));
        r.log_Cost = Money::fromDb(q.value(4));
        r.log_Initials = dbText(q.value(5));
        r.log_Verified = dbText(q.value(6));
        r.log_Name = dbText(q.value(7));
        r.log_FormType = dbKey(q.value(8));
        r.log_Desc = dbText(q.value(9));
        r.log_Strength = dbText(q.value(10));
        r.log_NDC = dbText(q.value(11));
        rows.push_back(std::move(r));
    }
    return rows;
}

LogTotals logTotals(const QSqlDatabase& db, qint64 FormulaID, const ReportPeriod& period)
{
    LogTotals t;
    QSqlQuery q = app::selectForward(db, kLogTotals, keyAndBounds(FormulaID, period));
    if (q.next()) {
        t.TotalLogs = dbKey(q.value(0));
        if (!q.value(1).isNull())
            t.TotalQTY = dbKey(q.value(1));
        t.TotalCost = optionalMoney(q.value(2));
    }
    return t;
}

std::optional<PatientRow> patientRow(const QSqlDatabase& db, qint64 PatientID)
{
    QSqlQuery q = app::selectForward(db, kPatient, {PatientID});
    if (!q.next())
        return std::nullopt;
    PatientRow p;
    p.PatientID = dbKey(q.value(0));
    p.pat_LName = dbText(q.value(1));
    p.pat_FName = dbText(q.value(2));
    p.pat_Address1 = dbText(q.value(3));
    p.pat_Address2 = dbText(q.value(4));
    p.pat_City = dbText(q.value(5));
    p.pat_State = dbText(q.value(6));
    p.pat_Zip = dbText(q.value(7));
    p.pat_Country = dbText(q.value(8));
    p.pat_BDay = app::dateFromDb(q.value(9));
    p.pat_Phone = dbText(q.value(10));
    p.pat_Fax = dbText(q.value(11));
    return p;
}

std::vector<RXReportRow> rxReportRows(const QSqlDatabase& db, qint64 PatientID, const ReportPeriod& period)
{
    std::vector<RXReportRow> rows;
    QSqlQuery q = app::selectForward(db, kRXRows, keyAndBounds(PatientID, period));
    while (q.next()) {
        RXReportRow r;
        r.RXsID = dbKey(q.value(0));
        storedDate(q.value(1), r.rxs_Date);
        r.frm_Name = dbText(q.value(2));
        r.frm_Strength = dbText(q.value(3));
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
    QSqlQuery q = app::selectForward(db, kRXTotals, keyAndBounds(PatientID, period));
    if (q.next()) {
        t.TotalRXs = dbKey(q.value(0));
        t.TotalPrice = optionalMoney(q.value(1));
    }
    return t;
}

std::vector<ChemicalRow> chemicalRows(const QSqlDatabase& db)
{
    std::vector<ChemicalRow> rows;
    QSqlQuery q = app::selectForward(db, kChemicals);
    while (q.next()) {
        rows.push_back({dbText(q.value(0)), dbText(q.value(1)), dbText(q.value(2)), dbText(q.value(3)),
                        Money::fromDb(q.value(4)), Money::fromDb(q.value(5)), dbText(q.value(6)), dbText(q.value(7)),
                        dbText(q.value(8))});
    }
    return rows;
}

}  // namespace vlm::reports
