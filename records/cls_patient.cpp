/*
 * Loads, searches, creates, saves and deletes patients and their prescriptions (table RXs).
 * patientPickList names the Patient columns once and serves as both the search list and the row
 * reader. openPatient turns the user's text into a WHERE clause, lets the shared search list pick
 * a key, reads that row into a new clsPatient and fills its prescriptions with loadRXs. addPatient
 * inserts a blank row and opens it by key; savePatient and updateRX write only chosen columns
 * through ColumnUpdate. m_rxs holds the prescriptions of the patient held: addRX and deleteRX
 * reload it, while updateRX patches the changed line in place.
 */
#include "cls_patient.h"

#include "app_context.h"
#include "cls_log.h"
#include "database.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "name_order.h"
#include "pick_columns.h"
#include "record_support.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace vlm::app {

namespace {

// Prefix of the place name in every report of this file.
const QString kPatientTag = QStringLiteral("clsPatient:");

// The inner joins leave out prescriptions whose log or patient row is gone. The order is the
// newest date first and, within one date, the later key; loadRXs reads the columns by these
// positions.
const QString kSelectRXs = QStringLiteral(
    "SELECT RXs.RXsID, Log.log_Name, Log.log_Strength, Log.log_Date, Log.log_Lot, RXs.rxs_QTY, RXs.rxs_Cost, "
    "RXs.rxs_Price, RXs.rxs_Consult, RXs.rxs_Doctor, RXs.rxs_Date, Log.LogID "
    "FROM RXs INNER JOIN Log ON Log.LogID = RXs.LogID INNER JOIN Patient ON Patient.PatientID = RXs.PatientID "
    "WHERE RXs.PatientID = ? ORDER BY RXs.rxs_Date DESC, RXs.RXsID DESC");

}  // namespace

const PickColumns<PatientRow>& patientPickList()
{
    using Kind = SearchColumn::Kind;
    using P = PatientRow;
    // Built once on the first call and shared by every later search and read.
    static const PickColumns<P> list("Patient",
                                     {
                                         {"PatientID", PickCaption::asWritten("PatientID"),
                                          SearchColumn::of(Kind::Other), &P::PatientID},
                                         {"pat_LName", "LastName", SearchColumn::text(50), &P::pat_LName},
                                         {"pat_FName", "FirstName", SearchColumn::text(50), &P::pat_FName},
                                         {"pat_Address1", "Address", SearchColumn::text(100), &P::pat_Address1},
                                         {"pat_Address2", "Address2", SearchColumn::text(100), &P::pat_Address2},
                                         {"pat_City", "City", SearchColumn::text(50), &P::pat_City},
                                         {"pat_State", "State", SearchColumn::text(20), &P::pat_State},
                                         {"pat_Zip", "Zip", SearchColumn::text(20), &P::pat_Zip},
                                         {"pat_Country", "Country", SearchColumn::text(50), &P::pat_Country},
                                         {"pat_BDay", "BirthDate", SearchColumn::of(Kind::Date), &P::pat_BDay},
                                         {"pat_Phone", "Phone", SearchColumn::text(30), &P::pat_Phone},
                                         {"pat_Fax", "Fax", SearchColumn::text(30), &P::pat_Fax},
                                         {"pat_Notes", "Notes", SearchColumn::text(255), &P::pat_Notes},
                                     });
    return list;
}

const QString& patientRowColumns()
{
    static const QString list = patientPickList().selectList();
    return list;
}

void readPatientRow(const QSqlQuery& rs, PatientRow& row)
{
    patientPickList().read(rs, row);
}

clsPatient::clsPatient(AppContext& ctx) : m_ctx(&ctx) {}

// The rows are collected in a local vector and moved in at the end, so a query that throws leaves
// m_rxs as it was.
void clsPatient::loadRXs()
{
    std::vector<RXLine> rxs;
    QSqlQuery rs = execSql(m_ctx->openDB(), kSelectRXs, {PatientID});
    while (rs.next()) {
        RXLine rx;
        rx.RXsID = dbKey(rs.value(0));
        rx.log_Name = dbText(rs.value(1));
        rx.log_Strength = dbText(rs.value(2));
        rx.log_Date = dateFromDb(rs.value(3));
        rx.log_Lot = dbText(rs.value(4));
        rx.rxs_QTY = dbNumber(rs.value(5));
        rx.rxs_Cost = Money::fromDb(rs.value(6));
        rx.rxs_Price = Money::fromDb(rs.value(7));
        rx.rxs_Consult = dbText(rs.value(8));
        rx.rxs_Doctor = dbText(rs.value(9));
        rx.rxs_Date = dateFromDb(rs.value(10));
        rx.LogID = dbKey(rs.value(11));
        rxs.push_back(std::move(rx));
    }
    m_rxs = std::move(rxs);
}

RecordRead<clsPatient> clsPatient::openPatient(qint64 intPatientID)
{
    QString search;
    return openPatient(intPatientID, search);
}

RecordRead<clsPatient> clsPatient::openPatient(qint64 intPatientID, QString& strSearch)
{
    try {
        // With no search text the key itself is searched.
        QString where = QStringLiteral("PatientID = ?");
        QVariantList values = {intPatientID};
        // The blanks typed around the text, around "#" and around the comma
        // are no part of the names and numbers searched: "Smith, John" finds
        // the patient shown as "Smith, John".
        strSearch = trimBlanks(strSearch);
        const qsizetype comma = strSearch.indexOf(QLatin1Char(','));
        // A "#" anywhere searches phone prefixes; every "#" is removed and the blanks trimmed, so
        // "# 555" searches "555".
        if (strSearch.contains(QLatin1Char('#'))) {
            strSearch = trimBlanks(strSearch.remove(QLatin1Char('#')));
            values.clear();
            where = prefixCondition(QStringLiteral("pat_Phone"), strSearch, values);
        } else if (comma >= 0) {
            // "Smith, Jo" gives a last-name prefix "Smith" and a first-name prefix "Jo"; only the
            // first comma splits.
            values.clear();
            // One after the other: the values follow the order of the ?s.
            where = prefixCondition(QStringLiteral("pat_LName"), trimBlanks(strSearch.left(comma)), values);
            where += QStringLiteral(" AND ")
                     + prefixCondition(QStringLiteral("pat_FName"), trimBlanks(strSearch.mid(comma + 1)), values);
        } else if (!strSearch.isEmpty()) {
            // Any other text is a last-name prefix.
            values.clear();
            where = prefixCondition(QStringLiteral("pat_LName"), strSearch, values);
        }
        const QSqlDatabase db = m_ctx->openDB();
        // The search list gives the key chosen, or 0 when nothing is found or chosen.
        const qint64 key = m_ctx->gSearch().searchList(
            patientPickList().search(*m_ctx, where, values,
                                     byName({QStringLiteral("pat_LName"), QStringLiteral("pat_FName")},
                                            QStringLiteral("PatientID"))));
        // The result is a new object, so the patient this is called on never changes.
        auto patient = std::make_shared<clsPatient>(*m_ctx);
        if (key != 0)
            patientPickList().readRow(db, key, *patient);
        // The prescriptions are loaded even when no row was read, for the key held.
        patient->loadRXs();
        // A key of 0 means no row was read: none, with the blank patient.
        if (patient->PatientID == 0)
            return RecordRead<clsPatient>::none(std::move(patient));
        return RecordRead<clsPatient>::found(std::move(patient));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kPatientTag + QStringLiteral("openPatient"), e);
        // The report comes first; the failed result carries the reason for the caller.
        return RecordRead<clsPatient>::failed(*m_ctx, e);
    }
}

std::shared_ptr<clsPatient> clsPatient::addPatient(QString* why)
{
    qint64 key = 0;
    try {
        // Every text column is empty and the birthday NULL; the new key is then opened as any
        // other.
        key =
            insertedKey(execSql(m_ctx->openDB(),
                                QStringLiteral("INSERT INTO Patient (pat_FName, pat_LName, pat_Address1, pat_Address2, "
                                               "pat_City, pat_State, pat_Zip, pat_Country, pat_BDay, pat_Phone, "
                                               "pat_Fax, pat_Notes) "
                                               "VALUES ('', '', '', '', '', '', '', '', NULL, '', '', '')")));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kPatientTag + QStringLiteral("addPatient"), e);
        // A closed connection: the opening has told why.
        if (why && !dynamic_cast<const ClosedDatabase*>(&e))
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
    // openPatient reports its own failure; here only its reason is passed on.
    const RecordRead<clsPatient> added = openPatient(key);
    if (added.isFailed()) {
        if (why)
            *why = added.why();
        return nullptr;
    }
    return added.value();
}

bool clsPatient::savePatient(const clsPatient& p, QString* why, const PatientRow* shown)
{
    // Every field but the key, texts trimmed.
    auto columns = [](const PatientRow& r) {
        // The birthday goes through dateToDb untrimmed; every text is trimmed on both sides, mine
        // and shown, so blanks alone never count as a change.
        return ColumnValues{{"pat_FName", trimBlanks(r.pat_FName)},       {"pat_LName", trimBlanks(r.pat_LName)},
                            {"pat_Address1", trimBlanks(r.pat_Address1)}, {"pat_Address2", trimBlanks(r.pat_Address2)},
                            {"pat_City", trimBlanks(r.pat_City)},         {"pat_State", trimBlanks(r.pat_State)},
                            {"pat_Zip", trimBlanks(r.pat_Zip)},           {"pat_Country", trimBlanks(r.pat_Country)},
                            {"pat_BDay", dateToDb(r.pat_BDay)},           {"pat_Phone", trimBlanks(r.pat_Phone)},
                            {"pat_Fax", trimBlanks(r.pat_Fax)},           {"pat_Notes", trimBlanks(r.pat_Notes)}};
    };
    ColumnUpdate update;
    update.setChanged(columns(p), shown ? std::optional(columns(*shown)) : std::nullopt);
    // An edit that changes nothing still runs an update naming pat_LName, so a row deleted
    // meanwhile still gives false and recordGone.
    if (update.isEmpty())
        update.keep("pat_LName");
    const bool changed =
        update.run(m_ctx->openDB(), QStringLiteral("Patient"), QStringLiteral("PatientID = ?"), {p.PatientID});
    // No row changed is read as the record being gone. Exceptions are not caught here and reach
    // the caller.
    if (!changed && why)
        *why = recordGone(*m_ctx);
    return changed;
}

bool clsPatient::deletePatient(const clsPatient& patient, bool Override)
{
    try {
        // Override skips the question.
        if (!Override
            && !askDelete(*m_ctx, patient.pat_LName + QStringLiteral(", ") + patient.pat_FName + QLatin1Char('?')))
            return false;
        const QSqlDatabase db = m_ctx->openDB();
        // Prescriptions go first, then the patient; commit is reached only after both statements
        // ran.
        Transaction transaction(db);
        execSql(db, QStringLiteral("DELETE FROM RXs WHERE PatientID = ?"), {patient.PatientID});
        execSql(db, QStringLiteral("DELETE FROM Patient WHERE PatientID = ?"), {patient.PatientID});
        transaction.commit();
        // True even when no row held that key.
        return true;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kPatientTag + QStringLiteral("deletePatient"), e);
        return false;
    }
}

ReadResult clsPatient::addRX(QString& strSearch)
{
    bool added = false;
    try {
        QVariantList pattern;
        // The log markers apply: "#" searches NDC prefixes, "?" lot prefixes, and other text
        // log_Name prefixes.
        const QString where = searchCondition(strSearch, logMarkers(), QStringLiteral("log_Name"), false, pattern);
        const QSqlDatabase db = m_ctx->openDB();
        const qint64 key = m_ctx->gSearch().searchList(logPickList().search(*m_ctx, where, pattern, logsNewestFirst()));
        clsLog log(*m_ctx);
        // A key whose row cannot be read adds nothing and gives none.
        if (key != 0 && logPickList().readRow(db, key, log)) {
            // The amounts cross over: the log's AWP becomes the prescription's
            // cost and the log's cost its price, as prescriptions always were.
            added = execSql(db,
                            QStringLiteral("INSERT INTO RXs (LogID, PatientID, rxs_Date, rxs_QTY, rxs_Cost, rxs_Price, "
                                           "rxs_Doctor) VALUES (?, ?, ?, ?, ?, ?, '')"),
                            {log.LogID, PatientID, dayToDb(m_ctx->now().date()), double(log.log_Quantity),
                             log.log_AWP.toDb(), log.log_Cost.toDb()})
                        .numRowsAffected()
                    > 0;
        }
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kPatientTag + QStringLiteral("addRX"), e);
        // Failed: no row was added, so m_rxs is not reloaded.
        return ReadResult::failed(*m_ctx, e);
    }
    // Prescriptions that cannot be read again now are reported and stay as
    // they were; one added stays added (tried again, it would be added
    // twice).
    try {
        loadRXs();
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kPatientTag + QStringLiteral("addRX"), e);
    }
    // Found only when a row was inserted; none when nothing was chosen or the log could not be
    // read.
    return added ? ReadResult::found() : ReadResult::none();
}

bool clsPatient::deleteRX(qint64 intID)
{
    // The delete goes by prescription key alone. Exceptions reach the caller, and the list is
    // reloaded only when the delete succeeded.
    const bool deleted =
        execSql(m_ctx->openDB(), QStringLiteral("DELETE FROM RXs WHERE RXsID = ?"), {intID}).numRowsAffected() > 0;
    loadRXs();
    return deleted;
}

bool clsPatient::updateRX(qint64 RXsID, const RXEdit& edit, QString* why)
{
    try {
        // A NaN or infinite quantity is refused before any statement runs.
        if (edit.rxs_QTY && !std::isfinite(*edit.rxs_QTY))
            err::raise(err::TypeMismatch, QStringLiteral("the quantity is not a number"));
        // Only the columns given are named in the statement, so that a cell
        // typed in a row holding no values leaves the other cells as stored.
        ColumnUpdate update;
        if (edit.rxs_QTY)
            update.set("rxs_QTY", *edit.rxs_QTY);
        if (edit.rxs_Cost)
            update.set("rxs_Cost", edit.rxs_Cost->toDb());
        if (edit.rxs_Price)
            update.set("rxs_Price", edit.rxs_Price->toDb());
        if (edit.rxs_Consult)
            update.set("rxs_Consult", trimBlanks(*edit.rxs_Consult));
        if (edit.rxs_Doctor)
            update.set("rxs_Doctor", trimBlanks(*edit.rxs_Doctor));
        if (edit.rxs_Date)
            update.set("rxs_Date", dayToDb(*edit.rxs_Date));
        // An edit naming no column returns false without a statement and without setting why.
        if (update.isEmpty())
            return false;
        // The patient's key is part of the condition, so a prescription of another patient is not
        // changed.
        const bool changed = update.run(m_ctx->openDB(), QStringLiteral("RXs"),
                                        QStringLiteral("RXsID = ? AND PatientID = ?"), {RXsID, PatientID});
        // The line in memory is patched instead of reloaded; a key not in m_rxs changes only the
        // database.
        const auto rx = std::find_if(m_rxs.begin(), m_rxs.end(), [RXsID](const RXLine& r) { return r.RXsID == RXsID; });
        if (changed && rx != m_rxs.end()) {
            rx->rxs_QTY = edit.rxs_QTY.value_or(rx->rxs_QTY);
            rx->rxs_Cost = edit.rxs_Cost.value_or(rx->rxs_Cost);
            rx->rxs_Price = edit.rxs_Price.value_or(rx->rxs_Price);
            if (edit.rxs_Consult)
                rx->rxs_Consult = trimBlanks(*edit.rxs_Consult);
            if (edit.rxs_Doctor)
                rx->rxs_Doctor = trimBlanks(*edit.rxs_Doctor);
            if (edit.rxs_Date)
                rx->rxs_Date = edit.rxs_Date->isValid() ? QDateTime(*edit.rxs_Date, QTime(0, 0)) : zeroDate();
        }
        if (!changed && why)
            *why = recordGone(*m_ctx);
        return changed;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kPatientTag + QStringLiteral("updateRX"), e);
        if (why)
            *why = failureReason(*m_ctx, e);
        return false;
    }
}

}  // namespace vlm::app
