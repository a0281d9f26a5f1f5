/*
 * Tests clsOptions, the settings kept in options.xml in the program folder, together with the
 * first run that writes default settings and lays down the database. Each test uses AppFixture's
 * ctx: createOptions loads or creates the settings into ctx.gOptions. The fake dialogs answer the
 * first-run language wizard and count how often it is shown, and the prompter records messages.
 * Accessors read and write elements of an in-memory XML document. Writes stay in memory until
 * saveOptions, except that re-creating a missing element with a default saves at once. The tests
 * also cover unreadable files, cut-short and failing first runs, full disks, integer parsing, and
 * the database version kept in the Options table.
 */
#include "app_fakes.h"
#include "cls_options.h"
#include "database.h"
#include "db_values.h"
#include "full_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::app;
using test::errorNumber;

namespace {

// The fixture mixes gtest's Test with AppFixture, which supplies home, ctx, err, prompter and
// dialogs.
struct OptionsTest : ::testing::Test, test::AppFixture {
    QString file() const { return home.file(QStringLiteral("options.xml")); }
    QByteArray onDisk() const { return test::readAll(file()); }
    // Writes options.xml: a Configuration element holding Version and `body`.
    void writeSettings(const QByteArray& body)
    {
        test::writeAll(file(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration><Version>1</Version>" + body
                                   + "</Configuration>");
    }
};

// kOptions has no DefCurrency, and kPharmacy has no ShowPatients or OverrideSpeed. Those are the
// elements the tests expect to be re-created with defaults.
const QByteArray kOptions = "<Options><CommPort>2</CommPort><DBLocation>/data/v.db</DBLocation>"
                            "<Language>3</Language><Admin/><DefPrinter>Label printer</DefPrinter></Options>";
const QByteArray kPharmacy = "<Pharmacy><StoreName>Corner Pharmacy</StoreName><Address>1 Main St</Address>"
                             "<City>Springfield</City><State>IL</State><PostalCode>62701</PostalCode>"
                             "<Phone>555-0100</Phone><Fax>555-0101</Fax><DEA>AB1234563</DEA></Pharmacy>";

// The element names and texts of a document, in document order.
QStringList tree(const pugi::xml_node& node, const QString& prefix = {})
{
    QStringList out;
    for (pugi::xml_node child : node.children()) {
        // Comments, declarations and stray text are skipped, so only elements form paths.
        if (child.type() != pugi::node_element)
            continue;
        const QString path = prefix + QLatin1Char('/') + QString::fromUtf8(child.name());
        // An element whose first child is an element is descended into. Any other element yields
        // "path=text", which for an empty element is "path=".
        if (child.first_child().type() == pugi::node_element)
            out << tree(child, path);
        else
            out << path + QLatin1Char('=') + QString::fromUtf8(child.text().get());
    }
    return out;
}

}  // namespace

TEST_F(OptionsTest, FirstRunWritesTheDefaultsAndLaysDownADatabase)
{
    // The fake wizard answers language 5.
    dialogs.language = 5;
    ctx.createOptions();
    clsOptions& o = *ctx.gOptions;

    EXPECT_EQ(dialogs.wizardShown, 1);
    const QString db = clsOptions::defaultDBLocation();
    EXPECT_EQ(QFileInfo(db).fileName(), QStringLiteral("velmoran.db"));
    // The defaults of a first run: CommPort 1, the default database path, the chosen language, an
    // empty DefCurrency, DEA 123456789, ShowPatients 1 and OverrideSpeed 0. Every element is in
    // this order.
    EXPECT_EQ(tree(o.document()),
              (QStringList{"/Configuration/Version=1", "/Configuration/Options/CommPort=1",
                           "/Configuration/Options/DBLocation=" + db, "/Configuration/Options/Language=5",
                           "/Configuration/Options/Admin=", "/Configuration/Options/DefPrinter=",
                           "/Configuration/Options/DefCurrency=", "/Configuration/Pharmacy/StoreName=",
                           "/Configuration/Pharmacy/Address=", "/Configuration/Pharmacy/City=",
                           "/Configuration/Pharmacy/State=", "/Configuration/Pharmacy/PostalCode=",
                           "/Configuration/Pharmacy/Phone=", "/Configuration/Pharmacy/Fax=",
                           "/Configuration/Pharmacy/DEA=123456789", "/Configuration/Pharmacy/ShowPatients=1",
                           "/Configuration/Pharmacy/OverrideSpeed=0"}));
    EXPECT_EQ(o.Language(), 5);
    EXPECT_EQ(o.DefCurrency(), QString());  // money shows without a symbol until one is set
    EXPECT_EQ(o.ShowPatients(), 1);

    // The file holds the same, and the database is there and ours.
    test::AppFixture second;  // another program folder, to load the written file in
    // Loading the written file in a second folder gives the same tree and shows no wizard. So the
    // file holds everything and counts as settings.
    test::writeAll(second.home.file(QStringLiteral("options.xml")), onDisk());
    second.ctx.createOptions();
    EXPECT_EQ(tree(second.ctx.gOptions->document()), tree(o.document()));
    EXPECT_EQ(second.dialogs.wizardShown, 0);
    // DBVersion reads 1 from the newly laid-down database.
    EXPECT_EQ(o.DBVersion(), QStringLiteral("1"));
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(OptionsTest, AFirstRunKeepsADatabaseThatIsAlreadyThere)
{
    // A file already at the default database path is kept byte for byte, not replaced by a new
    // database.
    test::writeAll(clsOptions::defaultDBLocation(), "someone's data");
    ctx.createOptions();
    EXPECT_EQ(test::readAll(clsOptions::defaultDBLocation()), QByteArray("someone's data"));
}

// A first run ended at each of its steps (the program killed there: nothing
// after it runs, nothing is cleaned up), then the next start.  It finds a
// first run again until the settings are written, removes what was left
// under temporary names, keeps a database already in place, and opens.
TEST_F(OptionsTest, AFirstRunCutShortAtAnyStepIsFinishedByTheNextStart)
{
    using Step = clsOptions::FirstRunStep;
    // Each case cuts the first run after one step and lists the files it leaves.
    const struct {
        Step step;
        const char* what;
        QStringList left;  // the program folder after the cut (hidden files too)
    } cases[] = {
        {Step::LanguageChosen, "language chosen", {}},
        {Step::SchemaUncommitted, "schema not committed", {".velmoran.db.*.new", ".velmoran.db.*.new-journal"}},
        {Step::DatabaseComplete, "database complete", {".velmoran.db.*.new"}},
        {Step::DatabaseInPlace, "database in place", {"velmoran.db"}},
        {Step::SettingsWritten, "settings written", {"options.xml", "velmoran.db"}},
    };
    // Temporary names carry a 32-hex-digit id. It is replaced by "*" so the listings compare
    // across runs.
    const auto folder = [](const test::AppFixture& f) {
        QStringList names = QDir(f.home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        static const QRegularExpression id(QStringLiteral("\\.[0-9a-f]{32}\\."));
        names.replaceInStrings(id, QStringLiteral(".*."));
        return names;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::AppFixture start;  // a program folder of its own
        QProcess firstRun;
        // A separate helper executable performs the first run up to the given step and then ends.
        // The assertion requires exit code 77 and prints the helper's stderr otherwise.
        firstRun.start(QStringLiteral(FIRST_RUN_CUT_PATH), {QString::number(int(c.step))});
        ASSERT_TRUE(firstRun.waitForFinished(60000));
        ASSERT_EQ(firstRun.exitCode(), 77) << firstRun.readAllStandardError().constData();
        EXPECT_EQ(folder(start), c.left);
        const bool settingsWritten = c.left.contains(QStringLiteral("options.xml"));
        const bool kept = c.left.contains(QStringLiteral("velmoran.db"));
        // When a database was already in place, a row is written into it, to check that the next
        // start keeps the database rather than laying down a new one.
        if (kept) {
            // Someone's work in the database laid down: it must survive.
            execSql(openDatabase(clsOptions::defaultDBLocation(), QStringLiteral("cut")),
                    QStringLiteral("INSERT INTO Formula (frm_Name) VALUES ('Kept')"));
            dropConnection(QStringLiteral("cut"));
        }

        // This file has the temporary-name shape but no hex id. It must survive, showing that only
        // the first run's own leftovers are removed.
        test::writeAll(start.home.file(QStringLiteral(".velmoran.db.mine.new")), "not ours to remove");

        start.ctx.createOptions();
        // The wizard returns until options.xml has been written.
        EXPECT_EQ(start.dialogs.wizardShown, settingsWritten ? 0 : 1);
        // Once the cut run wrote settings, its answer of 3 is kept. Otherwise the language comes
        // from this start's own fake wizard.
        EXPECT_EQ(start.ctx.gOptions->Language(), settingsWritten ? 3 : 0);  // 3: the cut run's answer
        // After the next start, only the unrelated file, the settings and the database remain.
        EXPECT_EQ(folder(start), (QStringList{".velmoran.db.mine.new", "options.xml", "velmoran.db"}));
        ASSERT_TRUE(start.ctx.openDB().isOpen());
        QSqlQuery keptRows =
            execSql(start.ctx.openDB(), QStringLiteral("SELECT COUNT(*) FROM Formula WHERE frm_Name = 'Kept'"));
        ASSERT_TRUE(keptRows.next());
        EXPECT_EQ(keptRows.value(0).toInt(), kept ? 1 : 0);
        EXPECT_TRUE(start.prompter.shown.empty());
        EXPECT_TRUE(start.err.reports().empty());
    }
}

// A database that cannot be laid down (here: the disk refuses it halfway)
// leaves no settings behind, so the next start tries again.
TEST_F(OptionsTest, AFailedFirstRunWritesNoSettings)
{
    // The probe throws a disk-full database error at the uncommitted-schema step.
    clsOptions::setFirstRunProbe([](clsOptions::FirstRunStep step) {
        if (step == clsOptions::FirstRunStep::SchemaUncommitted)
            throw DbError(13, QStringLiteral("database or disk is full"));
    });
    ctx.createOptions();
    // The probe is cleared so the later start in this test runs normally.
    clsOptions::setFirstRunProbe({});
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsOptions:CreateConfig")});
    // Neither the database nor its temporary files are left, and no options.xml is written. So the
    // next start treats the folder as a first run.
    EXPECT_TRUE(
        QDir(home.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("velmoran.db")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file()));

    test::ScriptedPrompter laterPrompter;
    test::FakeShellDialogs laterDialogs;
    AppContext later(err, laterPrompter, laterDialogs);
    later.createOptions();
    EXPECT_EQ(laterDialogs.wizardShown, 1);
    EXPECT_TRUE(QFileInfo::exists(file()));
    EXPECT_TRUE(later.openDB().isOpen());
    // The later start added no report; the one report is still the failed first run's.
    EXPECT_EQ(err.reports().size(), 1u);
}

// Once the settings exist, a database that has gone is not laid down again:
// every access says so, as before.
TEST_F(OptionsTest, ADatabaseGoneAfterTheFirstRunIsReportedNotReplaced)
{
    ctx.createOptions();
    // The settings now exist; only the database is removed.
    ASSERT_TRUE(QFile::remove(clsOptions::defaultDBLocation()));

    test::ScriptedPrompter laterPrompter;
    test::FakeShellDialogs laterDialogs;
    AppContext later(err, laterPrompter, laterDialogs);  // the next start, in the same folder
    later.createOptions();
    EXPECT_EQ(laterDialogs.wizardShown, 0);
    EXPECT_FALSE(later.openDB().isOpen());
    // The message names the missing database path and sends the user to Options.
    EXPECT_EQ(laterPrompter.texts(), QStringList{QStringLiteral("Database file not found. Please set in options\n")
                                                 + clsOptions::defaultDBLocation()});
    // The database is not laid down again.
    EXPECT_FALSE(QFileInfo::exists(clsOptions::defaultDBLocation()));
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(OptionsTest, MissingElementsWithADefaultAreCreatedAndSaved)
{
    writeSettings(kOptions + kPharmacy);
    ctx.createOptions();
    clsOptions& o = *ctx.gOptions;

    // An unsaved write goes to the file together with the re-created element.
    o.setDEA(QStringLiteral("ZZ9999999"));
    // Re-creating DefCurrency gives it "$", unlike a first run's empty one. The re-creation saves
    // at once, taking the unsaved DEA write with it.
    EXPECT_EQ(o.DefCurrency(), QStringLiteral("$"));
    EXPECT_TRUE(
        onDisk().contains("<DefPrinter>Label printer</DefPrinter>\n\t\t<DefCurrency>$</DefCurrency>\n\t</Options>"))
        << onDisk().constData();
    EXPECT_TRUE(onDisk().contains("<DEA>ZZ9999999</DEA>"));

    // A re-created ShowPatients reads 0, while a first run writes 1.
    EXPECT_EQ(o.ShowPatients(), 0);  // hidden, although a first run shows patients
    EXPECT_EQ(o.OverrideSpeed(), 0);
    EXPECT_EQ(o.Admin(), QString());  // present but empty: not re-created
    o.setDefPrinter(QStringLiteral("Office"));
    EXPECT_EQ(o.DefPrinter(), QStringLiteral("Office"));
    EXPECT_FALSE(onDisk().contains("Office"));  // writes stay in memory until saved
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(OptionsTest, MissingElementsWithoutADefaultAreErrorsToTheCaller)
{
    writeSettings(kOptions + "<Pharmacy><DEA>AB1234563</DEA></Pharmacy>");
    ctx.createOptions();
    clsOptions& o = *ctx.gOptions;
    const QByteArray before = onDisk();

    // A missing element without a default throws ObjectNotSet on both read and write. errorNumber
    // catches it and returns the number.
    EXPECT_EQ(errorNumber([&] { o.StoreName(); }), err::ObjectNotSet);
    EXPECT_EQ(errorNumber([&] { o.setStoreName(QStringLiteral("x")); }), err::ObjectNotSet);
    // Zip reads the PostalCode element, which is missing here.
    EXPECT_EQ(errorNumber([&] { o.Zip(); }), err::ObjectNotSet);
    // The failed accesses wrote nothing.
    EXPECT_EQ(onDisk(), before);

    // Without the group a default cannot be placed either: reported, then an error.
    writeSettings(kOptions);
    test::AppFixture noPharmacy;
    test::writeAll(noPharmacy.home.file(QStringLiteral("options.xml")), onDisk());
    noPharmacy.ctx.createOptions();
    EXPECT_EQ(errorNumber([&] { noPharmacy.ctx.gOptions->ShowPatients(); }), err::ObjectNotSet);
    // The failure to place ShowPatients is reported under clsOptions:createNode, besides the error
    // thrown.
    EXPECT_EQ(noPharmacy.err.tags(), QStringList{QStringLiteral("clsOptions:createNode")});
}

TEST_F(OptionsTest, IntegerSettingsParseAsTheOldProgramDid)
{
    writeSettings(kOptions + kPharmacy);
    ctx.createOptions();
    clsOptions& o = *ctx.gOptions;
    struct Case {
        const char* text;
        long error;  // 0: reads as `value`
        qint16 value;
    };
    // For each case, check puts the text straight into the loaded document, reads it through the
    // given accessor, and compares the error number and the value.
    auto check = [&](const char* xpath, qint16 (clsOptions::*read)(), std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            o.document().select_node(xpath).node().text().set(c.text);
            // The -99 sentinel makes a read that returns nothing visible.
            qint16 value = -99;
            EXPECT_EQ(errorNumber([&] { value = (o.*read)(); }), c.error) << xpath << " " << c.text;
            if (!c.error) {
                EXPECT_EQ(value, c.value) << xpath << " " << c.text;
            }
        }
    };

    // Language reads the leading number, blanks skipped; rounding halves to even.
    check("//Configuration/Options/Language", &clsOptions::Language,
          {{"", 0, 0},
           {"3", 0, 3},
           {"2.5", 0, 2},
           {"3.5", 0, 4},
           {"5 word", 0, 5},
           {" 1 2 ", 0, 12},
           {"-1.5", 0, -2},
           {"abc", 0, 0},
           {"7e0x", 0, 7},
           {"1e1", 0, 10},
           {"40000", err::Overflow, 0}});

    // CommPort (and ShowPatients, OverrideSpeed) take the whole text as a number.
    check("//Configuration/Options/CommPort", &clsOptions::CommPort,
          {{"2", 0, 2},
           {" 3 ", 0, 3},
           {"2.5", 0, 2},
           {"1e1", 0, 10},
           {"", err::TypeMismatch, 0},
           {"COM1", err::TypeMismatch, 0},
           {"1 2", err::TypeMismatch, 0},
           {"70000", err::Overflow, 0},
           {"-32768", 0, -32768}});
    o.setShowPatients(0);  // re-creates the missing element first
    check("//Configuration/Pharmacy/ShowPatients", &clsOptions::ShowPatients,
          {{"1", 0, 1}, {"yes", err::TypeMismatch, 0}});

    // A negative value is written as plain decimal text.
    o.setCommPort(-4);
    EXPECT_STREQ(o.document().select_node("//Configuration/Options/CommPort").node().text().get(), "-4");
}

TEST_F(OptionsTest, EveryCharacterRoundTripsThroughTheFile)
{
    writeSettings(kOptions + kPharmacy);
    ctx.createOptions();
    clsOptions& o = *ctx.gOptions;
    // The name mixes non-ASCII letters, markup characters and both quote kinds. The address has
    // blanks at both ends.
    const QString name = QString::fromUtf8("Apotheke Müller – Zürich 東京 <&> \"'");
    const QString address = QStringLiteral("  12 O'Neil Rd  ");
    o.setStoreName(name);
    o.setAddress(address);
    o.setZip(QStringLiteral("SW1A 1AA"));
    o.setDefCurrency(QString::fromUtf8("€"));
    // A City of a single space must come back as a space, not as empty.
    o.setCity(QStringLiteral(" "));
    EXPECT_TRUE(o.saveOptions());
    EXPECT_TRUE(onDisk().contains("<PostalCode>SW1A 1AA</PostalCode>"));

    test::AppFixture again;
    test::writeAll(again.home.file(QStringLiteral("options.xml")), onDisk());
    again.ctx.createOptions();
    clsOptions& back = *again.ctx.gOptions;
    EXPECT_EQ(back.StoreName(), name);
    EXPECT_EQ(back.Address(), address);
    EXPECT_EQ(back.Zip(), QStringLiteral("SW1A 1AA"));
    EXPECT_EQ(back.DefCurrency(), QString::fromUtf8("€"));
    EXPECT_EQ(back.City(), QStringLiteral(" "));
    // DBLocation was never set, so it keeps the file's value.
    EXPECT_EQ(back.DBLocation(), QStringLiteral("/data/v.db"));
    EXPECT_TRUE(again.err.reports().empty());
}

TEST_F(OptionsTest, UnsavedWritesAreLostWithTheObject)
{
    writeSettings(kOptions + kPharmacy);
    const QByteArray before = onDisk();
    ctx.createOptions();
    ctx.gOptions->setDEA(QStringLiteral("changed"));
    // Destroying the object without saveOptions drops the DEA write; the file is unchanged.
    ctx.gOptions.reset();
    EXPECT_EQ(onDisk(), before);
}

TEST_F(OptionsTest, AFileThatDoesNotParseIsKeptAndReplacedWithDefaults)
{
    const QByteArray broken = "<Configuration><Options><CommPort>2</Comm";
    test::writeAll(file(), broken);
    dialogs.language = 2;
    ctx.createOptions();
    clsOptions& o = *ctx.gOptions;

    // The unparsable file is kept beside the new one with .bad appended.
    EXPECT_EQ(test::readAll(file() + QStringLiteral(".bad")), broken);
    ASSERT_EQ(prompter.shown.size(), 1u);
    // The single message names the kept .bad file.
    EXPECT_TRUE(prompter.shown[0].text.contains(QLatin1String("options.xml.bad")));
    EXPECT_EQ(dialogs.wizardShown, 1);
    EXPECT_EQ(o.Language(), 2);
    // The rest are first-run defaults, written to disk at once.
    EXPECT_EQ(o.CommPort(), 1);
    EXPECT_EQ(o.DEA(), QStringLiteral("123456789"));
    EXPECT_TRUE(onDisk().contains("<DEA>123456789</DEA>"));
    // Not a first run: no database is laid down; the user is sent to Options.
    EXPECT_FALSE(QFileInfo::exists(clsOptions::defaultDBLocation()));
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(OptionsTest, OnAFullDiskEverySaveIsToldAndTheFileStaysWhole)
{
    writeSettings(kOptions + kPharmacy);  // without DefCurrency and ShowPatients
    ctx.createOptions();
    clsOptions& o = *ctx.gOptions;
    const QByteArray before = onDisk();
    {
        test::FullDisk disk(home.path());
        o.setDEA(QStringLiteral("ZZ9999999"));
        // saveOptions reports failure by returning false.
        EXPECT_FALSE(o.saveOptions());
        // A missing element is re-created in memory: it reads as its default,
        // and reading it again writes nothing more.
        EXPECT_EQ(o.DefCurrency(), QStringLiteral("$"));
        // The second read finds the element already re-created in memory, so it tries no save and
        // tells nothing.
        EXPECT_EQ(o.DefCurrency(), QStringLiteral("$"));
        EXPECT_EQ(o.ShowPatients(), 0);
    }
    const QString told =
        QStringLiteral("The file could not be written:\n") + o.path() + QStringLiteral("\nNo space left on device");
    // Three attempted saves are each told to the user with the path and the system's reason: the
    // save, plus one per re-created element.
    EXPECT_EQ(prompter.texts(), QStringList({told, told, told}));
    EXPECT_EQ(err.tags(), QStringList({"clsOptions:saveOptions", "clsOptions:createNode", "clsOptions:createNode"}));
    EXPECT_EQ(onDisk(), before);

    // With room again, the next save writes all of it.
    EXPECT_TRUE(o.saveOptions());
    EXPECT_TRUE(onDisk().contains("<DEA>ZZ9999999</DEA>"));
    EXPECT_TRUE(onDisk().contains("<DefCurrency>$</DefCurrency>"));
    EXPECT_TRUE(onDisk().contains("<ShowPatients>0</ShowPatients>"));
}

// A file that parses but holds no settings is as unreadable as one that does
// not parse: kept, replaced with the defaults, and the user told.
TEST_F(OptionsTest, AFileWithoutSettingsIsKeptAndReplacedWithDefaults)
{
    // The contents are an empty Configuration, one holding only Version, settings under the wrong
    // root, and an empty file.
    const QByteArray empty[] = {"<Configuration/>",
                                "<?xml version=\"1.0\"?>\n<Configuration><Version>1</Version></Configuration>",
                                "<Settings><Options><CommPort>2</CommPort></Options></Settings>", ""};
    for (const QByteArray& content : empty) {
        SCOPED_TRACE(content.constData());
        test::AppFixture run;
        const QString path = run.home.file(QStringLiteral("options.xml"));
        test::writeAll(path, content);
        run.dialogs.language = 3;
        run.ctx.createOptions();
        clsOptions& o = *run.ctx.gOptions;
        EXPECT_EQ(test::readAll(path + QStringLiteral(".bad")), content);
        EXPECT_EQ(run.prompter.texts(),
                  QStringList{QStringLiteral("The settings file could not be read. It was kept as options.xml.bad and "
                                             "new settings with default values are written. Please check the "
                                             "settings in Options.")});
        EXPECT_EQ(o.Language(), 3);
        // The replacement uses first-run defaults, so ShowPatients is 1 here, not the 0 of a
        // re-created element.
        EXPECT_EQ(o.ShowPatients(), 1);
        EXPECT_EQ(o.DEA(), QStringLiteral("123456789"));
        EXPECT_TRUE(test::readAll(path).contains("<ShowPatients>1</ShowPatients>"));
        EXPECT_TRUE(run.err.reports().empty());
    }
}

TEST_F(OptionsTest, DatabaseVersionLivesInTheOptionsTable)
{
    ctx.createOptions();
    clsOptions& o = *ctx.gOptions;
    EXPECT_EQ(o.DBVersion(), QStringLiteral("1"));

    // A second row makes two rows in Options; the update below must set both.
    execSql(ctx.openDB(), QStringLiteral("INSERT INTO Options (opt_Version) VALUES (1)"));
    o.setDBVersion(QStringLiteral("7"));
    QSqlQuery rows = execSql(ctx.openDB(), QStringLiteral("SELECT opt_Version FROM Options"));
    int count = 0;
    while (rows.next()) {
        EXPECT_EQ(rows.value(0).toLongLong(), 7);
        ++count;
    }
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(err.reports().empty());

    // A version that is not a plain number is rejected with a report, and the stored value stays
    // 7.
    o.setDBVersion(QStringLiteral("7; DROP TABLE Log"));
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsOptions:DBVersion")});
    EXPECT_EQ(o.DBVersion(), QStringLiteral("7"));

    execSql(ctx.openDB(), QStringLiteral("DELETE FROM Options"));
    // With the table empty, DBVersion returns an empty string and adds a second report.
    EXPECT_EQ(o.DBVersion(), QString());
    EXPECT_EQ(err.tags().size(), 2);
}
