// The order of names: accented letters among their plain letters, case
// ignored, on every connection the program opens; and a database file that
// another tool opens without that order stays readable and writable.
#include "name_order.h"

#include "key_sets.h"
#include "record_fixture.h"

#include <QCollator>
#include <QSqlError>
#include <QUrl>

#include <algorithm>

using namespace vlm;
using namespace vlm::app;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

int sign(int n)
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

struct NamesCollation : test::RecordFixture {
    test::EnglishNames english;
};

// The collator alone, set up as the order of names sets up its own.
int byCollator(const QLocale& locale, const QString& a, const QString& b)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);
    return sign(collator.compare(a, b));
}

// Names that show where a table of ranks could part from the collator.
const char* const kNames[] = {
    "Zinc oxide",
    "zinc oxide",
    "ZINC OXIDE",
    "Zinc",
    "Zinc_oxide paste",
    "Zinc-oxide",
    "Zinc.oxide",
    "Zinc 1% Gel",
    "Zinc 10%",
    "Zinc 2",
    "Zinc2",
    "Zinc oxide 20%",
    "Zinco",
    "zinc  oxide",
    "Base\\A",
    "Base/A",
    "Base A",
    "BaseA",
    "Base",
    "base(a)",
    "Base, A",
    "0.1% Gel",
    "01 Gel",
    "1 Gel",
    "10 Gel",
    "9 Gel",
    "@Home",
    "~tilde",
    "Ærosil 00005",
    "Ærosil 00010",
    "Ærosil 0001",
    "ærosil 00005",
    "Ærosil gel",
    "Aerosil 00005",
    "Éther",
    "Ether",
    "éther camphré",
    "Éther éthylique",
    "Estradiol",
    "Ölbad",
    "Olivenöl",
    "",
    " ",
    "a",
    "A",
    "ab",
    "a b",
    "a-b",
    "a'b",
};

std::vector<QString> names()
{
    std::vector<QString> out;
    for (const char* n : kNames)
        out.push_back(u8(n));
    return out;
}

}  // namespace

// Names of printable ASCII are compared by the table of ranks: mixed case,
// digits, punctuation, spaces and names that begin another, all as the
// collator orders them; accented names against plain ones too.
TEST(CompareNames, TheTableOfRanksOrdersAsTheCollator)
{
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
                                  QLocale(QLocale::French), QLocale(QLocale::C)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const NameOrder order(locale);
        EXPECT_TRUE(order.ranksAscii());
        const QLocale collated = locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
        for (const QString& a : names()) {
            for (const QString& b : names()) {
                SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
                const int expected = byCollator(collated, a, b);
                ASSERT_EQ(order.compare(a, b), expected);
                ASSERT_EQ(order.compareUtf8(a.toUtf8().toStdString(), b.toUtf8().toStdString()), expected);
            }
        }
    }
}

// A locale that reads two ASCII letters as one, "ch" in Czech after "h" and
// "aa" in Danish after "z", has every name compared by the collator.
TEST(CompareNames, ALocaleThatJoinsLettersOrdersAsTheCollator)
{
    const struct {
        QLocale locale;
        const char* first;
        const char* then;
    } cases[] = {
        {QLocale(QLocale::Czech), "Hydrogen", "Chlorid"},
        {QLocale(QLocale::Czech), "hydro 2", "chlor 1"},
        {QLocale(QLocale::Danish), "Zink", "Aalborg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.first + " / " + c.then);
        const NameOrder order(c.locale);
        EXPECT_FALSE(order.ranksAscii());
        EXPECT_EQ(order.compare(u8(c.first), u8(c.then)), -1);
        EXPECT_EQ(order.compareUtf8(c.then, c.first), 1);
        for (const QString& a : names()) {
            for (const QString& b : names())
                ASSERT_EQ(order.compare(a, b), byCollator(c.locale, a, b))
                    << a.toStdString() << " / " << b.toStdString();
        }
    }
}

// The Formulas view's key set is sorted in the program: whatever order the
// rows come in, they leave in the order of names, alike names by their keys.
TEST(CompareNames, SortByNameOrdersAnyRowsAsTheCollatorThenByKey)
{
    test::EnglishNames english;
    std::vector<NamedKey> expected;
    qint64 key = 0;
    for (const QString& n : names())
        expected.push_back({n.toStdString(), ++key});
    expected.push_back({"zinc OXIDE", 0});
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    std::sort(expected.begin(), expected.end(), [&](const NamedKey& x, const NamedKey& y) {
        const int c = byCollator(locale, QString::fromStdString(x.name), QString::fromStdString(y.name));
        return c < 0 || (c == 0 && x.key < y.key);
    });
    auto keysOf = [](const std::vector<NamedKey>& rows) {
        std::vector<qint64> keys;
        for (const NamedKey& r : rows)
            keys.push_back(r.key);
        return keys;
    };
    std::vector<NamedKey> reversed(expected.rbegin(), expected.rend());
    std::vector<NamedKey> byBytes = expected;
    std::sort(byBytes.begin(), byBytes.end(), [](const NamedKey& x, const NamedKey& y) { return x.name < y.name; });
    std::vector<NamedKey> shuffled = expected;
    for (size_t i = 0; i < shuffled.size(); ++i)
        std::swap(shuffled[i], shuffled[(i * 7) % shuffled.size()]);
    for (std::vector<NamedKey> rows : {expected, reversed, byBytes, shuffled, std::vector<NamedKey>{}}) {
        sortByName(rows);
        EXPECT_EQ(keysOf(rows), rows.empty() ? std::vector<qint64>{} : keysOf(expected));
    }
}

TEST(CompareNames, AccentsAndCaseOrderAmongTheLetters)
{
    test::EnglishNames english;
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"Éther éthylique", "Zinc oxide", -1},
        {"Ærosil", "Zinc oxide", -1},
        {"Acide", "Ærosil", -1},
        {"Éther", "Ethyl", -1},
        {"Estradiol", "Éther", -1},
        {"Ölbad", "Olivenöl", -1},
        {"Ölbad", "Pasta", -1},
        {"zinc", "ZINC", 0},
        {"éther", "ÉTHER", 0},
        {"Ether", "Éther", -1},  // the plain letter before its accented form
        {"Zinc 1% Gel", "Zinc 10% Cream", -1},
        {"", "A", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(compareNames(u8(c.a), u8(c.b))), c.order);
        EXPECT_EQ(sign(compareNames(u8(c.b), u8(c.a))), -c.order);
    }
}

TEST_F(NamesCollation, TheFormulasKeySetAndTheConnectionsOrderByLetters)
{
    const qint64 zinc = formula(u8("Zinc oxide"));
    const qint64 ether = formula(u8("Éther camphré"));
    const qint64 aerosil = formula(u8("Ærosil gel"));
    const qint64 acne = formula(u8("acne cream"));
    const qint64 estradiol = formula(u8("Estradiol gel"));
    const qint64 ethyl = formula(u8("ETHYL lotion"));
    EXPECT_EQ(formulaKeys(ctx), (std::vector<qint64>{acne, aerosil, estradiol, ether, ethyl, zinc}));

    QSqlQuery q = run(QStringLiteral("SELECT frm_Name FROM Formula ORDER BY frm_Name COLLATE NAMES DESC"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u8("Zinc oxide"));
}

// NAMES belongs to the program's connections, not to the file: nothing
// stored is declared with it, so a plain connection (the sqlite3 shell, an
// older copy of the program) still reads, writes and checks every table.
TEST_F(NamesCollation, AFileOpenedWithoutTheOrderStaysUsable)
{
    const qint64 keto = formula(u8("Ketoprofen 10% Cream"));
    chemical(u8("Éther éthylique"));
    const QString path = QUrl(ctx.openDB().databaseName()).toLocalFile();
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    {
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain-tool"));
        plain.setDatabaseName(path);
        ASSERT_TRUE(plain.open());
        QSqlQuery q(plain);
        for (const char* sql : {"INSERT INTO Formula (frm_Name, frm_GUID) VALUES ('Ærosil gel', 'G-1')",
                                "UPDATE Formula SET frm_Name = 'Ketoprofen 5% Cream' WHERE frm_Name LIKE 'Keto%'",
                                "INSERT INTO Chemical (chm_Name, chm_GUID) VALUES ('Zinc oxide', 'G-2')",
                                "UPDATE Chemical SET chm_Notes = 'x'",
                                "INSERT INTO Patient (pat_LName) VALUES ('Øster')", "DELETE FROM Patient", "REINDEX"})
            EXPECT_TRUE(q.exec(QLatin1String(sql))) << sql << ": " << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        // There the order is unknown.
        EXPECT_FALSE(q.exec(QStringLiteral("SELECT frm_Name FROM Formula ORDER BY frm_Name COLLATE NAMES")));
        q.finish();
        plain.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain-tool"));
    EXPECT_EQ(field("Formula", "frm_Name", keto).toString(), u8("Ketoprofen 5% Cream"));
    EXPECT_EQ(formulaKeys(ctx).size(), 2u);
}

// The keys in the order of names come from one statement: names alike in
// case are listed by their keys, and a statement SQLite refuses is an error.
TEST_F(NamesCollation, KeysByNameListAlikeNamesByTheirKeysAndReportAStatementRefused)
{
    const qint64 upper = formula(u8("ÉTHER gel"));
    const qint64 lower = formula(u8("éther gel"));
    const qint64 plain = formula(u8("Ether gel"));
    EXPECT_EQ(keysByName(ctx.openDB(),
                         QStringLiteral("SELECT FormulaID, frm_Name FROM Formula ORDER BY FormulaID DESC")),
              (std::vector<qint64>{plain, upper, lower}));
    EXPECT_THROW(keysByName(ctx.openDB(), QStringLiteral("SELECT FormulaID, frm_Nothing FROM Formula")), DbError);
}
