/*
 * The seeding prepares each INSERT once through Inserter and binds a row's values by position, so
 * one table's rows reuse one statement. Any prepare or exec failure throws app::DbError carrying
 * the database's error and the SQL text. Chemicals are seeded first, then formulas with their
 * lines, then logs with their snapshots, then patients with their prescriptions, and ANALYZE runs
 * only after the commit. Costs come from a generator seeded with 7, so they repeat from run to
 * run, but every GUID comes from QUuid::createUuid and differs each run.
 */
#pragma once

// A database of a busy pharmacy for the benchmarks: 100,000 logs (4 snapshot
// rows each), 10,000 formulas (4 lines each), 5,000 chemicals and 5,000
// patients (4 prescriptions each), seeded in one transaction.

#include "database.h"
#include "db_values.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace vlm::test {

constexpr int kChemicals = 5000;
constexpr int kFormulas = 10000;
constexpr int kLogs = 100000;
constexpr int kPatients = 5000;
constexpr int kLines = 4;

// Zero-pads `n` in decimal to at least `width` digits after the prefix: numbered("C", 42, 5) gives
// "C00042". A number with more digits than `width` is not cut.
inline QString numbered(const char* prefix, int n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Runs one prepared statement for many rows inside the caller's transaction.
class Inserter {
public:
    // A statement that does not prepare throws here, before any row is bound.
    Inserter(const QSqlDatabase& db, const QString& sql) : m_query(db)
    {
        if (!m_query.prepare(sql))
            throw app::DbError(m_query.lastError(), sql);
    }
    // Values are bound to placeholders 0, 1, 2… in the order given, so the list must follow the
    // '?' marks of the SQL. The chemical insert has seven marks because 'g' is written into the
    // SQL itself.
    void operator()(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values[i]);
        if (!m_query.exec())
            throw app::DbError(m_query.lastError(), m_query.lastQuery());
    }

private:
    QSqlQuery m_query;
};

inline void seedBusyPharmacy(const QSqlDatabase& db)
{
    QRandomGenerator random(7);
    // Every row below is written inside this one transaction and committed together at the end.
    app::Transaction transaction(db);
    Inserter chemical(db, QStringLiteral("INSERT INTO Chemical (ChemicalID, chm_Name, chm_NDC, chm_Lot, chm_Units, "
                                         "chm_Cost, chm_AWP, chm_GUID) VALUES (?, ?, ?, ?, 'g', ?, ?, ?)"));
    for (int i = 1; i <= kChemicals; ++i)
        chemical({i, numbered("Chemical ", i, 5), numbered("C", i, 5), numbered("L", i, 5),
                  qint64(random.bounded(1, 500000)), qint64(random.bounded(1, 900000)),
                  QUuid::createUuid().toString()});

    Inserter formula(db, QStringLiteral("INSERT INTO Formula (FormulaID, frm_Name, frm_NDC, frm_Quantity, frm_Mix, "
                                        "frm_GUID) VALUES (?, ?, ?, 30, ?, ?)"));
    Inserter line(db, QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty) VALUES (?, ?, ?)"));
    const QString mix = QStringLiteral("<CustomMix PreGrind=\"1\" FreeSpin=\"0\"><Mix LiftRPM=\"48\" MixRPM=\"600\" "
                                       "MixTime=\"00:01:30\" Cycles=\"0\"/></CustomMix>");
    for (int i = 1; i <= kFormulas; ++i) {
        formula({i, numbered("Formula ", i, 5), numbered("F", i, 5), mix, QUuid::createUuid().toString()});
        for (int k = 1; k <= kLines; ++k)
            line({i, (i * k) % kChemicals + 1, 0.5 * k});
    }

    Inserter log(db, QStringLiteral("INSERT INTO Log (LogID, FormulaID, log_Name, log_NDC, log_Lot, log_Date, "
                                    "log_Quantity, log_JarSize, log_Cost, log_AWP, log_Initials, log_Verified, "
                                    "log_Results, log_Mix) VALUES (?, ?, ?, ?, ?, ?, 45, 4, 52500, 60000, 'AB', 'CD', "
                                    "'<Results Value=\"03040001A\"/>', ?)"));
    Inserter snapshot(db, QStringLiteral("INSERT INTO LogChem (LogID, ChemicalID, lch_Name, lch_QTY, lch_Cost) "
                                         "VALUES (?, ?, ?, 1.5, 30000)"));
    const QDateTime start(QDate(2015, 1, 1), QTime(8, 0));
    for (int j = 1; j <= kLogs; ++j) {
        // The formula key cycles through 1..kFormulas: j = 1 gives 2 and j = 10000 gives 1, so
        // each formula gets 10 logs.
        const int f = j % kFormulas + 1;
        // Logs are 40 minutes (2400 s) apart from 2015-01-01 08:00. The last one, j = 100000, is
        // 240,000,000 s, about 2778 days, later.
        log({j, f, numbered("Formula ", f, 5) + numbered(" run ", j, 6), numbered("N", j, 6), numbered("LOT", j, 6),
             app::dateToDb(start.addSecs(qint64(j) * 2400)), mix});
        for (int k = 1; k <= kLines; ++k)
            snapshot({j, (f * k) % kChemicals + 1, numbered("Chemical ", (f * k) % kChemicals + 1, 5)});
    }

    Inserter patient(db, QStringLiteral("INSERT INTO Patient (PatientID, pat_LName, pat_FName, pat_Phone, pat_BDay) "
                                        "VALUES (?, ?, ?, ?, '1960-05-01 00:00:00')"));
    Inserter rx(db, QStringLiteral("INSERT INTO RXs (LogID, PatientID, rxs_Date, rxs_QTY, rxs_Cost, rxs_Price) "
                                   "VALUES (?, ?, ?, 45, 60000, 52500)"));
    for (int p = 1; p <= kPatients; ++p) {
        patient({p, numbered("Last", p, 4), numbered("First", p, 4), numbered("555-", p, 4)});
        for (int k = 0; k < 4; ++k)
            rx({(p * 17 + k * 997) % kLogs + 1, p, app::dayToDb(QDate(2024, 1, 1).addDays(k * 30))});
    }
    transaction.commit();
    // ANALYZE gathers SQLite's statistics on the seeded tables once they are committed, so queries
    // in the benchmarks are planned against the full data.
    app::execSql(db, QStringLiteral("ANALYZE"));
}

}  // namespace vlm::test
