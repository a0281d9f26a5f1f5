#include "cls_patient.h"

#include "app_context.h"
#include "cls_log.h"
#include "database.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "name_order.h"
#include "record_support.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace vlm::app {

namespace {

const QString kTag = QStringLiteral("clsPatient:");

const QString kSelect = QStringLiteral("SELECT ") + patientRowColumns() + QStringLiteral(" FROM Patient WHERE ");

const QString kSelectRXs = QStringLiteral(
    "SELECT RXs.RXsID, Log.log_Name, Log.log_Strength, Log.log_Date, Log.log_Lot, RXs.rxs_QTY, RXs.rxs_Cost, "
    "RXs.rxs_Price, RXs.rxs_Consult, RXs.rxs_Doctor, RXs.rxs_Date, Log.LogID "
    "FROM RXs INNER JOIN Log ON Log.LogID = RXs.LogID INNER JOIN Patient ON Patient.PatientID = RXs.PatientID "
    "WHERE RXs.PatientID = ? ORDER BY RXs.rxs_Date DESC, RXs.RXsID DESC");

// The log's columns as the pick list of addRX shows them.
const QString kSelectLogs = QStringLiteral(
    "SELECT LogID, log_Lot, log_Date, log_Name, log_Quantity, log_JarSize, log_NDC, log_AWP, log_Cost, log_Initials, "
    "log_Verified, log_Results, log_Mix, log_Version, log_Notes, log_Desc, log_Strength, log_Units, log_FormType, "
    "FormulaID FROM Log WHERE ");

}  // namespace

// In the order of the pick list.
const QString& patientRowColumns()
{
    static const QString list = QStringLiteral(
        "PatientID, pat_LName, pat_FName, pat_Address1, pat_Address2, pat_City, pat_State, pat_Zip, pat_Country, "
        "pat_BDay, pat_Phone, pat_Fax, pat_Notes");
    return list;
}

void readPatientRow(const QSqlQuery& rs, PatientRow& row)
{
    row.PatientID = dbKey(rs.value(0));
    row.pat_LName = dbText(rs.value(1));
    row.pat_FName = dbText(rs.value(2));
    row.pat_Address1 = dbText(rs.value(3));
    row.pat_Address2 = dbText(rs.value(4));
    row.pat_City = dbText(rs.value(5));
    row.pat_State = dbText(rs.value(6));
    row.pat_Zip = dbText(rs.value(7));
    row.pat_Country = dbText(rs.value(8));
    row.pat_BDay = dateFromDb(rs.value(9));
    row.pat_Phone = dbText(rs.value(10));
    row.pat_Fax = dbText(rs.value(11));
    row.pat_Notes = dbText(rs.value(12));
}

clsPatient::clsPatient(AppContext& ctx) : m_ctx(&ctx) {}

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

std::shared_ptr<clsPatient> clsPatient::openPatient(qint64 intPatientID)
{
    QString search;
    return openPatient(intPatientID, search);
}

std::shared_ptr<clsPatient> clsPatient::openPatient(qint64 intPatientID, QString& strSearch, QString* why)
{
    try {
        QString where = QStringLiteral("PatientID = ?");
        QVariantList values = {intPatientID};
        // The blanks typed around the text, around "#" and around the comma
        // are no part of the names and numbers searched: "Smith, John" finds
        // the patient shown as "Smith, John".
        strSearch = trimBlanks(strSearch);
        const qsizetype comma = strSearch.indexOf(QLatin1Char(','));
        if (strSearch.contains(QLatin1Char('#'))) {
            strSearch = trimBlanks(strSearch.remove(QLatin1Char('#')));
            values.clear();
            where = prefixCondition(QStringLiteral("pat_Phone"), strSearch, values);
        } else if (comma >= 0) {
            values.clear();
            // One after the other: the values follow the order of the ?s.
            where = prefixCondition(QStringLiteral("pat_LName"), trimBlanks(strSearch.left(comma)), values);
            where += QStringLiteral(" AND ")
                     + prefixCondition(QStringLiteral("pat_FName"), trimBlanks(strSearch.mid(comma + 1)), values);
        } else if (!strSearch.isEmpty()) {
            values.clear();
            where = prefixCondition(QStringLiteral("pat_LName"), strSearch, values);
        }
        const QStringList headers = {
            QString(),
            m_ctx->T(QStringLiteral("LastName")),
            m_ctx->T(QStringLiteral("FirstName")),
            m_ctx->T(QStringLiteral("Address")),
            m_ctx->T(QStringLiteral("Address2")),
            m_ctx->T(QStringLiteral("City")),
            m_ctx->T(QStringLiteral("State")),
            m_ctx->T(QStringLiteral("Zip")),
            m_ctx->T(QStringLiteral("Country")),
            m_ctx->T(QStringLiteral("BirthDate")),
            m_ctx->T(QStringLiteral("Phone")),
            m_ctx->T(QStringLiteral("Fax")),
            m_ctx->T(QStringLiteral("Notes")),
        };
        QSqlQuery rs = execSql(m_ctx->openDB(),
                               kSelect + where
                                   + byName({QStringLiteral("pat_LName"), QStringLiteral("pat_FName")},
                                            QStringLiteral("PatientID")),
                               values);
        auto patient = std::make_shared<clsPatient>(*m_ctx);
        if (pickRow(*m_ctx, rs, headers))
            readPatientRow(rs, *patient);
        rs.finish();
        patient->loadRXs();
        return patient;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kTag + QStringLiteral("openPatient"), e);
        if (why)
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
}

std::shared_ptr<clsPatient> clsPatient::addPatient(QString* why)
{
    qint64 key = 0;
    try {
        key =
            insertedKey(execSql(m_ctx->openDB(),
                                QStringLiteral("INSERT INTO Patient (pat_FName, pat_LName, pat_Address1, pat_Address2, "
                                               "pat_City, pat_State, pat_Zip, pat_Country, pat_BDay, pat_Phone, "
                                               "pat_Fax, pat_Notes) "
                                               "VALUES ('', '', '', '', '', '', '', '', NULL, '', '', '')")));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kTag + QStringLiteral("addPatient"), e);
        // A closed connection: the opening has told why.
        if (why && !dynamic_cast<const ClosedDatabase*>(&e))
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
    return openPatient(key);
}

bool clsPatient::savePatient(const clsPatient& p, QString* why)
{
    const bool changed =
        execSql(m_ctx->openDB(),
                QStringLiteral("UPDATE Patient SET pat_FName = ?, pat_LName = ?, pat_Address1 = ?, pat_Address2 = ?, "
                               "pat_City = ?, pat_State = ?, pat_Zip = ?, pat_Country = ?, pat_BDay = ?, "
                               "pat_Phone = ?, pat_Fax = ?, pat_Notes = ? WHERE PatientID = ?"),
                {trimBlanks(p.pat_FName), trimBlanks(p.pat_LName), trimBlanks(p.pat_Address1),
                 trimBlanks(p.pat_Address2), trimBlanks(p.pat_City), trimBlanks(p.pat_State), trimBlanks(p.pat_Zip),
                 trimBlanks(p.pat_Country), dateToDb(p.pat_BDay), trimBlanks(p.pat_Phone), trimBlanks(p.pat_Fax),
                 trimBlanks(p.pat_Notes), p.PatientID})
            .numRowsAffected()
        > 0;
    if (!changed && why)
        *why = recordGone(*m_ctx);
    return changed;
}

bool clsPatient::deletePatient(const clsPatient& patient, bool Override)
{
    try {
        if (!Override
            && !askDelete(*m_ctx, patient.pat_LName + QStringLiteral(", ") + patient.pat_FName + QLatin1Char('?')))
            return false;
        const QSqlDatabase db = m_ctx->openDB();
        Transaction transaction(db);
        execSql(db, QStringLiteral("DELETE FROM RXs WHERE PatientID = ?"), {patient.PatientID});
        execSql(db, QStringLiteral("DELETE FROM Patient WHERE PatientID = ?"), {patient.PatientID});
        transaction.commit();
        return true;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kTag + QStringLiteral("deletePatient"), e);
        return false;
    }
}

bool clsPatient::addRX(QString& strSearch)
{
    try {
        QVariantList pattern;
        const QString where = searchCondition(strSearch, logMarkers(), QStringLiteral("log_Name"), false, pattern);
        const QStringList headers = {
            QString(),
            m_ctx->T(QStringLiteral("Lot")),
            m_ctx->T(QStringLiteral("DateLogged")),
            m_ctx->T(QStringLiteral("FormulaName")),
            m_ctx->T(QStringLiteral("Quantity")),
            m_ctx->T(QStringLiteral("JarSize")).remove(QLatin1Char('(')).remove(QLatin1Char(')')),
            m_ctx->T(QStringLiteral("NDC")),
            m_ctx->T(QStringLiteral("AWP")),
            m_ctx->T(QStringLiteral("Cost")),
            m_ctx->T(QStringLiteral("Initials")),
            m_ctx->T(QStringLiteral("Verified")),
            m_ctx->T(QStringLiteral("Results")),
            m_ctx->T(QStringLiteral("Mix")),
            m_ctx->T(QStringLiteral("Version")),
            m_ctx->T(QStringLiteral("Notes")),
            m_ctx->T(QStringLiteral("Description")),
            m_ctx->T(QStringLiteral("Strength")),
            m_ctx->T(QStringLiteral("Units")),
            m_ctx->T(QStringLiteral("FormulaType")),
            QStringLiteral("FormulaID"),
        };
        const QSqlDatabase db = m_ctx->openDB();
        QSqlQuery rs =
            execSql(db, kSelectLogs + where + QStringLiteral(" ORDER BY log_Date DESC, LogID DESC"), pattern);
        bool added = false;
        if (pickRow(*m_ctx, rs, headers)) {
            // The amounts cross over: the log's AWP becomes the prescription's
            // cost and the log's cost its price, as prescriptions always were.
            const QVariantList values = {dbKey(rs.value(0)),
                                         PatientID,
                                         dayToDb(m_ctx->now().date()),
                                         dbNumber(rs.value(4)),
                                         Money::fromDb(rs.value(7)).toDb(),
                                         Money::fromDb(rs.value(8)).toDb()};
            rs.finish();
            added = execSql(db,
                            QStringLiteral("INSERT INTO RXs (LogID, PatientID, rxs_Date, rxs_QTY, rxs_Cost, rxs_Price, "
                                           "rxs_Doctor) VALUES (?, ?, ?, ?, ?, ?, '')"),
                            values)
                        .numRowsAffected()
                    > 0;
        }
        rs.finish();
        loadRXs();
        return added;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kTag + QStringLiteral("addRX"), e);
        return false;
    }
}

bool clsPatient::deleteRX(qint64 intID)
{
    const bool deleted =
        execSql(m_ctx->openDB(), QStringLiteral("DELETE FROM RXs WHERE RXsID = ?"), {intID}).numRowsAffected() > 0;
    loadRXs();
    return deleted;
}

bool clsPatient::updateRX(qint64 RXsID, const RXEdit& edit, QString* why)
{
    try {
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
        if (update.isEmpty())
            return false;
        const bool changed = update.run(m_ctx->openDB(), QStringLiteral("RXs"),
                                        QStringLiteral("RXsID = ? AND PatientID = ?"), {RXsID, PatientID});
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
        m_ctx->gErr->report(kTag + QStringLiteral("updateRX"), e);
        if (why)
            *why = failureReason(*m_ctx, e);
        return false;
    }
}

}  // namespace vlm::app
