#pragma once

// Another program writing the database file while the program waits for the
// user: a connection of its own that waits for no lock (busy timeout 0), so
// that any lock the program still holds shows at once as a refusal ("database
// is locked").  Each statement is committed on its own.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

namespace vlm::test {

class AnotherWriter {
public:
    explicit AnotherWriter(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~AnotherWriter()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    AnotherWriter(const AnotherWriter&) = delete;
    AnotherWriter& operator=(const AnotherWriter&) = delete;

    // Runs `sql`; empty when it ran, else the database's refusal.
    QString run(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        if (!q.prepare(sql))
            return q.lastError().text();
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return q.lastError().text();
        return {};
    }

private:
    static inline const QString kName = QStringLiteral("another writer");
};

}  // namespace vlm::test
