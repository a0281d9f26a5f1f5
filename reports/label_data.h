#pragma once

// The data of the prescription labels: one prescription with its log and
// its patient, read by the prescription's key.

#include "db_values.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlm::app {
class AppContext;
}

namespace vlm::reports {

// A value the database holds as NULL reads as empty text, no date or no
// quantity: such a label prints the field empty.
struct RXLabelData {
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

// The prescription with that key, joined with its log and its patient.
// A key without such a row is error 3021 ("No current record"); a refused
// query throws DbError.
RXLabelData rxLabelData(app::AppContext& ctx, qint64 RXsID);

}  // namespace vlm::reports
