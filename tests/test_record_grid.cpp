// The grid of the record views: columns by name with their formats, edits
// only where allowed and only when the record class stored them, the
// selected row, a pending edit committed, and a column list that makes both
// the header and the rows.
#include "fakes.h"
#include "grid_columns.h"
#include "model_check.h"
#include "qt_messages.h"
#include "record_grid.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace vlm::app;

namespace {

struct Grid : ::testing::Test {
    Grid()
    {
        grid.gridModel()->setColumns(
            {{QStringLiteral("chm_Name"), QStringLiteral("Name")},
             {QStringLiteral("fch_Qty"), QStringLiteral("Qty"), GridColumn::Kind::Number, 3, true},
             {QStringLiteral("chm_Cost"), QStringLiteral("Cost"), GridColumn::Kind::Money},
             {QStringLiteral("fch_QS"), QStringLiteral("QS"), GridColumn::Kind::Flag, 0, true}});
        grid.gridModel()->setCurrency(QStringLiteral("$"));
        grid.gridModel()->onEdit = [this](qint64 key, const QString& column, const QVariant& value) {
            edits << QStringLiteral("%1 %2 %3").arg(key).arg(column, value.toString());
            return accept;
        };
        grid.bind({{QStringLiteral("Menthol"), 1.5, qint64(12345000), false},
                   {QStringLiteral("Camphor"), 2.0, qint64(-5000), true}},
                  {40001, 40002});
    }
    RecordGrid grid;
    vlm::test::ModelCheck modelCheck{grid.gridModel()};
    QStringList edits;
    bool accept = true;
};

// A record as a view's grid shows it, and its column list; `withLot` adds a
// column in the middle of the list.
struct Line {
    qint64 id = 0;
    QString name;
    double qty = 0;
    Money cost;
    bool qs = false;
    QString lot;
};

GridColumns<Line> lineColumns(bool withLot)
{
    using K = GridColumn::Kind;
    using Title = GridColumns<Line>::Field::Title;
    std::vector<GridColumns<Line>::Field> fields{
        {{QStringLiteral("id"), QStringLiteral("ID")}, &Line::id, Title::AsWritten},
        {{QStringLiteral("name"), QStringLiteral("Name")}, &Line::name},
        {{QStringLiteral("qty"), QStringLiteral("Qty"), K::Number, 3, true}, &Line::qty},
        {{QStringLiteral("cost"), QStringLiteral("Cost"), K::Money}, &Line::cost},
        {{QStringLiteral("qs"), QStringLiteral("QS"), K::Flag, 0, true}, &Line::qs}};
    if (withLot)
        fields.insert(fields.begin() + 2, {{QStringLiteral("lot"), QStringLiteral("Lot")}, &Line::lot});
    return {&Line::id, std::move(fields)};
}

const std::vector<Line> kLines = {{40001, QStringLiteral("Menthol"), 1.5, Money::fromRaw(12345000), false, "L-7"},
                                  {40002, QStringLiteral("Camphor"), 2.0, Money::fromRaw(-5000), true, "L-8"}};

QString asWritten(const QString& english)
{
    return english;
}

}  // namespace

TEST_F(Grid, ShowsColumnsByNameWithTheirFormats)
{
    GridModel& m = *grid.gridModel();
    EXPECT_EQ(m.column(QStringLiteral("fch_Qty")), 1);
    EXPECT_EQ(m.column(QStringLiteral("nothing")), -1);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Cost"));
    EXPECT_EQ(m.display(0, 1), QStringLiteral("1.500"));
    EXPECT_EQ(m.display(0, 2), QStringLiteral("$ 1,234.50"));
    EXPECT_EQ(m.display(1, 2), QStringLiteral("$ -0.50"));
    EXPECT_EQ(m.data(m.index(1, 3), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m.key(1), 40002);
}

TEST_F(Grid, EditsOnlyTheEditableColumnsWhileUpdatesAreAllowed)
{
    GridModel& m = *grid.gridModel();
    EXPECT_FALSE(m.setData(m.index(0, 1), 3.0));  // locked
    grid.setProperty("AllowUpdate", true);
    EXPECT_FALSE(m.setData(m.index(0, 0), QStringLiteral("Other")));  // not the line's own column
    EXPECT_FALSE(m.setData(m.index(0, 2), 1.0));
    EXPECT_TRUE(m.setData(m.index(0, 1), 3.25));
    EXPECT_TRUE(m.setData(m.index(1, 3), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_EQ(edits, QStringList({"40001 fch_Qty 3.25", "40002 fch_QS false"}));
    EXPECT_EQ(m.display(0, 1), QStringLiteral("3.250"));

    accept = false;  // the record class refused it: the cell keeps its value
    EXPECT_FALSE(m.setData(m.index(0, 1), 9.0));
    EXPECT_EQ(m.display(0, 1), QStringLiteral("3.250"));
}

TEST_F(Grid, TheSelectedRowIsNotTheCurrentCell)
{
    EXPECT_EQ(grid.selectedRow(), -1);
    EXPECT_EQ(grid.selectedKey(), 0);
    grid.selectRow(1);
    grid.selectionModel()->setCurrentIndex(grid.gridModel()->index(0, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.selectedRow(), 1);
    EXPECT_EQ(grid.selectedKey(), 40002);
}

TEST_F(Grid, APendingEditIsCommittedBeforeTheGridLocks)
{
    grid.setAllowUpdate(true);
    grid.show();
    const QModelIndex cell = grid.gridModel()->index(1, 1);
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto* editor = grid.viewport()->findChild<QWidget*>();
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : editor, QStringLiteral("7"));
    grid.setProperty("AllowUpdate", false);
    EXPECT_EQ(edits, QStringList({"40002 fch_Qty 7"}));
    EXPECT_EQ(grid.gridModel()->display(1, 1), QStringLiteral("7.000"));
}

TEST_F(Grid, ANumberIsEditedWithEveryDecimalItHas)
{
    grid.bind({{QStringLiteral("Menthol"), 0.125, qint64(12345000), false}}, {40001});
    grid.setAllowUpdate(true);
    grid.show();
    const QModelIndex cell = grid.gridModel()->index(0, 1);
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // A quantity of 0.125 is not rounded to 0.13 on its way to the record.
    EXPECT_EQ(editor->text(), QStringLiteral("0.125"));
    // Left as it was shown, the cell hands nothing on: the stored value
    // stays as it is.
    grid.commitPending();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the editor goes
    EXPECT_EQ(edits, QStringList());
    grid.edit(cell);
    editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("0.1250"));
    grid.commitPending();
    EXPECT_EQ(edits, QStringList({"40001 fch_Qty 0.125"}));
}

// The columns share the grid's width: a narrow grid shrinks the wide name
// column and keeps the narrow ones whole, a wide one lets every column grow;
// neither scrolls sideways.  A width the user drags stays until the grid is
// asked to fit again.
TEST_F(Grid, ColumnsShareTheWidthWithoutScrollingSideways)
{
    grid.bind({{QStringLiteral("Hydrocortisone and zinc oxide cream, extra strength"), 1.5, qint64(12345000), false},
               {QStringLiteral("Camphor"), 2.0, qint64(-5000), true}},
              {40001, 40002});
    grid.show();
    QHeaderView* header = grid.horizontalHeader();
    const int qty = header->sectionSizeHint(1);
    int nameWidth = 0;
    for (int width : {320, 900}) {
        SCOPED_TRACE(width);
        grid.resize(width, 200);
        QApplication::processEvents();
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
        int sum = 0;
        for (int c = 0; c < header->count(); ++c)
            sum += header->sectionSize(c);
        EXPECT_EQ(sum, grid.viewport()->width());
        EXPECT_GE(header->sectionSize(1), qty);  // the quantity stays whole
        EXPECT_GT(header->sectionSize(0), nameWidth);
        nameWidth = header->sectionSize(0);
    }
    EXPECT_GT(nameWidth, grid.viewport()->width() / 2);  // the widest text takes the most

    header->resizeSection(0, 60);  // dragged by the user
    grid.bind({{QStringLiteral("Menthol"), 1.5, qint64(0), false}}, {40001});
    EXPECT_EQ(header->sectionSize(0), 60);
    grid.fitColumns();
    EXPECT_NE(header->sectionSize(0), 60);
    int sum = 0;
    for (int c = 0; c < header->count(); ++c)
        sum += header->sectionSize(c);
    EXPECT_EQ(sum, grid.viewport()->width());
}

// A screen reader reads the grid as a table of its columns and rows, and the
// table stays consistent while the rows are replaced: a reader still counting
// the rows it saw before gets empty cells that are not there (never none), a
// cell it kept reads as gone, and the column headers can be read while the
// grid has no rows.
TEST_F(Grid, AScreenReaderSeesAConsistentTableWhileTheRowsAreReplaced)
{
    // What Qt says about accessibility meanwhile.
    vlm::test::QtMessageWatch warnings([](QtMsgType, const QMessageLogContext&, const QString& text) {
        return text.contains(QLatin1String("Accessible"));
    });
    grid.setAccessibleName(QStringLiteral("Ingredients"));
    grid.show();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* t = table->tableInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Ingredients"));
    EXPECT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->columnCount(), 4);
    EXPECT_EQ(t->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("$ 1,234.50"));
    EXPECT_EQ(t->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Camphor"));
    EXPECT_TRUE(t->cellAt(1, 3)->state().checked);
    const QAccessible::Id kept = QAccessible::uniqueId(t->cellAt(1, 0));

    // The children are counted as the view counts them in its notices: the
    // corner, the column headers, then each row's header and cells.
    EXPECT_EQ(table->childCount(), 3 * 5);
    EXPECT_EQ(table->child(0)->role(), QAccessible::Pane);
    EXPECT_EQ(table->child(3)->text(QAccessible::Name), QStringLiteral("Cost"));
    EXPECT_EQ(table->child(10)->role(), QAccessible::RowHeader);
    EXPECT_EQ(table->child(11)->text(QAccessible::Name), QStringLiteral("Camphor"));
    EXPECT_EQ(table->indexOfChild(t->cellAt(1, 0)), 11);
    grid.selectRow(1);
    EXPECT_TRUE(t->cellAt(1, 2)->state().selected);
    EXPECT_EQ(t->selectedRows(), QList<int>({1}));

    const QStringList titles = {"Name", "Qty", "Cost", "QS"};
    const std::vector<std::vector<QVariantList>> shown = {
        {{QStringLiteral("Menthol"), 1.5, qint64(0), false}},  // fewer rows
        {},                                                    // none at all
    };
    for (const auto& rows : shown) {
        SCOPED_TRACE(rows.size());
        grid.bind(rows, std::vector<qint64>(rows.size(), 1));
        EXPECT_EQ(t->rowCount(), int(rows.size()));
        const QAccessibleInterface* before = QAccessible::accessibleInterface(kept);
        EXPECT_TRUE(!before || !before->isValid());
        // A reader still counting the two rows it saw.
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 4; ++c) {
                QAccessibleInterface* cell = t->cellAt(r, c);
                ASSERT_NE(cell, nullptr);
                ASSERT_NE(cell->tableCellInterface(), nullptr);
                EXPECT_EQ(cell->tableCellInterface()->rowExtent(), 1);
                EXPECT_EQ(cell->isValid(), r < int(rows.size()));
                // The column headers, found through a cell of the first row.
                const QList<QAccessibleInterface*> head = cell->tableCellInterface()->columnHeaderCells();
                ASSERT_EQ(head.size(), 1);
                EXPECT_EQ(head[0]->text(QAccessible::Name), titles[c]);
                EXPECT_EQ(head[0]->role(), QAccessible::ColumnHeader);
            }
        }
    }
    EXPECT_TRUE(warnings.said().isEmpty()) << warnings.said().join(QLatin1Char('\n')).toStdString();
}

// What is typed into a number or money cell is read in the user's locale;
// what is not a number there (an emptied cell neither), is below 0 or has
// more decimals than money keeps, is told and not stored.
TEST_F(Grid, TypedNumbersAreReadInTheUsersLocaleAndWhatIsNoNumberIsTold)
{
    struct Case {
        const char* locale;
        const char* column;
        const char* typed;
        const char* stored;  // the edit handed on; null: refused
        NumberProblem problem;
    };
    const Case cases[] = {
        {"en_US", "fch_Qty", "2.5", "2.5", NumberProblem::None},
        {"en_US", "fch_Qty", "2,5", nullptr, NumberProblem::NotANumber},
        {"en_US", "fch_Qty", "1,234.5", "1234.5", NumberProblem::None},
        {"en_US", "fch_Qty", "", nullptr, NumberProblem::Empty},
        {"en_US", "fch_Qty", "0", "0", NumberProblem::None},
        {"en_US", "fch_Qty", "-3", nullptr, NumberProblem::Negative},
        {"en_US", "chm_Cost", "1,5", nullptr, NumberProblem::NotANumber},
        {"en_US", "chm_Cost", "$ 1.5", nullptr, NumberProblem::NotANumber},
        {"en_US", "chm_Cost", "1,234.56789", nullptr, NumberProblem::TooPrecise},
        {"en_US", "chm_Cost", "0.00005", nullptr, NumberProblem::TooPrecise},
        {"en_US", "chm_Cost", "1,234.5678", "12345678", NumberProblem::None},
        {"en_US", "chm_Cost", "12.345600", "123456", NumberProblem::None},
        {"en_US", "chm_Cost", " ", nullptr, NumberProblem::Empty},
        {"en_US", "chm_Cost", "-1", nullptr, NumberProblem::Negative},
        {"de_DE", "fch_Qty", "2,5", "2.5", NumberProblem::None},
        {"de_DE", "fch_Qty", "2.5", nullptr, NumberProblem::NotANumber},
        {"de_DE", "fch_Qty", "1.234,5", "1234.5", NumberProblem::None},
        {"de_DE", "chm_Cost", "1,25", "12500", NumberProblem::None},
        {"de_DE", "chm_Cost", "1.5", nullptr, NumberProblem::NotANumber},
    };
    GridModel& m = *grid.gridModel();
    m.setColumns({{QStringLiteral("fch_Qty"), QStringLiteral("Qty"), GridColumn::Kind::Number, 3, true},
                  {QStringLiteral("chm_Cost"), QStringLiteral("Cost"), GridColumn::Kind::Money, 2, true}});
    QStringList refused;
    m.onRefused = [&](const QString& title, const QString& typed, NumberProblem problem) {
        refused << QStringLiteral("%1 %2 %3").arg(title, typed).arg(int(problem));
    };
    grid.setAllowUpdate(true);
    grid.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ' ' + c.column + " \"" + c.typed + '"');
        vlm::test::DefaultLocale locale{QLocale(QLatin1String(c.locale))};
        grid.bind({{1.5, qint64(15000)}}, {7});
        edits.clear();
        refused.clear();
        const QModelIndex cell = m.index(0, m.column(QLatin1String(c.column)));
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // The cell is edited as the locale writes it.
        EXPECT_EQ(editor->text(), QLocale().toString(1.5));
        editor->setText(QString::fromUtf8(c.typed));
        grid.commitPending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the editor goes
        if (c.stored) {
            EXPECT_EQ(edits,
                      QStringList{QStringLiteral("7 %1 %2").arg(QLatin1String(c.column), QLatin1String(c.stored))});
            EXPECT_EQ(refused, QStringList());
        } else {
            EXPECT_EQ(edits, QStringList());
            EXPECT_EQ(refused, QStringList{QStringLiteral("%1 %2 %3")
                                               .arg(m.headerData(cell.column(), Qt::Horizontal).toString(),
                                                    QString::fromUtf8(c.typed))
                                               .arg(int(c.problem))});
            EXPECT_EQ(m.value(0, QLatin1String(c.column)),
                      c.column == std::string("fch_Qty") ? QVariant(1.5) : QVariant(qint64(15000)));
        }
    }
    // A value set in code that is below 0 is refused as well.
    refused.clear();
    EXPECT_FALSE(m.setData(m.index(0, 0), -2.0));
    EXPECT_EQ(refused.size(), 1);
}

TEST(GridColumns, TheHeaderAndTheRowsComeFromTheSameEntries)
{
    const GridColumns<Line> list = lineColumns(false);
    const std::vector<GridColumn> header = list.columns([](const QString& english) { return '[' + english + ']'; });
    QStringList names;
    QStringList titles;
    for (const GridColumn& c : header) {
        names << c.name;
        titles << c.title;
    }
    EXPECT_EQ(names, QStringList({"id", "name", "qty", "cost", "qs"}));
    // Titles are translated, but the one written as it is.
    EXPECT_EQ(titles, QStringList({"ID", "[Name]", "[Qty]", "[Cost]", "[QS]"}));
    EXPECT_EQ(header[2].kind, GridColumn::Kind::Number);
    EXPECT_EQ(header[2].decimals, 3);
    EXPECT_TRUE(header[2].editable);
    EXPECT_FALSE(header[3].editable);
    // A row holds each entry's value in the same order, money as its count.
    EXPECT_EQ(list.row(kLines[0]),
              QVariantList({qint64(40001), QStringLiteral("Menthol"), 1.5, qint64(12345000), false}));

    RecordGrid grid;
    vlm::test::ModelCheck modelCheck{grid.gridModel()};
    GridModel& m = *grid.gridModel();
    m.setColumns(list.columns(asWritten));
    m.setCurrency(QStringLiteral("$"));
    EXPECT_EQ(list.bind(grid, kLines), std::vector<qint64>({40001, 40002}));
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.key(1), 40002);
    EXPECT_EQ(m.value(1, QStringLiteral("name")), QVariant(QStringLiteral("Camphor")));
    EXPECT_EQ(m.display(1, m.column(QStringLiteral("cost"))), QStringLiteral("$ -0.50"));
    EXPECT_EQ(m.data(m.index(1, m.column(QStringLiteral("qs"))), Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

TEST(GridColumns, AColumnAddedToTheListShowsItsValueUnderItsHeading)
{
    // What the grid shows under each heading in the first row.
    const auto shown = [](const GridColumns<Line>& list) {
        RecordGrid grid;
        vlm::test::ModelCheck modelCheck{grid.gridModel()};
        GridModel& m = *grid.gridModel();
        m.setColumns(list.columns(asWritten));
        m.setCurrency(QStringLiteral("$"));
        list.bind(grid, kLines);
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c) {
            const QVariant check = m.data(m.index(0, c), Qt::CheckStateRole);
            cells << m.headerData(c, Qt::Horizontal).toString() + '='
                         + (check.isValid() ? QString::number(check.toInt()) : m.display(0, c));
        }
        return cells;
    };
    EXPECT_EQ(shown(lineColumns(false)),
              QStringList({"ID=40001", "Name=Menthol", "Qty=1.500", "Cost=$ 1,234.50", "QS=0"}));
    EXPECT_EQ(shown(lineColumns(true)),
              QStringList({"ID=40001", "Name=Menthol", "Lot=L-7", "Qty=1.500", "Cost=$ 1,234.50", "QS=0"}));
}
