#pragma once

// What the Patients view's tests share, on the test host and in the main
// window: the sample pharmacy they start from and the prescriptions grid as
// they read and select it.

#include "app_context.h"
#include "database.h"
#include "frm_patient.h"
#include "record_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace vlm::test {

// Two formulas (Zinc salve with a line, Hydro cream), a log of each and one
// made without a formula; Smith with a prescription of each log (Hydro the
// newer), Smyth and Taylor without any.
struct PatientsSample {
    void seed(app::AppContext& c)
    {
        const QSqlDatabase db = c.openDB();
        auto run = [&](const char* sql, const QVariantList& values) {
            return app::insertedKey(app::execSql(db, QLatin1String(sql), values));
        };
        const qint64 zinc = run("INSERT INTO Chemical (chm_Name, chm_Cost, chm_AWP, chm_GUID) "
                                "VALUES ('Zinc oxide', 10000, 20000, 'Z')",
                                {});
        zincSalve = run("INSERT INTO Formula (frm_Name, frm_Quantity, frm_JarSize, frm_FormType, frm_Mix, "
                        "frm_GUID) VALUES ('Zinc salve', 100, 5, 3, '<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>', 'A')",
                        {});
        run("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty) VALUES (?, ?, 20)", {zincSalve, zinc});
        hydro = run("INSERT INTO Formula (frm_Name, frm_Quantity, frm_JarSize, frm_FormType, frm_GUID) "
                    "VALUES ('Hydro cream', 100, 5, 3, 'B')",
                    {});
        auto log = [&](const char* name, qint64 formula, const char* lot) {
            return run("INSERT INTO Log (FormulaID, log_Name, log_Strength, log_Lot, log_Date, log_Quantity, "
                       "log_Cost, log_AWP) VALUES (?, ?, '2%', ?, '2025-04-30 14:05:00', 30, 125000, 200000)",
                       {formula, QLatin1String(name), QLatin1String(lot)});
        };
        zincLog = log("Zinc salve", zincSalve, "L-1");
        hydroLog = log("Hydro cream", hydro, "L-2");
        handLog = log("Typed by hand", 0, "L-3");
        auto patient = [&](const char* last, const char* first, const char* phone) {
            return run("INSERT INTO Patient (pat_LName, pat_FName, pat_Phone, pat_City) VALUES (?, ?, ?, 'Tulsa')",
                       {QLatin1String(last), QLatin1String(first), QLatin1String(phone)});
        };
        smith = patient("Smith", "John", "405-111");
        smyth = patient("Smyth", "Anna", "405-999");
        taylor = patient("Taylor", "Joan", "777-22");
        auto rx = [&](qint64 log, const char* date) {
            return run("INSERT INTO RXs (LogID, PatientID, rxs_Date, rxs_QTY, rxs_Cost, rxs_Price, "
                       "rxs_Doctor) VALUES (?, ?, ?, 30, 200000, 125000, 'Dr. Mill')",
                       {log, smith, QLatin1String(date)});
        };
        zincRX = rx(zincLog, "2025-05-01 00:00:00");
        hydroRX = rx(hydroLog, "2025-05-20 00:00:00");
    }

    qint64 zincSalve = 0, hydro = 0, zincLog = 0, hydroLog = 0, handLog = 0;
    qint64 smith = 0, smyth = 0, taylor = 0, zincRX = 0, hydroRX = 0;
};

// The model of the view's prescriptions grid.
inline app::GridModel& prescriptions(app::frmPatient& view)
{
    return *view.grdRXs->gridModel();
}

// The keys of the prescriptions grid's rows, in order.
inline std::vector<qint64> prescriptionKeys(app::frmPatient& view)
{
    std::vector<qint64> keys;
    for (int r = 0; r < prescriptions(view).rowCount(); ++r)
        keys.push_back(prescriptions(view).key(r));
    return keys;
}

// Selects one prescription while the grid's current cell stands on another.
inline void selectPrescription(app::frmPatient& view, int selected, int current)
{
    view.grdRXs->selectRow(selected);
    view.grdRXs->selectionModel()->setCurrentIndex(prescriptions(view).index(current, 0),
                                                   QItemSelectionModel::NoUpdate);
    ASSERT_EQ(view.grdRXs->currentIndex().row(), current);
    ASSERT_EQ(view.grdRXs->selectedRow(), selected);
}

}  // namespace vlm::test
