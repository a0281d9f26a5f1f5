// The order of names: accented letters among their plain letters, case
// ignored, on every connection the program opens; and a database file that
// another tool opens without that order stays readable and writable.
#include "name_order.h"

#include "key_sets.h"
#include "record_fixture.h"

#include <QSqlError>
#include <QUrl>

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

struct NameOrder : test::RecordFixture {};

}  // namespace

TEST(CompareNames, AccentsAndCaseOrderAmongTheLetters)
{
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

TEST_F(NameOrder, TheFormulasKeySetAndTheConnectionsOrderByLetters)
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
TEST_F(NameOrder, AFileOpenedWithoutTheOrderStaysUsable)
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
