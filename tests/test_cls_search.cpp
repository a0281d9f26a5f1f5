#include "another_writer.h"
#include "app_fakes.h"
#include "cls_language.h"
#include "cls_options.h"
#include "cls_search.h"
#include "database.h"
#include "frm_search_rs.h"
#include "held_database.h"
#include "modal.h"
#include "model_check.h"
#include "name_order.h"
#include "twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::app;

namespace {

struct SearchTest : ::testing::Test, test::AppFixture {
    SearchTest()
    {
        // The real window, driven through its controls.
        dialogs.newSearch = [](AppContext& c) { return std::make_unique<frmSearchRS>(c); };
        ctx.createOptions();
        ctx.gOptions->setDefCurrency(QStringLiteral("$"));
        execSql(ctx.openDB(),
                QStringLiteral("CREATE TABLE Pick (ID INTEGER PRIMARY KEY, Name VARCHAR(50), s19 VARCHAR(19), "
                               "s20 VARCHAR(20), s4 VARCHAR(4), Active BOOLEAN, Qty REAL, Cost MONEY, "
                               "Jar INTEGER, Mix TEXT, Made DATETIME)"));
    }

    void add(qint64 id, const QString& name)
    {
        execSql(ctx.openDB(),
                QStringLiteral("INSERT INTO Pick VALUES (?, ?, 'a', 'b', 'c', ?, 1.5, 125000, 3, '<CustomMix/>', "
                               "'2024-03-09 07:05:00')"),
                {id, name, id % 2});
    }
    void addThree()
    {
        add(7, QStringLiteral("Cream A"));
        add(40000, QStringLiteral("Cream B"));
        add(5000000000, QStringLiteral("Cream C"));
    }
    QSqlQuery pick()
    {
        return execSql(ctx.openDB(),
                       QStringLiteral("SELECT ID, Name AS [Formula name], s19, s20, s4, Active, Qty, Cost, "
                                      "Jar, Mix, Made FROM Pick ORDER BY ID"));
    }
    // Runs a search of Pick while `act` answers the dialog.
    qint64 search(const std::function<void(frmSearchRS&)>& act, bool* shown = nullptr, QSqlQuery* rs = nullptr)
    {
        QSqlQuery own;
        QSqlQuery& query = rs ? *rs : own;
        query = pick();
        auto driver = test::onModal<frmSearchRS>(act);
        const qint64 key = ctx.gSearch().searchList(query);
        if (shown)
            *shown = driver->fired();
        return key;
    }
};

QTableView* listOf(frmSearchRS& dialog)
{
    return dialog.findChild<QTableView*>(QStringLiteral("TDBList1"));
}
QPushButton* button(frmSearchRS& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

void takeRow(frmSearchRS& dialog, int row)
{
    listOf(dialog)->selectRow(row);
    button(dialog, "cmdOK")->click();
}

}  // namespace

TEST_F(SearchTest, NoRowsTellTheUserWithoutADialog)
{
    bool shown = true;
    EXPECT_EQ(search([](frmSearchRS& d) { d.reject(); }, &shown), 0);
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("No Records"));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(prompter.shown[0].title, ctx.title);

    // A query that was never run is reported and counts as no rows.
    QSqlQuery notRun(ctx.openDB());
    EXPECT_EQ(ctx.gSearch().searchList(notRun), 0);
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsSearch:ShowList")});
    EXPECT_EQ(prompter.shown.size(), 2u);
}

TEST_F(SearchTest, OneRowGivesItsKeyAtOnce)
{
    for (qint64 key : {qint64(40000), qint64(5000000000)}) {
        execSql(ctx.openDB(), QStringLiteral("DELETE FROM Pick"));
        add(key, QStringLiteral("Only one"));
        bool shown = true;
        QSqlQuery rs;
        EXPECT_EQ(search([](frmSearchRS& d) { d.reject(); }, &shown, &rs), key);
        EXPECT_FALSE(shown);
        EXPECT_EQ(rs.value(0).toLongLong(), key);  // left on the row
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(ctx.gSearch().Succeed());

    // A key that is no number is reported and gives 0.
    QSqlQuery nullKey = execSql(ctx.openDB(), QStringLiteral("SELECT NULL AS ID, 'x' AS Name"));
    EXPECT_EQ(ctx.gSearch().searchList(nullKey), 0);
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsSearch:ShowList")});
}

TEST_F(SearchTest, TheListShowsTheRowsAsTheirColumnsAreDeclared)
{
    test::writeAll(home.file(QStringLiteral("GermanTranslation.xml")),
                   "<Translations Language=\"German\"><Translate English=\"Cancel\" Translated=\"Abbrechen\"/>"
                   "<Translate English=\"OK\" Translated=\"Gut\"/></Translations>");
    ctx.gLang = std::make_unique<clsLanguage>(LanguageBuild::Program, &err, home.path());
    ctx.gLang->setLanguage(2);
    addThree();

    bool checked = false;
    search([&](frmSearchRS& d) {
        QTableView* list = listOf(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Search Records"));  // never translated
        EXPECT_EQ(button(d, "cmdOK")->text(), QStringLiteral("Gut"));
        EXPECT_EQ(button(d, "cmdCancel")->text(), QStringLiteral("Abbrechen"));
        EXPECT_TRUE(button(d, "cmdOK")->isDefault());
        EXPECT_TRUE(list->isColumnHidden(0));
        EXPECT_EQ(list->model()->rowCount(), 3);
        EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Formula name"));
        EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());

        // Widths in characters: text by its size, a double 10, a flag its name;
        // money, integers, long text and dates keep the list's own width.
        const int own = list->horizontalHeader()->defaultSectionSize();
        const int widths[] = {-1, 25, 19, 10, 5, 6, 10, -1, -1, -1, -1};
        for (int column = 1; column < 11; ++column)
            EXPECT_EQ(list->columnWidth(column), widths[column] < 0 ? own : widths[column] * d.charWidth())
                << "column " << column;

        auto shown = [list](int row, int column) { return list->model()->index(row, column).data().toString(); };
        EXPECT_EQ(shown(0, 1), QStringLiteral("Cream A"));
        EXPECT_EQ(shown(0, 5), QStringLiteral("Yes"));
        EXPECT_EQ(shown(1, 5), QStringLiteral("No"));
        EXPECT_EQ(shown(0, 6), QStringLiteral("$ 1.50"));  // a double in the currency format
        EXPECT_EQ(shown(0, 7), QStringLiteral("12.5"));    // money as its plain value
        EXPECT_EQ(shown(0, 8), QStringLiteral("3"));
        EXPECT_FALSE(shown(0, 10).isEmpty());
        checked = true;
        button(d, "cmdCancel")->click();
    });
    EXPECT_TRUE(checked);
}

TEST_F(SearchTest, OkTakesTheSelectedRowAndAsksForOneWhenNoneIs)
{
    addThree();
    QSqlQuery rs;
    const qint64 key = search(
        [&](frmSearchRS& d) {
            button(d, "cmdOK")->click();  // nothing selected yet
            EXPECT_TRUE(d.isVisible());
            takeRow(d, 2);
        },
        nullptr, &rs);
    EXPECT_EQ(key, 5000000000);
    EXPECT_TRUE(ctx.gSearch().Succeed());
    EXPECT_EQ(rs.value(0).toLongLong(), key);  // left on the chosen row
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Select a row before clicking OK"));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(prompter.shown[0].title, ctx.productName);
}

TEST_F(SearchTest, EveryOtherWayOutGivesZeroAfterAnEarlierChoice)
{
    addThree();
    const std::pair<const char*, std::function<void(frmSearchRS&)>> waysOut[] = {
        {"Cancel",
         [](frmSearchRS& d) {
             listOf(d)->selectRow(1);
             button(d, "cmdCancel")->click();
         }},
        {"Escape",
         [](frmSearchRS& d) {
             listOf(d)->selectRow(1);
             QTest::keyClick(&d, Qt::Key_Escape);
         }},
        {"close box",
         [](frmSearchRS& d) {
             listOf(d)->selectRow(1);
             d.close();
         }},
    };
    for (const auto& [name, wayOut] : waysOut) {
        EXPECT_EQ(search([](frmSearchRS& d) { takeRow(d, 0); }), 7) << name;
        EXPECT_TRUE(ctx.gSearch().Succeed());
        QSqlQuery rs;
        EXPECT_EQ(search(wayOut, nullptr, &rs), 0) << name;
        EXPECT_FALSE(ctx.gSearch().Succeed()) << name;
        EXPECT_FALSE(rs.isValid()) << name;  // no row is current
    }
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SearchTest, DoubleClickDoesWhatOkDoes)
{
    addThree();
    const qint64 key = search([](frmSearchRS& d) {
        QTableView* list = listOf(d);
        // Below the rows, with nothing selected: asked to select a row.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
        EXPECT_TRUE(d.isVisible());
        const QRect row = list->visualRect(list->model()->index(1, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    });
    EXPECT_EQ(key, 40000);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Select a row before clicking OK")});
}

TEST_F(SearchTest, TheDialogIsPlacedWhereAskedWhenItFits)
{
    const struct {
        qint32 position, extent, screen, edge;
    } cases[] = {
        {100, 11865, 20000, 100},   {0, 11865, 20000, 4067},  {8135, 11865, 20000, 8135},
        {8136, 11865, 20000, 4067}, {-5, 11865, 20000, 4067}, {100, 30000, 20000, -5000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsSearch::dialogEdge(c.position, c.extent, c.screen), c.edge) << c.position << " " << c.extent;

    // On the real screen: across, the dialog fits only near the left edge.
    addThree();
    for (qint32 left : {90, 1500}) {
        QPoint placed, expected;
        QSqlQuery rs = pick();
        auto driver = test::onModal<frmSearchRS>([&](frmSearchRS& d) {
            const QRect screen = d.screen()->geometry();
            placed = d.pos() - screen.topLeft();
            const qint32 x = clsSearch::dialogEdge(left, pixelsToTwips(d.width(), Qt::Horizontal, &d),
                                                   pixelsToTwips(screen.width(), Qt::Horizontal, &d));
            expected = QPoint(twipsToPixels(x, Qt::Horizontal, &d), twipsToPixels(1500, Qt::Vertical, &d));
            d.reject();
        });
        ctx.gSearch().searchList(rs, left, 1500);
        EXPECT_EQ(placed, expected) << left;
    }
}

// A search of many rows shows its first page at once and reads the rest as
// the list is scrolled to its end; the row taken after scrolling is the one
// returned, and the query is left on it.
TEST_F(SearchTest, AListOfManyRowsIsReadAsItIsScrolled)
{
    const int many = 1000;
    {
        QSqlDatabase db = ctx.openDB();
        db.transaction();
        for (int id = 1; id <= many; ++id)
            add(id, QStringLiteral("Cream %1").arg(id, 4, 10, QLatin1Char('0')));
        db.commit();
    }
    QSqlQuery rs;
    std::vector<int> counts;
    QString lastShown;
    const qint64 key = search(
        [&](frmSearchRS& d) {
            QTableView* list = listOf(d);
            QAbstractItemModel* model = list->model();
            counts.push_back(model->rowCount());
            // To the end, as the scroll bar takes it.
            while (model->canFetchMore({})) {
                list->scrollToBottom();
                QApplication::processEvents();
                if (model->rowCount() == counts.back())
                    model->fetchMore({});  // the view fetches only while it is drawn
                counts.push_back(model->rowCount());
            }
            lastShown = model->index(model->rowCount() - 1, 1).data().toString();
            takeRow(d, 700);
        },
        nullptr, &rs);
    ASSERT_GE(counts.size(), 2u);
    EXPECT_LT(counts.front(), many);  // not every row at first
    EXPECT_EQ(counts.back(), many);   // every row once scrolled to the end
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(lastShown, QStringLiteral("Cream 1000"));  // in the query's order
    EXPECT_EQ(key, 701);
    EXPECT_EQ(rs.value(0).toLongLong(), key);  // left on the chosen row
    EXPECT_TRUE(prompter.shown.empty());
}

// A list left open holds no lock: while it waits, another program's UPDATE,
// INSERT and a backup's VACUUM run at once; the list is then scrolled to its
// end, in its order (names listed as one by their keys), and a late row is
// taken.  Both ways of handing a search over: a query, and a search of a
// table read by its keys.
TEST_F(SearchTest, AnOpenListHoldsNoLockAndTakesALateRow)
{
    const int many = 1000;
    {
        QSqlDatabase db = ctx.openDB();
        db.transaction();
        // Two rows to a name, in capitals for the later key: ordered by
        // case they would swap.
        for (int id = 1; id <= many; ++id)
            add(id, (id % 2 ? QStringLiteral("cream %1") : QStringLiteral("CREAM %1"))
                        .arg((id + 1) / 2, 4, 10, QLatin1Char('0')));
        db.commit();
    }
    PickSearch byName;
    byName.table = QStringLiteral("Pick");
    byName.selects = QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Qty")};
    byName.columns = {SearchColumn::of(SearchColumn::Kind::Other), SearchColumn::text(50),
                      SearchColumn::of(SearchColumn::Kind::Double)};
    byName.columns[1].name = QStringLiteral("Formula name");
    byName.where = QStringLiteral("ID <= ?");
    byName.values = {many};
    byName.order = app::byName({QStringLiteral("Name")}, QStringLiteral("ID"));
    const std::pair<const char*, std::function<qint64()>> ways[] = {
        {"a query",
         [&] {
             QSqlQuery rs = execSql(ctx.openDB(),
                                    QStringLiteral("SELECT ID, Name AS [Formula name], Qty FROM Pick "
                                                   "WHERE ID <= ? ORDER BY ID"),
                                    {many});
             return ctx.gSearch().searchList(rs);
         }},
        {"a search of a table", [&] { return ctx.gSearch().searchList(byName); }},
    };
    int written = 0;
    for (const auto& [way, run] : ways) {
        SCOPED_TRACE(way);
        test::AnotherWriter other(ctx.gOptions->DBLocation());
        QStringList refused;
        std::vector<int> counts;
        QString lastShown, taken;
        auto driver = test::onModal<frmSearchRS>([&](frmSearchRS& d) {
            QTableView* list = listOf(d);
            QAbstractItemModel* model = list->model();
            test::ModelCheck check(model);
            ++written;
            for (const QString& sql :
                 {QStringLiteral("UPDATE Pick SET s4 = 'seen' WHERE ID = 3"),
                  QStringLiteral("INSERT INTO Pick (ID, Name) VALUES (%1, 'cream late')").arg(many + written),
                  QStringLiteral("VACUUM")}) {
                const QString why = other.run(sql);
                if (!why.isEmpty())
                    refused << sql + QStringLiteral(": ") + why;
            }
            counts.push_back(model->rowCount());
            while (model->canFetchMore({})) {
                list->scrollToBottom();
                QApplication::processEvents();
                if (model->rowCount() == counts.back())
                    model->fetchMore({});
                counts.push_back(model->rowCount());
            }
            lastShown = model->index(model->rowCount() - 1, 1).data().toString();
            taken = model->index(990, 1).data().toString();
            takeRow(d, 990);
        });
        const qint64 key = run();
        EXPECT_TRUE(driver->fired());
        EXPECT_TRUE(refused.isEmpty()) << refused.join(QLatin1Char('\n')).toStdString();
        EXPECT_LT(counts.front(), many);
        EXPECT_EQ(counts.back(), many);  // the rows found when the list opened
        EXPECT_EQ(lastShown, QStringLiteral("CREAM 0500"));
        EXPECT_EQ(taken, QStringLiteral("cream 0496"));
        EXPECT_EQ(key, 991);
    }
    QSqlQuery seen = execSql(ctx.openDB(), QStringLiteral("SELECT s4 FROM Pick WHERE ID = 3"));
    ASSERT_TRUE(seen.next());
    EXPECT_EQ(seen.value(0).toString(), QStringLiteral("seen"));
    EXPECT_TRUE(err.reports().empty());
    EXPECT_TRUE(prompter.shown.empty());
}

// A page that cannot be read while the list is open (another program holds
// the database meanwhile) is reported once; the list keeps the rows it has,
// reads no further, and a row of them can still be taken.
TEST_F(SearchTest, APageThatCannotBeReadLeavesTheListWithItsRows)
{
    const int many = 1000;
    {
        QSqlDatabase db = ctx.openDB();
        db.transaction();
        for (int id = 1; id <= many; ++id)
            add(id, QStringLiteral("Cream %1").arg(id, 4, 10, QLatin1Char('0')));
        db.commit();
    }
    PickSearch search;
    search.table = QStringLiteral("Pick");
    search.selects = QStringList{QStringLiteral("ID"), QStringLiteral("Name")};
    search.columns = {SearchColumn::of(SearchColumn::Kind::Other), SearchColumn::text(50)};
    search.where = QStringLiteral("ID > ?");
    search.values = {0};
    search.order = QStringLiteral(" ORDER BY ID");
    int rows = 0;
    bool more = true;
    auto driver = test::onModal<frmSearchRS>([&](frmSearchRS& d) {
        QAbstractItemModel* model = listOf(d)->model();
        test::ModelCheck check(model);
        {
            test::HeldDatabase held(ctx.gOptions->DBLocation(), ctx.openDB());
            while (model->canFetchMore({}))
                model->fetchMore({});
        }
        more = model->canFetchMore({});
        rows = model->rowCount();
        takeRow(d, 100);
    });
    EXPECT_EQ(ctx.gSearch().searchList(search), 101);
    EXPECT_TRUE(driver->fired());
    EXPECT_FALSE(more);
    EXPECT_GE(rows, 256);
    EXPECT_LT(rows, many);
    EXPECT_EQ(rows % 256, 0);
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsSearch:ShowList")});
    EXPECT_TRUE(prompter.shown.empty());
}
