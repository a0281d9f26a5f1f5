#pragma once

// The rows of the date-range reports (jar usage, log report of one formula,
// prescription report of one patient) and of the chemical list, read from
// the database.  Dates and keys are bound as values, never spliced into the
// statements; the columns keep the names the designs know them by.
//
// A period covers its end day whole: a log made on the end day in the
// afternoon is in it.  Dates are stored as "yyyy-MM-dd HH:mm:ss" text, so a
// period is the half-open range from the begin day's midnight to the
// midnight after the end day.

#include "date_range_dialog.h"
#include "db_values.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace vlm::reports {

// Jar usage: the number of logs of each jar size in the period, one row per
// jar size that occurs, by jar code.
struct JarUsageRow {
    qint64 JarSize = 0;
    qint64 Used = 0;
    bool operator==(const JarUsageRow&) const = default;
};
std::vector<JarUsageRow> jarUsageRows(const QSqlDatabase& db, const ReportPeriod& period);

// The logs of one formula in the period, oldest first.
struct LogReportRow {
    // The date and time of the mix as stored (local time, no time zone
    // applied); an invalid date when the log has none.
    QDate log_Date;
    QTime log_Time;
    QString log_Lot;
    qint64 log_JarSize = 0;
    qint64 log_Quantity = 0;
    app::Money log_Cost;
    QString log_Initials;
    QString log_Verified;
    QString log_Name;
    qint64 log_FormType = 0;
    QString log_Desc;
    QString log_Strength;
    QString log_NDC;
};
std::vector<LogReportRow> logReportRows(const QSqlDatabase& db, qint64 FormulaID, const ReportPeriod& period);

// Their number, total quantity and total cost (the sums are empty when there
// are no logs).
struct LogTotals {
    qint64 TotalLogs = 0;
    std::optional<qint64> TotalQTY;
    std::optional<app::Money> TotalCost;
};
LogTotals logTotals(const QSqlDatabase& db, qint64 FormulaID, const ReportPeriod& period);

// One patient's particulars; nothing when no patient has that key.
struct PatientRow {
    qint64 PatientID = 0;
    QString pat_LName;
    QString pat_FName;
    QString pat_Address1;
    QString pat_Address2;
    QString pat_City;
    QString pat_State;
    QString pat_Zip;
    QString pat_Country;
    QDateTime pat_BDay;  // the zero date when there is none
    QString pat_Phone;
    QString pat_Fax;
};
std::optional<PatientRow> patientRow(const QSqlDatabase& db, qint64 PatientID);

// The patient's prescriptions in the period, oldest first, each with the
// formula and lot of the log it was made from.  Every prescription of the
// period is listed, so the list agrees with the totals: one whose log or
// formula is no longer in the database has an empty drug name and strength
// (and an empty lot when the log is gone).
struct RXReportRow {
    qint64 RXsID = 0;
    QDate rxs_Date;
    QString frm_Name;
    QString frm_Strength;
    std::optional<double> rxs_QTY;
    std::optional<app::Money> rxs_Price;
    QString rxs_Doctor;
    QString log_Lot;
};
std::vector<RXReportRow> rxReportRows(const QSqlDatabase& db, qint64 PatientID, const ReportPeriod& period);

// Their number and total price (empty when no prescription has a price).
struct RXTotals {
    qint64 TotalRXs = 0;
    std::optional<app::Money> TotalPrice;
};
RXTotals rxTotals(const QSqlDatabase& db, qint64 PatientID, const ReportPeriod& period);

// Every chemical, by name.
struct ChemicalRow {
    QString chm_Name;
    QString chm_Units;
    QString chm_Lot;
    QString chm_NDC;
    app::Money chm_Cost;
    app::Money chm_AWP;
    QString chm_Notes;
    QString chm_Form;
    QString chm_Supplier;
};
std::vector<ChemicalRow> chemicalRows(const QSqlDatabase& db);

}  // namespace vlm::reports
