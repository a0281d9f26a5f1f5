/*
 * Tests how the context's openDB opens the configured database file and what it shows, throws or
 * ends when that file is missing, is not a usable database, cannot be read or written, sits in a
 * folder that cannot be written, or lacks columns. Each test changes the saved location in
 * gOptions and then calls openDB. It then checks the returned connection, the messages the fake
 * prompter recorded, the ended counter, how often the options dialog was shown and what the error
 * reporter holds. A successful open keeps its connection for later calls. A Yes to the
 * invalid-location question opens Options once and retries with the saved location.
 */
#include "app_fakes.h"
#include "cls_options.h"
#include "database.h"
#include "read_only_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vlm;
using namespace vlm::app;

namespace {

// This is the first line of the question for a file that exists but cannot be used; the path and a
// reason follow on their own lines.
const QString kInvalid = QStringLiteral("Database location invalid, please select new location.");
// This is the first line of the notice for a location with no file; the location follows after a
// newline, even when it is empty.
const QString kNotFound = QStringLiteral("Database file not found. Please set in options");

// The first run has laid down velmoran.db in the program folder.
struct OpenDbTest : ::testing::Test, test::AppFixture {
    // Options are created here, so every test can change gOptions before its first openDB.
    OpenDbTest() { ctx.createOptions(); }

    QString goodDb() const { return clsOptions::defaultDBLocation(); }
    // A copy of the new database under another name.
    QString copyOfGoodDb(const QString& name) const
    {
        // QFile::copy does not overwrite an existing file and its result is ignored, so each name
        // must be new within the test.
        const QString path = home.file(name);
        QFile::copy(goodDb(), path);
        return path;
    }
};

}  // namespace

// A temporary table exists only on the connection that made it, so finding Marker through the
// second openDB proves the same connection came back.
TEST_F(OpenDbTest, OpensOnceAndKeepsTheConnection)
{
    EXPECT_TRUE(QFileInfo(goodDb()).isFile());
    QSqlDatabase db = ctx.openDB();
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(ctx.gConnString, connectionText(goodDb()));
    execSql(db, QStringLiteral("CREATE TEMP TABLE Marker (x)"));

    // A location saved while the connection is open applies at the next start.
    ctx.gOptions->setDBLocation(home.file(QStringLiteral("elsewhere.db")));
    QSqlDatabase again = ctx.openDB();
    EXPECT_TRUE(again.isOpen());
    EXPECT_NO_THROW(
        execSql(again, QStringLiteral("SELECT x FROM Marker")));  // same connection: its temp table is there
    // The connection text still names the first file, not elsewhere.db.
    EXPECT_EQ(ctx.gConnString, connectionText(goodDb()));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(OpenDbTest, MissingFileIsReportedAtEveryAccessAndNeverCreated)
{
    // Both a path to an absent file and an empty location count as not found; for the empty one
    // the text ends with the newline.
    for (const QString& location : {home.file(QStringLiteral("gone.db")), QString()}) {
        ctx.gOptions->setDBLocation(location);
        // The notice appears at each of two accesses, so nothing remembers that it was already
        // shown.
        for (int access = 0; access < 2; ++access) {
            prompter.shown.clear();
            EXPECT_FALSE(ctx.openDB().isOpen());
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, kNotFound + QLatin1Char('\n') + location);
            EXPECT_EQ(prompter.shown[0].title, QStringLiteral("DATABASE NOT FOUND"));
            EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Information);
        }
    }
    // Opening must not create the absent file, which SQLite would otherwise do by default.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("gone.db"))));
    // ended counts requests to end the program; a missing file never ends it.
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(err.reports().empty());

    // A caller's statement then fails on the closed connection.
    EXPECT_THROW(execSql(ctx.openDB(), QStringLiteral("SELECT 1")), DbError);
}

TEST_F(OpenDbTest, AFileThatIsNotOurDatabaseAsksAndNoEndsTheProgram)
{
    auto write = [this](const QString& name, const QByteArray& data) {
        test::writeAll(home.file(name), data);
        return home.file(name);
    };
    // The length of 20 is given explicitly because the bytes contain NULs that would end a plain
    // literal; 4076 zeros pad it to 4096 bytes.
    QByteArray oldFormat("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    oldFormat.append(4076, '\0');
    QByteArray damaged = test::readAll(goodDb());
    // Only the first 16 bytes of a good copy change, which is the part SQLite checks to recognise
    // its own files.
    damaged.replace(0, 16, "garbage garbage!");
    const QString foreign = home.file(QStringLiteral("foreign.sqlite"));
    {
        // This is a valid SQLite file holding only a Formula table. It is made on its own
        // connection name so the app's connection is untouched, then closed and dropped before
        // openDB looks at it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        execSql(db, QStringLiteral("CREATE TABLE Formula (x)"));
        db.close();
    }
    dropConnection(QStringLiteral("foreign"));
    // A folder with a database-like name covers a path that exists but cannot be opened as a file.
    QDir(home.path()).mkdir(QStringLiteral("folder.db"));

    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"text file", write(QStringLiteral("notes.txt"), "Formula;Cream A;MLS\r\nChemical;Zinc oxide\r\n")},
        {"older database format", write(QStringLiteral("old.mdb"), oldFormat)},
        {"damaged header", write(QStringLiteral("damaged.db"), damaged)},
        {"empty file", write(QStringLiteral("empty.db"), QByteArray())},
        {"SQLite file of another program", foreign},
        {"a folder, which cannot be opened as a file", home.file(QStringLiteral("folder.db"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = test::readAll(c.path);
        ctx.gOptions->setDBLocation(c.path);
        // Both No and Cancel end the program. ended is reset before each answer and must be 1
        // after it, and the returned connection is closed.
        for (MsgResult answer : {MsgResult::No, MsgResult::Cancel}) {
            prompter.shown.clear();
            prompter.answers = {answer};
            ended = 0;
            EXPECT_FALSE(ctx.openDB().isOpen());
            EXPECT_EQ(ended, 1);
            ASSERT_EQ(prompter.shown.size(), 1u);
            // The question says which file and why.
            const QStringList lines = prompter.shown[0].text.split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 3);
            EXPECT_EQ(lines[0], kInvalid);
            EXPECT_EQ(lines[1], c.path);
            EXPECT_FALSE(lines[2].isEmpty());
            EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::YesNoCancel);
            EXPECT_EQ(prompter.shown[0].defaultButton, MsgResult::Yes);
            EXPECT_EQ(prompter.shown[0].icon, MsgIcon::None);
            EXPECT_EQ(prompter.shown[0].title, ctx.title);
        }
        // Comparing the bytes before and after checks that openDB never wrote to the file.
        EXPECT_EQ(test::readAll(c.path), before);  // looked at, never changed
    }
    // No and Cancel never open Options, and a refused file is not sent to the error reporter.
    EXPECT_EQ(dialogs.optionsShown, 0);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(OpenDbTest, AFileThatCannotBeReadAsksToo)
{
    // Root ignores file permissions, so the unreadable copy would open; the test is skipped
    // instead of failing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads and writes every file; the folder case covers a path that cannot be opened";
    const QString unreadable = copyOfGoodDb(QStringLiteral("unreadable.db"));
    // Empty permissions mean no one may read or write the copy.
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    ctx.gOptions->setDBLocation(unreadable);
    prompter.answers = {MsgResult::No};
    EXPECT_FALSE(ctx.openDB().isOpen());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(kInvalid + QLatin1Char('\n') + unreadable + QLatin1Char('\n')));
    QFile::setPermissions(unreadable, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A good database that cannot be written is told as such, with the file and
// the reason, at every access; it does not send the user to look for another
// file, and the program goes on.
TEST_F(OpenDbTest, AGoodDatabaseThatCannotBeWrittenIsToldAsSuch)
{
    const QString folder = home.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/readonly.db");
    ASSERT_TRUE(QFile::copy(goodDb(), path));
    // The file becomes read-only here and its folder becomes read-only below, so the database can
    // be read but not written.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray before = test::readAll(path);
    ctx.gOptions->setDBLocation(path);
    {
        // ReadOnlyFolder keeps the folder unwritable until the block ends, and the later
        // successful opens rely on it being writable again. Where that cannot be done, the test is
        // skipped with the reason.
        test::ReadOnlyFolder readOnly(folder);
        if (!readOnly.works())
            GTEST_SKIP() << readOnly.why().toStdString();
        for (int access = 0; access < 2; ++access) {
            prompter.shown.clear();
            EXPECT_FALSE(ctx.openDB().isOpen());
            ASSERT_EQ(prompter.shown.size(), 1u);
            // The notice holds the fixed text, the path and the system's reason; it is Critical
            // with only an OK button.
            EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The database file cannot be written:\n") + path
                                                  + QStringLiteral("\nPermission denied"));
            EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
            EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::OK);
            EXPECT_EQ(prompter.shown[0].title, ctx.title);
        }
    }
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(dialogs.optionsShown, 0);
    // Each of the two accesses reports once under the same tag, unlike the not-found and invalid
    // cases, which report nothing.
    EXPECT_EQ(err.tags(), QStringList({"frmMain:openDB", "frmMain:openDB"}));
    EXPECT_EQ(test::readAll(path), before);

    // Once it can be written again, it opens.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    prompter.shown.clear();
    // Restoring write permission lets the next openDB succeed, so a failed open leaves nothing
    // that blocks a later one.
    EXPECT_TRUE(ctx.openDB().isOpen());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(OpenDbTest, YesShowsOptionsAndOpensTheCorrectedLocation)
{
    const QString good = copyOfGoodDb(QStringLiteral("moved.db"));
    test::writeAll(home.file(QStringLiteral("bad.db")), "not a database");
    ctx.gOptions->setDBLocation(home.file(QStringLiteral("bad.db")));
    // The fake dialog saves a good location as a user would in Options; openDB then retries with
    // what was saved.
    dialogs.onOptions = [&](AppContext& c) {
        c.gOptions->setDBLocation(good);
        c.gOptions->saveOptions();
    };
    prompter.answers = {MsgResult::Yes};

    QSqlDatabase db = ctx.openDB();
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(dialogs.optionsShown, 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    // The question names the bad file, not the corrected one.
    EXPECT_TRUE(prompter.shown[0].text.startsWith(kInvalid + QLatin1Char('\n') + home.file(QStringLiteral("bad.db"))));
    EXPECT_EQ(ctx.gConnString, connectionText(good));
    EXPECT_EQ(ended, 0);
}

// The question is asked once in a run: a retry that fails after Options
// reaches the caller, and later accesses reach their callers with the file
// and the reason, for the action that needs the database to tell.
TEST_F(OpenDbTest, ARetryThatFailsAgainReachesTheCallerAndLaterAccessesAreNotAskedAgain)
{
    const QString bad = home.file(QStringLiteral("bad.db"));
    test::writeAll(bad, "not a database");
    ctx.gOptions->setDBLocation(bad);
    prompter.answers = {MsgResult::Yes};  // then Options is closed without saving

    // After Yes, Options closes with the location unchanged, so the retry fails and openDB throws
    // InvalidDatabase instead of asking again or ending the program.
    EXPECT_THROW(ctx.openDB(), InvalidDatabase);
    EXPECT_EQ(dialogs.optionsShown, 1);
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(ended, 0);

    // Later accesses also throw without showing the question or Options. The description holds the
    // fixed text, the path and SQLite's own message.
    for (int access = 0; access < 2; ++access) {
        try {
            ctx.openDB();
            ADD_FAILURE() << "opened";
        } catch (const InvalidDatabase& e) {
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("The database file cannot be used:\n") + bad
                                                   + QLatin1Char('\n')))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().endsWith(QStringLiteral("file is not a database")));
        }
    }
    EXPECT_EQ(dialogs.optionsShown, 1);
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(ended, 0);

    // A good file chosen later is opened at the next access.
    ctx.gOptions->setDBLocation(goodDb());
    EXPECT_TRUE(ctx.openDB().isOpen());
}

TEST_F(OpenDbTest, PathsWithUnusualCharactersOpen)
{
    // Spaces, '#', '?', '&', '=', '%' and non-ASCII letters appear in the folder and file names;
    // these characters carry meaning in a URI.
    const QString folder = home.file(QString::fromUtf8("Apotheke Müller #1 (100%)?"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QString::fromUtf8("/daten 2024 #?&=.db");
    createDatabase(path);
    ctx.gOptions->setDBLocation(path);
    EXPECT_TRUE(ctx.openDB().isOpen());
    EXPECT_TRUE(prompter.shown.empty());
    // Nothing was created beside it under a cut-off name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

// A database in a folder that cannot be written cannot be written either
// (SQLite keeps its journal beside it): told as such at the opening, not at
// the first save that fails.
TEST_F(OpenDbTest, AFolderThatCannotBeWrittenIsToldAtTheOpening)
{
    const QString folder = home.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/velmoran.db");
    ASSERT_TRUE(QFile::copy(goodDb(), path));
    ctx.gOptions->setDBLocation(path);
    {
        test::ReadOnlyFolder readOnly(folder);
        if (!readOnly.works())
            GTEST_SKIP() << readOnly.why().toStdString();
        // While the folder cannot be written, openDB fails at once even though the file itself is
        // writable.
        EXPECT_FALSE(ctx.openDB().isOpen());
    }
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The database file cannot be written:\n") + path
                                          + QStringLiteral("\nThe folder ") + folder
                                          + QStringLiteral(" cannot be written, and SQLite keeps the database's "
                                                           "journal there: Permission denied"));
    // Hidden entries are listed too, so a journal left beside the database would show here; only
    // the database may remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("velmoran.db")});
    // Once the folder is writable again the same location opens, so the failure was not
    // remembered.
    EXPECT_TRUE(ctx.openDB().isOpen());
}

// A database of an older version lacks columns the program reads: it is told
// with the columns, at every access, and not used.
TEST_F(OpenDbTest, ADatabaseOfAnOlderVersionIsToldAndNotUsed)
{
    const QString older = copyOfGoodDb(QStringLiteral("older.db"));
    {
        QSqlDatabase db = openDatabase(older, QStringLiteral("older"));
        // missingColumns names each column the program reads that the tables lack, as
        // Table.column; a fresh copy lacks none.
        EXPECT_TRUE(missingColumns(db).isEmpty());
        execSql(db, QStringLiteral("ALTER TABLE Chemical DROP COLUMN chm_Supplier"));
        execSql(db, QStringLiteral("ALTER TABLE Log DROP COLUMN log_Notes"));
        EXPECT_EQ(missingColumns(db), QStringList({"Chemical.chm_Supplier", "Log.log_Notes"}));
    }
    // The test's own connection is dropped before openDB opens the same file.
    dropConnection(QStringLiteral("older"));
    ctx.gOptions->setDBLocation(older);
    for (int access = 0; access < 2; ++access) {
        prompter.shown.clear();
        EXPECT_FALSE(ctx.openDB().isOpen());
        // The notice lists the missing columns joined by a comma and a space. This case neither
        // asks, nor opens Options, nor ends the program.
        EXPECT_EQ(prompter.texts(),
                  QStringList{QStringLiteral("The database is of an older version than the program and cannot be "
                                             "used:\n")
                              + older + QStringLiteral("\nIt lacks the columns Chemical.chm_Supplier, Log.log_Notes")});
    }
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(dialogs.optionsShown, 0);
}
