#pragma once

// Another program holding the database file: a second connection of its own
// in an exclusive transaction, as a backup or a second workstation holds it.
// While it holds, the program's connection `waiting` is refused as busy; its
// wait for the lock is cut short so that a test does not sit out the
// program's own wait.  release() ends the hold, as the destructor does.

#include "database.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace vlm::test {

class HeldDatabase {
public:
    HeldDatabase(const QString& path, const QSqlDatabase& waiting)
    {
        app::execSql(waiting, QStringLiteral("PRAGMA busy_timeout = 20"));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        other.setDatabaseName(path);
        EXPECT_TRUE(other.open());
        app::execSql(other, QStringLiteral("BEGIN EXCLUSIVE"));
        m_holding = true;
    }
    ~HeldDatabase()
    {
        release();
        QSqlDatabase::removeDatabase(kName);
    }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    void release()
    {
        if (!m_holding)
            return;
        m_holding = false;
        QSqlDatabase other = QSqlDatabase::database(kName, false);
        app::execSql(other, QStringLiteral("ROLLBACK"));
        other.close();
    }

private:
    static inline const QString kName = QStringLiteral("another program");
    bool m_holding = false;
};

// Another program in a process of its own (holding_writer --exclusive, at
// `writer`) holding the database file against readers and writers alike, as
// a backup or a second workstation in the middle of its write holds it.  The
// program's connection `waiting` gives up its wait for the lock at once.
// release() lets the other program commit and end, as the destructor does.
class HoldingProgram {
public:
    HoldingProgram(const QString& writer, const QString& path, const QSqlDatabase& waiting)
    {
        app::execSql(waiting, QStringLiteral("PRAGMA busy_timeout = 20"));
        m_process.start(writer, {QStringLiteral("--exclusive"), path});
        EXPECT_TRUE(m_process.waitForStarted());
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        const QByteArray said = m_process.readLine().trimmed();
        EXPECT_EQ(said, QByteArray("holding"));
        m_holding = said == "holding";
    }
    ~HoldingProgram() { release(); }
    HoldingProgram(const HoldingProgram&) = delete;
    HoldingProgram& operator=(const HoldingProgram&) = delete;

    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("release\n");
        m_process.waitForBytesWritten(5000);
        EXPECT_TRUE(m_process.waitForFinished(10000));
        EXPECT_TRUE(!m_holding || m_process.exitCode() == 0) << m_process.readAll().constData();
        m_holding = false;
    }

private:
    QProcess m_process;
    bool m_holding = false;
};

// Runs `action` while another program holds the database when `held`, else
// as it is.
inline void runHeldIf(bool held, const QString& path, const QSqlDatabase& waiting, const std::function<void()>& action)
{
    std::optional<HeldDatabase> holder;
    if (held)
        holder.emplace(path, waiting);
    action();
}

}  // namespace vlm::test
