/*
 * Tests the schema that a first run lays down, reached through the shared connection that
 * ctx.openDB() returns: foreign keys with their cascades, 64-bit keys that are never reused, money
 * and dates kept in one stored form, case-free text with index-backed searches, casefold() on
 * every connection, and createDatabase refusing to replace a file. The fixture's helpers send
 * every statement through execSql. A refused statement surfaces as a thrown DbError, which
 * refusal() turns into the engine's error number.
 */
#include "app_fakes.h"
#include "cls_options.h"
#include "database.h"
#include "db_values.h"
#include "record_support.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::app;

namespace {

// A new database laid down by the first run, reached through openDB.
struct SchemaTest : ::testing::Test, test::AppFixture {
    // Each test starts from the options and database made here; the helpers below reopen the same
    // database through ctx.openDB() on every call.
    SchemaTest() { ctx.createOptions(); }

    // Values bind in order to the statement's ? placeholders; a refusal throws DbError rather than
    // returning a failed query.
    QSqlQuery run(const QString& sql, const QVariantList& values = {}) { return execSql(ctx.openDB(), sql, values); }
    // Returns insertedKey of the query, the key the new row received; the tests build their
    // references from it.
    qint64 insert(const QString& sql, const QVariantList& values = {}) { return insertedKey(run(sql, values)); }
    qint64 count(const QString& table)
    {
        // COUNT(*) returns exactly one row even for an empty table, so the single next() below
        // always lands on it.
        QSqlQuery q = run(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        q.next();
        return q.value(0).toLongLong();
    }
    // The number of the error the statement is refused with; 0 when it runs.
    long refusal(const QString& sql, const QVariantList& values = {})
    {
        // Only DbError is caught; any other exception still ends the test.
        try {
            run(sql, values);
        } catch (const DbError& e) {
            // The number is compared with kForeignKey or kCheck below, so one constraint can't
            // pass for another.
            return e.number();
        }
        return 0;
    }

    // Only the name is given, so every other column takes its default; each call adds a new row
    // with a new key.
    qint64 chemical()
    {
        return insert(QStringLiteral("INSERT INTO Chemical (chm_Name) VALUES (?)"), {QStringLiteral("Zinc oxide")});
    }
    qint64 formula() { return insert(QStringLiteral("INSERT INTO Formula (frm_Name) VALUES ('Cream A')")); }
    qint64 log() { return insert(QStringLiteral("INSERT INTO Log (log_Name) VALUES ('Cream A')")); }
};

// SQLite's extended result codes: 787 is SQLITE_CONSTRAINT (19) with 3 << 8 for a foreign key, and
// 275 is 19 with 1 << 8 for a CHECK.
constexpr long kForeignKey = 787;
constexpr long kCheck = 275;

}  // namespace

// SQLite enforces foreign keys only on connections that turn them on, so this fails if the shared
// connection leaves them off.
TEST_F(SchemaTest, ForeignKeysAreEnforcedOnTheSharedConnection)
{
    const qint64 chem = chemical();
    const qint64 form = formula();
    const qint64 line =
        insert(QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty) VALUES (?, ?, 2.5)"),
               {form, chem});

    // A chemical used by a line cannot go; once the line is gone it can.
    try {
        run(QStringLiteral("DELETE FROM Chemical WHERE ChemicalID = ?"), {chem});
        // Reached only when the delete succeeds; FAIL() ends the test there.
        FAIL() << "a used chemical was deleted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isForeignKey()) << e.number();
    }
    // The refused delete left the chemical in place.
    EXPECT_EQ(count(QStringLiteral("Chemical")), 1);
    run(QStringLiteral("DELETE FROM FormChem WHERE FormChemID = ?"), {line});
    EXPECT_EQ(refusal(QStringLiteral("DELETE FROM Chemical WHERE ChemicalID = ?"), {chem}), 0);

    // Lines, prescriptions and snapshots must name rows that exist.
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID) VALUES (?, 999)"), {form}),
              kForeignKey);
    // chemical() runs first, so the chemical exists and only formula 0 is missing.
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID) VALUES (0, ?)"), {chemical()}),
              kForeignKey);
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO LogChem (LogID) VALUES (999)")), kForeignKey);

    // A log used by a prescription cannot go; its snapshot goes with it.
    const qint64 logKey = log();
    insert(QStringLiteral("INSERT INTO LogChem (LogID, lch_Name) VALUES (?, 'Zinc oxide')"), {logKey});
    const qint64 patient = insert(QStringLiteral("INSERT INTO Patient (pat_LName) VALUES ('Smith')"));
    const qint64 rx = insert(QStringLiteral("INSERT INTO RXs (LogID, PatientID) VALUES (?, ?)"), {logKey, patient});
    // The prescription still names the log, so the delete is refused before the cascade to LogChem
    // can run.
    EXPECT_EQ(refusal(QStringLiteral("DELETE FROM Log WHERE LogID = ?"), {logKey}), kForeignKey);
    run(QStringLiteral("DELETE FROM RXs WHERE RXsID = ?"), {rx});
    run(QStringLiteral("DELETE FROM Log WHERE LogID = ?"), {logKey});
    EXPECT_EQ(count(QStringLiteral("LogChem")), 0);

    // Deleting a formula or a patient takes its lines or prescriptions along;
    // the chemicals stay.
    const qint64 form2 = formula();
    const qint64 chem2 = chemical();
    insert(QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID) VALUES (?, ?)"), {form2, chem2});
    run(QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {form2});
    EXPECT_EQ(count(QStringLiteral("FormChem")), 0);
    // Two chemicals: chem was deleted above, while the one made for the refused insert and chem2
    // remain.
    EXPECT_EQ(count(QStringLiteral("Chemical")), 2);
}

TEST_F(SchemaTest, KeysAreSixtyFourBitAndNeverReused)
{
    // Past the 16-bit limit of the old record classes, and past 32 bits.
    for (qint64 start : {qint64(32767), qint64(5000000000)}) {
        // An explicit key seeds the sequence; the next insert gets start + 1, e.g. 5000000000 then
        // 5000000001.
        run(QStringLiteral("INSERT INTO Log (LogID, log_Name) VALUES (?, 'seed')"), {start});
        const qint64 next = log();
        EXPECT_EQ(next, start + 1);
        QSqlQuery back = run(QStringLiteral("SELECT LogID, log_Name FROM Log WHERE LogID = ?"), {next});
        ASSERT_TRUE(back.next());
        // Reading the key back as 64 bits shows it was stored and returned without truncation.
        EXPECT_EQ(back.value(0).toLongLong(), start + 1);
    }

    // Deleting the newest row does not free its key.
    const qint64 newest = chemical();
    // With a plain rowid key SQLite would hand out max + 1 again, which would repeat this deleted
    // key.
    run(QStringLiteral("DELETE FROM Chemical WHERE ChemicalID = ?"), {newest});
    EXPECT_GT(chemical(), newest);
}

TEST_F(SchemaTest, MoneyAndDatesKeepTheirStoredForm)
{
    const QDateTime when(QDate(2024, 2, 29), QTime(16, 45, 10));
    // Money::fromRaw(123456789) reads back as "12345.6789", so raw values count ten-thousandths.
    const qint64 key = insert(QStringLiteral("INSERT INTO Log (log_Date, log_Cost, log_AWP) VALUES (?, ?, ?)"),
                              {dateToDb(when), Money::fromRaw(123456789).toDb(), Money().toDb()});
    QSqlQuery back = run(QStringLiteral("SELECT log_Date, log_Cost, log_AWP FROM Log WHERE LogID = ?"), {key});
    ASSERT_TRUE(back.next());
    EXPECT_EQ(dateFromDb(back.value(0)), when);
    EXPECT_EQ(Money::fromDb(back.value(1)).toString(), QStringLiteral("12345.6789"));
    EXPECT_EQ(Money::fromDb(back.value(2)).raw(), 0);

    // A sum of money times a quantity comes back in the same unit.
    const qint64 form = formula();
    // Raw 12500 × 3.0 = 37500 and 3333 × 1.5 = 4999.5; the sum 42499.5 comes back through
    // Money::fromDb as 42500, shown as "4.25".
    for (const auto& [cost, qty] : {std::pair{12500, 3.0}, std::pair{3333, 1.5}}) {
        const qint64 chem = insert(QStringLiteral("INSERT INTO Chemical (chm_Cost) VALUES (?)"), {qint64(cost)});
        run(QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty) VALUES (?, ?, ?)"),
            {form, chem, qty});
    }
    QSqlQuery total =
        run(QStringLiteral("SELECT SUM(chm_Cost * fch_Qty) FROM Chemical JOIN FormChem USING (ChemicalID) "
                           "WHERE FormulaID = ?"),
            {form});
    ASSERT_TRUE(total.next());
    EXPECT_EQ(Money::fromDb(total.value(0)).toString(), QStringLiteral("4.25"));  // 3.75 + 0.49995 rounded

    // Amounts in another form and dates in another layout are refused.
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO Chemical (chm_Cost) VALUES (12.5)")), kCheck);
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO Chemical (chm_AWP) VALUES ('12.50')")), kCheck);
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO Log (log_Date) VALUES ('2024-02-29T16:45:10')")), kCheck);
    // The CHECK refuses the row before the missing log 1 and patient 1 could give a foreign-key
    // refusal.
    EXPECT_EQ(refusal(QStringLiteral("INSERT INTO RXs (LogID, PatientID, rxs_Date) VALUES (1, 1, '29.02.2024')")),
              kCheck);
}

TEST_F(SchemaTest, TextComparesWithoutCaseAndNameSearchesUseAnIndex)
{
    chemical();
    // Both the equality and the LIKE prefix match "Zinc oxide" typed in another case.
    EXPECT_TRUE(
        run(QStringLiteral("SELECT 1 FROM Chemical WHERE chm_Name = ?"), {QStringLiteral("ZINC OXIDE")}).next());
    EXPECT_TRUE(
        run(QStringLiteral("SELECT 1 FROM Chemical WHERE chm_Name LIKE ? || '%'"), {QStringLiteral("zINC")}).next());

    struct Search {
        const char* sql;
        const char* index;
    };
    const Search searches[] = {
        {"SELECT FormulaID FROM Formula WHERE frm_Name LIKE ?", "Formula_Name"},
        {"SELECT ChemicalID FROM Chemical WHERE chm_Lot LIKE ?", "Chemical_Lot"},
        {"SELECT LogID FROM Log WHERE log_NDC LIKE ?", "Log_NDC"},
        {"SELECT PatientID FROM Patient WHERE pat_LName LIKE ?", "Patient_Name"},
        {"SELECT FormChemID FROM FormChem WHERE FormulaID = ?", "FormChem_Formula"},
    };
    for (const Search& s : searches) {
        QSqlQuery plan =
            run(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(s.sql), {QStringLiteral("A%")});
        QString detail;
        while (plan.next())
            detail += plan.value(3).toString() + QLatin1Char('\n');
        EXPECT_TRUE(detail.contains(QLatin1String(s.index))) << s.sql << "\n" << detail.toStdString();
    }
}

// The searches fold the case of every letter, not only of ASCII ones, take
// the engine's wildcards and its escape character as typed, and still reach
// an ASCII start through the index.
TEST_F(SchemaTest, SearchesFoldTheCaseOfEveryLetter)
{
    // This lambda hides the fixture's chemical() so that each name can be given in UTF-8.
    auto chemical = [&](const char* name) {
        return insert(QStringLiteral("INSERT INTO Chemical (chm_Name) VALUES (?)"), {QString::fromUtf8(name)});
    };
    const qint64 ether = chemical("Éther éthylique");
    const qint64 keto = chemical("Ketoprofen");
    const qint64 oil = chemical("Ölsäure");
    const qint64 oestr = chemical("Œstradiol");
    const qint64 delta = chemical("ΔΕΛΤΑ σκόνη");
    const qint64 creme = chemical("Crème base");
    // The Kelvin sign stays itself: it never folds onto the ASCII k.
    const qint64 kelvin = chemical("\u212Aelvin");
    // The name holds %, _ and a backslash, so the cases below can tell literal characters from
    // wildcards.
    const qint64 urea = chemical("Urea 10%_\\ cream");
    const struct {
        const char* typed;
        std::vector<qint64> found;
    } cases[] = {
        {"éther", {ether}},
        {"ÉTHER", {ether}},
        {"Éther", {ether}},
        {"éTHER ÉTH", {ether}},
        {"keto", {keto}},
        {"KETO", {keto}},
        {"ölsä", {oil}},
        {"ÖLSÄURE", {oil}},
        {"œs", {oestr}},
        {"ŒSTRADIOL", {oestr}},
        {"δέλ", {}},  // an accent is no case
        {"δελτα Σ", {delta}},
        {"CRÈME", {creme}},
        {"crè", {creme}},
        {"_ther", {}},
        {"%SÄU", {}},
        {"urea 10%_\\", {urea}},
        {"UREA 10%", {urea}},
        {"urea 1%", {}},
        {"urea 10_", {}},
        {"urea 10%_%", {}},
        {"ether", {}},
        {"kel", {}},
        {"\u212Ael", {kelvin}},
        {"", {ether, keto, oil, oestr, delta, creme, kelvin, urea}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QVariantList values;
        // prefixCondition returns the SQL condition and appends its bound values to `values`; the
        // two go into the query together.
        const QString where = prefixCondition(QStringLiteral("chm_Name"), QString::fromUtf8(c.typed), values);
        QSqlQuery rs = run(QStringLiteral("SELECT ChemicalID FROM Chemical WHERE ") + where
                               + QStringLiteral(" ORDER BY ChemicalID"),
                           values);
        std::vector<qint64> found;
        while (rs.next())
            found.push_back(rs.value(0).toLongLong());
        // Cases such as "_ther", "%SÄU" and "urea 10_" find nothing, because _ and % match only
        // themselves; "" matches all eight rows in key order.
        EXPECT_EQ(found, c.found);
    }

    // The start of a search is read through the name's index, also where
    // it is a letter outside ASCII.
    for (const char* typed : {"Keto", "éther", "ÉTHER", "crè", "Urea 10%_\\"}) {
        SCOPED_TRACE(typed);
        QVariantList values;
        const QString where = prefixCondition(QStringLiteral("chm_Name"), QString::fromUtf8(typed), values);
        QSqlQuery plan =
            run(QStringLiteral("EXPLAIN QUERY PLAN SELECT ChemicalID FROM Chemical WHERE ") + where, values);
        QString detail;
        while (plan.next())
            detail += plan.value(3).toString() + QLatin1Char('\n');
        // The plan must name the index and contain no SCAN, even when the start is a letter
        // outside ASCII.
        EXPECT_TRUE(detail.contains(QLatin1String("INDEX Chemical_Name"))) << detail.toStdString();
        EXPECT_FALSE(detail.contains(QLatin1String("SCAN"))) << detail.toStdString();
    }

    // Every connection opened has casefold(); NULL stays NULL.
    const QString path = home.file(QStringLiteral("second.db"));
    // A second database on its own connection shows that casefold() is registered wherever
    // openDatabase opens one.
    createDatabase(path);
    {
        const QSqlDatabase db = openDatabase(path, QStringLiteral("schema-test"));
        QSqlQuery folded = execSql(db, QStringLiteral("SELECT casefold(?), casefold(NULL) IS NULL"),
                                   {QString::fromUtf8("ÀÉÎ Σ ǅ \u212A")});
        ASSERT_TRUE(folded.next());
        // Σ folds to σ and ǅ to ǆ, while the Kelvin sign stays unchanged.
        EXPECT_EQ(folded.value(0).toString(), QString::fromUtf8("àéî σ ǆ \u212A"));
        EXPECT_EQ(folded.value(1).toInt(), 1);
        // ASCII alone, letters of other planes, the long s, and text after them.
        const struct {
            const char* text;
            const char* folded;
        } cases[] = {
            {"Zinc OXIDE 10% _\\", "zinc oxide 10% _\\"},
            {"", ""},
            {"ÆROSIL Gel", "ærosil gel"},
            {"\u017Fal \u212Aeto", "\u017Fal \u212Aeto"},
            {"\U00010400X ÉA", "\U00010428x éa"},
            {"Ölbad \u4E2D ΣΑ", "ölbad \u4E2D σα"},
            // Letters of three bytes in UTF-8: Vietnamese and full-width Latin.
            {"ẶT Ế ĐẠI Ａｂ ＺＯ", "ặt ế đại ａｂ ｚｏ"},
        };
        for (const auto& c : cases) {
            QSqlQuery q = execSql(db, QStringLiteral("SELECT casefold(?)"), {QString::fromUtf8(c.text)});
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.folded)) << c.text;
            // The SQL function and foldCase in C++ must agree, so an index built on one serves
            // searches built with the other.
            EXPECT_EQ(q.value(0).toString(), foldCase(QString::fromUtf8(c.text))) << c.text;
        }
    }
    // The block above has already released db, so the named connection can be dropped with no
    // handle still using it.
    dropConnection(QStringLiteral("schema-test"));
}

TEST_F(SchemaTest, ANewDatabaseHasItsOptionsRowAndNeverReplacesAFile)
{
    const QString path = home.file(QStringLiteral("second.db"));
    createDatabase(path);
    QSqlDatabase db = openDatabase(path, QStringLiteral("schema-test"));
    QSqlQuery version = execSql(db, QStringLiteral("SELECT opt_Version FROM Options"));
    ASSERT_TRUE(version.next());
    // A new file holds exactly one Options row, with version "1".
    EXPECT_EQ(version.value(0).toString(), QStringLiteral("1"));
    EXPECT_FALSE(version.next());
    // Drops this handle before the connection is removed by name.
    db = QSqlDatabase();
    dropConnection(QStringLiteral("schema-test"));

    test::writeAll(home.file(QStringLiteral("mine.txt")), "keep me");
    // An existing file is refused and keeps its bytes.
    EXPECT_THROW(createDatabase(home.file(QStringLiteral("mine.txt"))), DbError);
    EXPECT_EQ(test::readAll(home.file(QStringLiteral("mine.txt"))), QByteArray("keep me"));
    EXPECT_THROW(createDatabase(home.file(QStringLiteral("no/such/folder/x.db"))), DbError);

    // Nothing half-made is left behind.
    const QStringList left = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        EXPECT_FALSE(name.endsWith(QLatin1String(".new")) || name.contains(QLatin1String("journal")))
            << name.toStdString();
}
