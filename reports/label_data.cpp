/*
 * Reads one prescription with its log and patient through a single query bound to the key. The
 * first row found is converted column by column into RXLabelData. If there is no row,
 * NoCurrentRecord is raised.
 */
#include "label_data.h"

#include "app_context.h"
#include "database.h"
#include "record_support.h"

namespace vlm::reports {

namespace {

const QString kSelectRX = QStringLiteral(
    "SELECT Log.log_Name, Log.log_Strength, Log.log_Lot, RXs.rxs_QTY, RXs.rxs_Consult, RXs.rxs_Date, RXs.rxs_Doctor, "
    "Patient.pat_FName, Patient.pat_LName, RXs.RXsID "
    "FROM RXs INNER JOIN Log ON Log.LogID = RXs.LogID INNER JOIN Patient ON Patient.PatientID = RXs.PatientID "
    "WHERE RXs.RXsID = ?");

}  // namespace

RXLabelData rxLabelData(app::AppContext& ctx, qint64 RXsID)
{
    // The value indices below follow the column order of kSelectRX, so a change to the SELECT list
    // must move them too.
    QSqlQuery rs = app::execSql(ctx.openDB(), kSelectRX, {RXsID});
    if (!rs.next())
        app::err::raise(app::err::NoCurrentRecord, QStringLiteral("there is no prescription %1").arg(RXsID));
    RXLabelData d;
    d.log_Name = app::dbText(rs.value(0));
    d.log_Strength = app::dbText(rs.value(1));
    d.log_Lot = app::dbText(rs.value(2));
    // A NULL quantity leaves rxs_QTY empty rather than 0.
    if (!rs.value(3).isNull())
        d.rxs_QTY = app::dbNumber(rs.value(3));
    d.rxs_Consult = app::dbText(rs.value(4));
    d.rxs_Date = app::dateFromDb(rs.value(5));
    d.rxs_Doctor = app::dbText(rs.value(6));
    d.pat_FName = app::dbText(rs.value(7));
    d.pat_LName = app::dbText(rs.value(8));
    d.RXsID = app::dbKey(rs.value(9));
    return d;
}

}  // namespace vlm::reports
