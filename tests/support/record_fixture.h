#pragma once

// A fixture for the record classes: a new database in a temporary program
// folder (laid down by the first run) and rows seeded with plain SQL.  Pick
// lists are answered through dialogs.picks.

#include "app_fakes.h"
#include "cls_options.h"
#include "cls_search.h"
#include "database.h"
#include "name_order.h"

#include <gtest/gtest.h>

namespace vlm::test {

// The program's names in English order for as long as it lives, whatever
// the locale of the machine that runs the tests.
class EnglishNames {
public:
    EnglishNames() { app::setNameOrderLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishNames() { app::setNameOrderLocale(m_earlier); }
    EnglishNames(const EnglishNames&) = delete;
    EnglishNames& operator=(const EnglishNames&) = delete;

private:
    QLocale m_earlier = app::nameOrder().locale();
};

struct RecordFixture : ::testing::Test, AppFixture {
    RecordFixture() { ctx.createOptions(); }

    // Null texts are bound as empty texts, as the record classes bind them.
    QSqlQuery run(const QString& sql, QVariantList values = {})
    {
        for (QVariant& v : values) {
            if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
                v = QStringLiteral("");
        }
        return app::execSql(ctx.openDB(), sql, values);
    }
    qint64 insert(const QString& sql, const QVariantList& values = {}) { return app::insertedKey(run(sql, values)); }
    // The first column of the first row; an invalid value when there is none.
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = run(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    // One column of the row with that key (the key column is <table>ID).
    QVariant field(const char* table, const char* column, qint64 key)
    {
        return value(
            QStringLiteral("SELECT %1 FROM %2 WHERE %2ID = ?").arg(QLatin1String(column), QLatin1String(table)), {key});
    }
    qint64 count(const QString& table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }

    // Rows with the fields the tests look at; money as ten-thousandths.
    qint64 chemical(const QString& name, const QString& ndc = {}, const QString& lot = {}, qint64 cost = 0,
                    qint64 awp = 0)
    {
        return insert(QStringLiteral("INSERT INTO Chemical (chm_Name, chm_NDC, chm_Lot, chm_Cost, chm_AWP, chm_Units, "
                                     "chm_Form, chm_Supplier, chm_Notes, chm_GUID) "
                                     "VALUES (?, ?, ?, ?, ?, 'g', 'powder', 'Acme', 'keep dry', 'G-' || ?)"),
                      {name, ndc, lot, cost, awp, name});
    }
    qint64 formula(const QString& name, const QString& ndc = {}, int quantity = 30)
    {
        return insert(QStringLiteral("INSERT INTO Formula (frm_Name, frm_NDC, frm_Quantity, frm_GUID) "
                                     "VALUES (?, ?, ?, 'F-' || ?)"),
                      {name, ndc, quantity, name});
    }
    qint64 line(qint64 formula, qint64 chemical, const QVariant& qty, bool qs = false, bool active = true)
    {
        return insert(QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty, fch_QS, fch_Active) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {formula, chemical, qty, qs, active});
    }
    qint64 log(const QString& name, const QString& ndc = {}, const QString& lot = {},
               const QString& date = QStringLiteral("2024-03-01 10:00:00"))
    {
        return insert(QStringLiteral("INSERT INTO Log (log_Name, log_NDC, log_Lot, log_Date, log_Quantity, log_Cost, "
                                     "log_AWP) VALUES (?, ?, ?, ?, 30, 125000, 200000)"),
                      {name, ndc, lot, date});
    }
    qint64 patient(const QString& last, const QString& first = {}, const QString& phone = {})
    {
        return insert(QStringLiteral("INSERT INTO Patient (pat_LName, pat_FName, pat_Phone) VALUES (?, ?, ?)"),
                      {last, first, phone});
    }
    // Makes the table's next key `next` (past what a 16-bit key holds).
    void nextKey(const QString& table, qint64 next)
    {
        run(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
        run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, next - 1});
    }
};

}  // namespace vlm::test
