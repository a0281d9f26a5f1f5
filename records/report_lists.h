#pragma once

// The list queries of the reports: the rows of the date-range reports (jar
// usage, the logs of one formula, one patient's prescriptions), of the
// chemical list and of the prescription labels, read as plain rows for the
// report layer to lay out.  Dates and keys are bound as values, never
// spliced into the statements; the columns keep the names the reports know
// them by.  Each throws DbError when the database refuses its query.
//
// A period covers its end day whole: a log made on the end day in the
// afternoon is in it.  Dates are stored as "yyyy-MM-dd HH:mm:ss" text, so a
// period is the half-open range from the begin day's midnight to the
// midnight after the end day.

#include "cls_log.h"
#include "cls_patient.h"
#include "db_values.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

namespace vlm::app {

// The period of a report: from the begin date to the end date, both days
// whole.  A begin date after the end date is a period without days.
struct ReportPeriod {
    QDate beginDate;
    QDate endDate;
    bool operator==(const ReportPeriod&) const = default;
};

// Jar usage: the number of logs of each jar size in the period, one row per
// jar size that occurs, by jar code.
struct JarUsageRow {
    qint64 JarSize = 0;
    qint64 Used = 0;
    bool operator==(const JarUsageRow&) const = default;
};
std::vector<JarUsageRow> jarUsageRows(const QSqlDatabase& db, const ReportPeriod& period);

// The logs of one formula in the period, oldest first.
std::vector<LogRow> logReportRows(const QSqlDatabase& db, qint64 FormulaID, const ReportPeriod& period);

// Their number, total quantity and total cost (the sums are empty when there
// are no logs).
struct LogTotals {
    qint64 TotalLogs = 0;
    std::optional<qint64> TotalQTY;
    std::optional<Money> TotalCost;
};
LogTotals logTotals(const QSqlDatabase& db, qint64 FormulaID, const ReportPeriod& period);

// One patient's particulars; nothing when no patient has that key.
std::optional<PatientRow> patientRow(const QSqlDatabase& db, qint64 PatientID);

// The patient's prescriptions in the period, oldest first, each with what
// was dispensed: the name, strength and lot of the log it was made from.
// Every prescription of the period is listed, so the list agrees with the
// totals: one whose log is no longer in the database has an empty drug and
// lot.  An empty quantity or price (a cleared grid cell) stays empty.
struct RXReportRow {
    qint64 RXsID = 0;
    QDate rxs_Date;
    QString log_Name;
    QString log_Strength;
    std::optional<double> rxs_QTY;
    std::optional<Money> rxs_Price;
    QString rxs_Doctor;
    QString log_Lot;
};
std::vector<RXReportRow> rxReportRows(const QSqlDatabase& db, qint64 PatientID, const ReportPeriod& period);

// Their number and total price (empty when no prescription has a price).
struct RXTotals {
    qint64 TotalRXs = 0;
    std::optional<Money> TotalPrice;
};
RXTotals rxTotals(const QSqlDatabase& db, qint64 PatientID, const ReportPeriod& period);

// Every chemical, by name.
struct ChemicalRow {
    QString chm_Name;
    QString chm_Units;
    QString chm_Lot;
    QString chm_NDC;
    Money chm_Cost;
    Money chm_AWP;
    QString chm_Notes;
    QString chm_Form;
    QString chm_Supplier;
};
std::vector<ChemicalRow> chemicalRows(const QSqlDatabase& db);

// One prescription with its log and its patient, as its labels print it.  A
// value the database holds as NULL reads as empty text, no date or no
// quantity: the label prints the field empty.
struct RXLabelRow {
    QString log_Name;
    QString log_Strength;
    QString log_Lot;
    std::optional<double> rxs_QTY;
    QString rxs_Consult;
    QDateTime rxs_Date;  // the zero date for none
    QString rxs_Doctor;
    QString pat_FName;
    QString pat_LName;
    qint64 RXsID = 0;
};
// The prescription with that key.  A key without such a row (or whose log
// or patient is gone) is error 3021 ("No current record").
RXLabelRow rxLabelRow(const QSqlDatabase& db, qint64 RXsID);

}  // namespace vlm::app
