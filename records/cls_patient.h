#pragma once

// One patient with the prescriptions, and the manager of the tables Patient
// and RXs.

#include "db_values.h"
#include "read_result.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vlm::app {

class AppContext;

// A Patient row: the patient's particulars, as the patient record and the
// prescription report hold them.  Plain values, checked by nothing.
struct PatientRow {
    qint64 PatientID = 0;
    QString pat_FName;
    QString pat_LName;
    QString pat_Address1;
    QString pat_Address2;
    QString pat_City;
    QString pat_State;
    QString pat_Zip;
    QString pat_Country;
    QDateTime pat_BDay = zeroDate();  // the zero date: not given
    QString pat_Phone;
    QString pat_Fax;
    QString pat_Notes;
};

template <class Record>
class PickColumns;

// The pick list of patients (pick_columns.h), by last and first name.  It is
// also how a Patient row is read elsewhere: the SELECT list of PatientRow,
// and the row read from a query that selects it first.
const PickColumns<PatientRow>& patientPickList();
const QString& patientRowColumns();
void readPatientRow(const QSqlQuery& rs, PatientRow& row);

// One prescription of the patient: an RXs row with its log.
struct RXLine {
    qint64 RXsID = 0;
    QString log_Name;
    QString log_Strength;
    QDateTime log_Date;  // when the preparation was logged
    QString log_Lot;
    double rxs_QTY = 0;
    Money rxs_Cost;
    Money rxs_Price;
    QString rxs_Consult;
    QString rxs_Doctor;
    QDateTime rxs_Date;  // the day the prescription was added (midnight)
    qint64 LogID = 0;
};

// The columns of a prescription that the Patients view edits in its grid.
// Only the columns given are written; the others keep what the row holds
// (an older file may hold no value in them).
struct RXEdit {
    std::optional<double> rxs_QTY;
    std::optional<Money> rxs_Cost;
    std::optional<Money> rxs_Price;
    std::optional<QString> rxs_Consult;
    std::optional<QString> rxs_Doctor;
    std::optional<QDate> rxs_Date;  // a null date for none
};

// The patient operations take the patient they work on and return a new
// object or a flag; the prescription operations work on the object they are
// called on and read its prescriptions again.
class clsPatient : public PatientRow {
public:
    // A blank patient: key 0, empty texts, the zero birth date, no
    // prescriptions.
    explicit clsPatient(AppContext& ctx);

    // Unless `Override`, asks "Delete <last>, <first>?"; deletes the
    // prescriptions and the patient in one transaction.  True also when no
    // row had that key.  Failures: "clsPatient:deletePatient", false.
    bool deletePatient(const clsPatient& patient, bool Override);
    // Opens by key when strSearch is empty or blank; otherwise a "#" anywhere
    // searches phone prefixes (every "#" removed, in the caller's text too),
    // else a comma searches last-name and first-name prefixes (before and
    // after the first comma), else last-name prefixes.  The blanks around the
    // text, the "#" and each part are no part of the prefixes.  No match
    // gives the "No Records" notice; several go to the pick list.  None (not
    // found or nothing chosen): a blank patient.  The prescriptions come
    // newest first.  Failed: reported ("clsPatient:openPatient"), with the
    // reason (read_result.h).
    RecordRead<clsPatient> openPatient(qint64 intPatientID, QString& strSearch);
    RecordRead<clsPatient> openPatient(qint64 intPatientID);
    // Inserts a blank patient (no birth date) and returns it opened.
    // Failures: "clsPatient:addPatient", null, and `why` says why
    // (failureReason); a row added but not read back is null with the
    // read's reason.
    std::shared_ptr<clsPatient> addPatient(QString* why = nullptr);
    // Writes the patient's fields (texts trimmed): with `shown`, the patient
    // as the user was shown it, only those whose values differ from it, so
    // that a field the user left alone keeps what another program may have
    // stored since; without it, every field.  True when a row was changed,
    // else false and `why` says why.  Traps nothing: a failure (DbError) goes
    // to the caller.
    bool savePatient(const clsPatient& patient, QString* why = nullptr, const PatientRow* shown = nullptr);

    // Lets the user choose a log (a leading "#" searches NDC prefixes, "?" lot
    // prefixes, with every such marker removed; other texts log-name
    // prefixes; newest first) and adds a prescription of it for this patient:
    // today's date, the log's quantity, the log's AWP as cost and the log's
    // cost as price, no doctor.  Found: the prescription was added.  None: no
    // log found or chosen (or gone since); nothing added.  Either way the
    // prescriptions are read again.  Failed (the search or the insert
    // refused, the database held by another program): reported
    // ("clsPatient:addRX"), with the reason (read_result.h); nothing added,
    // the prescriptions as they were.
    ReadResult addRX(QString& strSearch);
    // Deletes the prescription with that key and reads the prescriptions
    // again; true when a row was deleted.  Traps nothing.
    bool deleteRX(qint64 intID);
    // Writes the grid's edits of one of this patient's prescriptions (texts
    // trimmed), only the columns the edit gives, and takes them into RXs();
    // true when the row was changed (an edit giving no column changes
    // nothing).  Failures: "clsPatient:updateRX", false.  When false, `why`
    // says why.
    bool updateRX(qint64 RXsID, const RXEdit& edit, QString* why = nullptr);

    // The prescriptions, newest prescription date first.
    const std::vector<RXLine>& RXs() const { return m_rxs; }

private:
    void loadRXs();

    AppContext* m_ctx;
    std::vector<RXLine> m_rxs;
};

}  // namespace vlm::app
