// The database updater on a real database file: steps above the stored
// version run, each with the version change in one transaction.
#include "database.h"
#include "database_updater.h"
#include "record_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>

#include <sqlite3.h>

using namespace vlm;
using namespace vlm::test;

namespace {

struct Updater : RecordFixture {
    QString script(const QByteArray& xml)
    {
        const QString path = home.file(QStringLiteral("dbupdate.xml"));
        writeAll(path, "<?xml version=\"1.0\"?>\n" + xml);
        return path;
    }
    bool hasColumn(const QString& table, const QString& column)
    {
        return ctx.openDB().record(table).indexOf(column) >= 0;
    }
    QString stored() { return value(QStringLiteral("SELECT opt_Version FROM Options")).toString(); }

    app::DatabaseUpdater updater{err};
};

const QByteArray kTwoSteps = "<DatabaseUpdate>"
                             "<Step Version='3'><Sql>ALTER TABLE Chemical ADD COLUMN chm_Shelf TEXT</Sql></Step>"
                             "<Step Version='2'><Sql>ALTER TABLE Patient ADD COLUMN pat_Email TEXT</Sql>"
                             "<Sql>UPDATE Patient SET pat_Email = ''</Sql></Step>"
                             "</DatabaseUpdate>";

}  // namespace

TEST_F(Updater, RunsTheStepsAboveTheStoredVersionInOrder)
{
    QString version = stored();
    ASSERT_EQ(version, QStringLiteral("1"));
    QSqlDatabase conn = ctx.openDB();
    EXPECT_TRUE(updater.ApplyScript(conn, script(kTwoSteps), version));
    EXPECT_EQ(version, QStringLiteral("3"));
    EXPECT_EQ(stored(), QStringLiteral("3"));
    EXPECT_TRUE(hasColumn(QStringLiteral("Patient"), QStringLiteral("pat_Email")));
    EXPECT_TRUE(hasColumn(QStringLiteral("Chemical"), QStringLiteral("chm_Shelf")));

    // Again: nothing to do.
    EXPECT_FALSE(updater.ApplyScript(conn, script(kTwoSteps), version));
    EXPECT_EQ(version, QStringLiteral("3"));
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Updater, TheShippedScriptHasNothingToDo)
{
    QString version = stored();
    QSqlDatabase conn = ctx.openDB();
    EXPECT_FALSE(updater.ApplyScript(conn, QStringLiteral(SHIPPED_DIR "/dbupdate.xml"), version));
    EXPECT_EQ(version, QStringLiteral("1"));
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Updater, AFailingStepIsRolledBackAndLaterStepsDoNotRun)
{
    QString version = stored();
    QSqlDatabase conn = ctx.openDB();
    const QByteArray xml = "<DatabaseUpdate>"
                           "<Step Version='2'><Sql>ALTER TABLE Patient ADD COLUMN pat_Email TEXT</Sql></Step>"
                           "<Step Version='3'><Sql>ALTER TABLE Chemical ADD COLUMN chm_Shelf TEXT</Sql>"
                           "<Sql>UPDATE NoSuchTable SET x = 1</Sql></Step>"
                           "<Step Version='4'><Sql>ALTER TABLE Log ADD COLUMN log_Room TEXT</Sql></Step>"
                           "</DatabaseUpdate>";
    EXPECT_TRUE(updater.ApplyScript(conn, script(xml), version));  // step 2 went in
    EXPECT_EQ(version, QStringLiteral("2"));
    EXPECT_EQ(stored(), QStringLiteral("2"));
    EXPECT_TRUE(hasColumn(QStringLiteral("Patient"), QStringLiteral("pat_Email")));
    EXPECT_FALSE(hasColumn(QStringLiteral("Chemical"), QStringLiteral("chm_Shelf")));
    EXPECT_FALSE(hasColumn(QStringLiteral("Log"), QStringLiteral("log_Room")));
    EXPECT_EQ(err.tags(), QStringList({"DatabaseUpdater:ApplyScript"}));

    // A first step that fails: nothing changes and nothing is reported as done.
    QString again = QStringLiteral("2");
    const QByteArray failing = "<DatabaseUpdate><Step Version='3'>"
                               "<Sql>ALTER TABLE Chemical ADD COLUMN chm_Shelf TEXT</Sql><Sql>garbage</Sql>"
                               "</Step></DatabaseUpdate>";
    EXPECT_FALSE(updater.ApplyScript(conn, script(failing), again));
    EXPECT_EQ(again, QStringLiteral("2"));
    EXPECT_EQ(stored(), QStringLiteral("2"));
    EXPECT_FALSE(hasColumn(QStringLiteral("Chemical"), QStringLiteral("chm_Shelf")));
}

TEST_F(Updater, RefusesAClosedConnectionAndAnUnusableScript)
{
    QString version = QStringLiteral("1");
    QSqlDatabase closed;
    EXPECT_FALSE(updater.ApplyScript(closed, script(kTwoSteps), version));
    EXPECT_TRUE(err.reports().empty());

    QSqlDatabase conn = ctx.openDB();
    for (const QByteArray& bad :
         {QByteArray("<Other/>"), QByteArray("<DatabaseUpdate><Step Version='x'/></DatabaseUpdate>"),
          QByteArray("<DatabaseUpdate><Step Version='2'/><Step Version='2'/></DatabaseUpdate>"),
          QByteArray("<DatabaseUpdate>")}) {
        EXPECT_FALSE(updater.ApplyScript(conn, script(bad), version)) << bad.constData();
        // The script is named for the user with what is wrong with it.
        EXPECT_TRUE(updater.problem().startsWith(QStringLiteral("The update script ")
                                                 + home.file(QStringLiteral("dbupdate.xml"))))
            << updater.problem().toStdString();
    }
    // No script: nothing to do, and nothing for the user.
    EXPECT_FALSE(updater.ApplyScript(conn, home.file(QStringLiteral("missing.xml")), version));
    EXPECT_TRUE(updater.problem().isEmpty()) << updater.problem().toStdString();
    EXPECT_EQ(version, QStringLiteral("1"));
    EXPECT_EQ(stored(), QStringLiteral("1"));
    EXPECT_EQ(err.reports().size(), 5u);
}

// A step may not manage transactions: one that would commit what it has done
// so far, roll back, or open another transaction or a savepoint is refused
// before that statement runs, and nothing of it stays.  The step before it
// stays, and the version handed back is the one stored.
struct TransactionStatement : Updater, ::testing::WithParamInterface<const char*> {
    bool hasTable(const char* name) { return ctx.openDB().tables().contains(QLatin1String(name)); }
};

TEST_P(TransactionStatement, InAStepIsRefusedAndNothingOfTheStepStays)
{
    const QString path = script("<DatabaseUpdate>"
                                "<Step Version='2'><Sql>CREATE TABLE Good (x)</Sql></Step>"
                                "<Step Version='3'><Sql>CREATE TABLE Before (x)</Sql><Sql><![CDATA["
                                + QByteArray(GetParam())
                                + "]]></Sql><Sql>CREATE TABLE After (x)</Sql></Step>"
                                  "<Step Version='4'><Sql>CREATE TABLE Later (x)</Sql></Step>"
                                  "</DatabaseUpdate>");
    QSqlDatabase conn = ctx.openDB();
    QString version = stored();
    EXPECT_TRUE(updater.ApplyScript(conn, path, version));
    EXPECT_EQ(version, QStringLiteral("2"));
    EXPECT_EQ(stored(), QStringLiteral("2"));
    EXPECT_TRUE(hasTable("Good"));
    EXPECT_FALSE(hasTable("Before"));
    EXPECT_FALSE(hasTable("After"));
    EXPECT_FALSE(hasTable("Later"));
    ASSERT_EQ(err.reports().size(), 1u);
    EXPECT_TRUE(err.reports()[0].description.contains(QLatin1String("may not begin, end or mark a transaction")))
        << err.reports()[0].description.toStdString();
    EXPECT_EQ(err.reports()[0].extra, QString::fromUtf8(GetParam()));
    EXPECT_FALSE(app::TransactionStatementsRefused::inTransaction(conn));

    // The next start meets the same step and refuses it again.
    EXPECT_FALSE(updater.ApplyScript(conn, path, version));
    EXPECT_EQ(version, QStringLiteral("2"));
    EXPECT_FALSE(hasTable("Before"));

    // Outside an update step such statements are the program's own again.
    EXPECT_NO_THROW(app::execSql(conn, QStringLiteral("BEGIN")));
    EXPECT_NO_THROW(app::execSql(conn, QStringLiteral("COMMIT")));
}

INSTANTIATE_TEST_SUITE_P(Each, TransactionStatement,
                         ::testing::Values("BEGIN", "BEGIN IMMEDIATE TRANSACTION", "COMMIT", "end transaction",
                                           "ROLLBACK", "SAVEPOINT inner", "RELEASE inner", "ROLLBACK TO inner",
                                           "/* note */ COMMIT", "-- note\nCOMMIT"));

// The version handed in decides nothing: a start-up whose read of the version
// failed hands in "", and a step the database already has must not run again.
TEST_F(Updater, TheDatabasesOwnVersionDecidesNotTheTextHandedIn)
{
    insert(QStringLiteral("INSERT INTO Chemical (chm_Name) VALUES ('Zinc oxide')"));
    const QByteArray xml = "<DatabaseUpdate>"
                           "<Step Version='1'><Sql>UPDATE Chemical SET chm_Name = chm_Name || ' again'</Sql></Step>"
                           "<Step Version='2'><Sql>ALTER TABLE Patient ADD COLUMN pat_Email TEXT</Sql></Step>"
                           "</DatabaseUpdate>";
    QSqlDatabase conn = ctx.openDB();
    for (const char* handedIn : {"", "0", "not a number", "7"}) {
        SCOPED_TRACE(handedIn);
        QString version = QString::fromUtf8(handedIn);
        updater.ApplyScript(conn, script(xml), version);
        EXPECT_EQ(version, QStringLiteral("2"));
        EXPECT_EQ(stored(), QStringLiteral("2"));
        EXPECT_EQ(value(QStringLiteral("SELECT chm_Name FROM Chemical")).toString(), QStringLiteral("Zinc oxide"));
        EXPECT_TRUE(updater.problem().isEmpty()) << updater.problem().toStdString();
    }
    EXPECT_TRUE(hasColumn(QStringLiteral("Patient"), QStringLiteral("pat_Email")));
    EXPECT_TRUE(err.reports().empty());
}

// Another program holding the database (a backup's transaction, a second
// workstation): no step runs, the problem is there to tell, and the next
// start, with the database free, runs the missing step once.
TEST_F(Updater, ADatabaseHeldByAnotherProgramRunsNoStep)
{
    const QString path = script("<DatabaseUpdate>"
                                "<Step Version='1'><Sql>CREATE TABLE StepOne (x)</Sql></Step>"
                                "<Step Version='2'><Sql>CREATE TABLE StepTwo (x)</Sql></Step>"
                                "</DatabaseUpdate>");
    QSqlDatabase conn = ctx.openDB();
    for (const char* hold : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(hold);
        {
            QSqlDatabase other = app::openDatabase(ctx.gOptions->DBLocation(), QStringLiteral("other"));
            app::execSql(other, QString::fromLatin1(hold));
            QString version;
            EXPECT_FALSE(updater.ApplyScript(conn, path, version));
            EXPECT_TRUE(updater.problem().contains(QLatin1String("no update step ran")))
                << updater.problem().toStdString();
            EXPECT_TRUE(updater.problem().contains(QLatin1String("locked"))) << updater.problem().toStdString();
            EXPECT_FALSE(app::TransactionStatementsRefused::inTransaction(conn));
            app::execSql(other, QStringLiteral("ROLLBACK"));
        }
        app::dropConnection(QStringLiteral("other"));
        EXPECT_FALSE(conn.tables().contains(QStringLiteral("StepOne")));
        EXPECT_FALSE(conn.tables().contains(QStringLiteral("StepTwo")));
        EXPECT_EQ(stored(), QStringLiteral("1"));
    }
    EXPECT_EQ(err.tags(), QStringList(2, QStringLiteral("DatabaseUpdater:ApplyScript")));

    QString version;
    EXPECT_TRUE(updater.ApplyScript(conn, path, version));
    EXPECT_TRUE(updater.problem().isEmpty());
    EXPECT_EQ(version, QStringLiteral("2"));
    EXPECT_FALSE(conn.tables().contains(QStringLiteral("StepOne")));
    EXPECT_TRUE(conn.tables().contains(QStringLiteral("StepTwo")));
}

// A script that cannot be read as XML is told with the file, pugixml's
// reason and where in the file it stopped; the database stays as it was.
TEST_F(Updater, AScriptThatIsNotWholeXmlIsAProblemWithItsReasonAndPlace)
{
    insert(QStringLiteral("INSERT INTO Chemical (chm_Name) VALUES ('Zinc oxide')"));
    const struct {
        const char* name;
        QByteArray xml;
        const char* reason;
    } cases[] = {
        {"truncated",
         "<DatabaseUpdate><Step Version='2'><Sql>UPDATE Chemical SET chm_Name = 'changed'</Sql></Step><Step Ver",
         "Error parsing element attribute"},
        {"malformed", "<DatabaseUpdate><Step Version='2'><Sql>UPDATE Chemical SET chm_Name = 'x'</Step>",
         "Start-end tags mismatch"},
    };
    QSqlDatabase conn = ctx.openDB();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = script(c.xml);
        QString version = QStringLiteral("1");
        EXPECT_FALSE(updater.ApplyScript(conn, path, version));
        const QString problem = updater.problem();
        EXPECT_TRUE(problem.startsWith(QStringLiteral("The update script %1 cannot be read: ").arg(path)))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QLatin1String(c.reason))) << problem.toStdString();
        // The place is a byte of the file.
        const QRegularExpressionMatch at = QRegularExpression(QStringLiteral("\\(at byte (\\d+)\\)$")).match(problem);
        ASSERT_TRUE(at.hasMatch()) << problem.toStdString();
        EXPECT_GT(at.captured(1).toLongLong(), 20);
        EXPECT_EQ(stored(), QStringLiteral("1"));
        EXPECT_EQ(value(QStringLiteral("SELECT chm_Name FROM Chemical")).toString(), QStringLiteral("Zinc oxide"));
    }
}

namespace {

// The update's wait for the database: at its first turn it lets the other
// program commit and waits until it has; then SQLite tries again.
struct WaitingUpdate {
    QProcess* other;
    int turns = 0;
    bool committed = false;

    static int turn(void* self, int)
    {
        auto* w = static_cast<WaitingUpdate*>(self);
        if (++w->turns > 1)
            return w->turns < 50 ? 1 : 0;  // the other program has committed
        w->other->write("commit\n");
        w->other->waitForBytesWritten(5000);
        while (!w->other->canReadLine() && w->other->waitForReadyRead(5000)) {
        }
        w->committed = w->other->readLine().trimmed() == "committed";
        return 1;
    }
};

}  // namespace

// Another program (a second workstation) applies the same step and commits
// while the update waits for the database: the version read again inside
// the update's own transaction is the new one, so the step does not run a
// second time (its row is not added twice, its column not added again).
TEST_F(Updater, AStepAnotherProgramCommitsWhileTheUpdateWaitsRunsOnce)
{
    insert(QStringLiteral("INSERT INTO Chemical (chm_Name) VALUES ('Zinc oxide')"));
    const char* const step[] = {"INSERT INTO Chemical (chm_Name) VALUES ('Added by step 2')",
                                "ALTER TABLE Chemical ADD COLUMN chm_Shelf TEXT"};
    const QString path = script(QByteArray("<DatabaseUpdate><Step Version='2'><Sql>") + step[0] + "</Sql><Sql>"
                                + step[1] + "</Sql></Step></DatabaseUpdate>");
    QSqlDatabase conn = ctx.openDB();

    // The other program has done the step and holds it, not yet committed.
    QProcess other;
    other.start(QStringLiteral(HOLDING_WRITER_PATH),
                {ctx.gOptions->DBLocation(), QString::fromLatin1(step[0]), QString::fromLatin1(step[1]),
                 QStringLiteral("UPDATE Options SET opt_Version = 2")});
    ASSERT_TRUE(other.waitForStarted());
    while (!other.canReadLine() && other.waitForReadyRead(10000)) {
    }
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("holding"));

    sqlite3* handle = *static_cast<sqlite3* const*>(conn.driver()->handle().constData());
    WaitingUpdate waiting{&other};
    sqlite3_busy_handler(handle, &WaitingUpdate::turn, &waiting);
    QString version = QStringLiteral("1");
    const bool upgraded = updater.ApplyScript(conn, path, version);
    sqlite3_busy_timeout(handle, 5000);
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAll().constData();

    // The update read version 1, waited for the database and took it only
    // after the other program's commit.
    EXPECT_GE(waiting.turns, 1);
    EXPECT_TRUE(waiting.committed);
    EXPECT_FALSE(upgraded);
    EXPECT_TRUE(updater.problem().isEmpty()) << updater.problem().toStdString();
    EXPECT_EQ(version, QStringLiteral("2"));
    EXPECT_EQ(stored(), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Chemical WHERE chm_Name = 'Added by step 2'")).toInt(), 1);
    EXPECT_TRUE(hasColumn(QStringLiteral("Chemical"), QStringLiteral("chm_Shelf")));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}
