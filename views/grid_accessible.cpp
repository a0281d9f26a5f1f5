/*
 * Gives RecordGrid an accessible table for screen readers. GridAccessible, created by factory for
 * widgets whose class is RecordGrid, numbers its children row by row over the model plus one
 * header row and one header column, with the corner at 0. child() makes GridCell interfaces on
 * demand, registers them with QAccessible and caches their ids by number, replacing a cached one
 * whose position no longer matches. Cells hold a persistent model index, so they follow their row
 * and turn invalid when it is removed. Model changes and destruction delete every cached child,
 * and one shared Gone cell answers any position outside the table.
 */
#include "grid_accessible.h"

#include "record_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWidget>

#include <algorithm>

namespace vlm::app {

// One child of the table: the corner, a column or row header, or a cell.  A
// cell follows its row through changes of the model and reads as gone once
// the row is.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // Gone stands for a position outside the table; only the shared m_gone cell has it.
    enum class Kind { Corner, ColumnHeader, RowHeader, Cell, Gone };

    GridCell(RecordGrid* grid, Kind kind, int row, int column)
        : m_grid(grid), m_kind(kind), m_row(row), m_column(column)
    {
        // Only cells keep a persistent index; headers and the corner keep plain numbers checked
        // against the model's counts.
        if (kind == Kind::Cell)
            m_index = grid->model()->index(row, column);
    }

    Kind kind() const { return m_kind; }
    // A cell's row and column come from its persistent index, so after a row is inserted above it,
    // row() returns the new, higher number.
    int row() const { return m_kind == Kind::Cell ? m_index.row() : m_row; }
    int column() const { return m_kind == Kind::Cell ? m_index.column() : m_column; }
    // The column a position the table does not have was asked for.
    void setAsked(int column) { m_column = column; }

    // QAccessibleInterface
    bool isValid() const override
    {
        if (!m_grid)
            return false;
        switch (m_kind) {
        case Kind::Corner: return true;
        // Headers turn invalid once the model shrinks below their number.
        case Kind::ColumnHeader: return m_column >= 0 && m_column < m_grid->model()->columnCount();
        case Kind::RowHeader: return m_row >= 0 && m_row < m_grid->model()->rowCount();
        case Kind::Cell: return m_index.isValid();
        case Kind::Gone: return false;
        }
        return false;
    }
    QObject* object() const override { return nullptr; }
    // Null while the grid has no top-level window or that window has no native handle yet.
    QWindow* window() const override { return m_grid && m_grid->window() ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The parent is whatever interface QAccessible has for the grid, normally the
        // GridAccessible made by factory.
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Only the name carries text; every other text kind, and any invalid child, reads empty.
        if (t != QAccessible::Name || !isValid())
            return {};
        switch (m_kind) {
        case Kind::ColumnHeader: return m_grid->model()->headerData(m_column, Qt::Horizontal).toString();
        case Kind::RowHeader: return m_grid->model()->headerData(m_row, Qt::Vertical).toString();
        case Kind::Cell: return m_index.data(Qt::DisplayRole).toString();
        case Kind::Corner:
        case Kind::Gone: break;
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // A part of a grid that is not shown keeps its rectangle (its state
        // says it is not showing): a screen reader's bridge offers a position
        // only for what had a rectangle when it first met it.
        if (!isValid())
            return {};
        QRect r;
        QWidget* on = m_grid->viewport();
        switch (m_kind) {
        // Each rectangle is in the coordinates of the viewport it is drawn on and is mapped to the
        // screen at the end.
        case Kind::Cell: r = m_grid->visualRect(m_index); break;
        case Kind::ColumnHeader: {
            QHeaderView* header = m_grid->horizontalHeader();
            on = header->viewport();
            // A header never laid out yet (its grid was never shown) takes
            // the size it asks for.
            r = QRect(header->sectionViewportPosition(m_column), 0,
                      std::max(header->sectionSize(m_column), header->sectionSizeHint(m_column)),
                      std::max(on->height(), header->sizeHint().height()));
            break;
        }
        case Kind::RowHeader: {
            QHeaderView* header = m_grid->verticalHeader();
            on = header->viewport();
            r = QRect(0, header->sectionViewportPosition(m_row), std::max(on->width(), header->sizeHint().width()),
                      std::max(header->sectionSize(m_row), header->sectionSizeHint(m_row)));
            break;
        }
        case Kind::Corner:
        case Kind::Gone: return {};
        }
        return QRect(on->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        switch (m_kind) {
        case Kind::Corner: return QAccessible::Pane;
        case Kind::ColumnHeader: return QAccessible::ColumnHeader;
        case Kind::RowHeader: return QAccessible::RowHeader;
        case Kind::Cell:
        case Kind::Gone: break;
        }
        // A Gone child still reports the Cell role so a reader treats it as a cell.
        return QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A hidden grid or header marks its children invisible and offscreen but rect() still
        // returns their rectangles.
        if (!showing()) {
            s.invisible = true;
            s.offscreen = true;
        }
        if (m_kind != Kind::Cell)
            return s;
        const QRect visible = m_grid->viewport()->rect();
        // A cell scrolled out of the viewport is invisible even while its grid is shown.
        if (!visible.intersects(m_grid->visualRect(m_index)))
            s.invisible = true;
        const Qt::ItemFlags flags = m_index.flags();
        if (flags & Qt::ItemIsSelectable) {
            s.selectable = true;
            s.focusable = true;
        }
        if (m_grid->selectionModel()->isSelected(m_index))
            s.selected = true;
        // Focused only when it is the current cell and the grid has keyboard focus.
        if (m_grid->currentIndex() == QModelIndex(m_index) && m_grid->hasFocus())
            s.focused = true;
        const QVariant check = m_index.data(Qt::CheckStateRole);
        if (check.isValid()) {
            s.checkable = true;
            // Checkable only when the model gives a CheckStateRole value.
            s.checked = check.toInt() == Qt::Checked;
        }
        if (flags & Qt::ItemIsEditable)
            s.editable = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Gone exposes the cell interface too, so a reader asking cellAt for a position past the
        // table still gets its column header.
        if (t == QAccessible::TableCellInterface && (m_kind == Kind::Cell || m_kind == Kind::Gone))
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        return m_kind == Kind::Cell && isValid() && m_grid->selectionModel()->isSelected(m_index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QAccessibleInterface* table = this->table();
        auto* grid = dynamic_cast<GridAccessible*>(table);
        const int c = column();
        if (!grid || c < 0 || c >= grid->columnCount())
            return {};
        // The header of this column: with 3 columns, column 2's header is child 0 * 4 + 2 + 1 = 3;
        // for the Gone cell the column is the one setAsked recorded.
        return {grid->child(grid->logicalIndex(-1, c))};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        QAccessibleInterface* table = this->table();
        auto* grid = dynamic_cast<GridAccessible*>(table);
        const int r = row();
        // Only real cells have a row header.
        if (!grid || m_kind != Kind::Cell || r < 0 || r >= grid->rowCount())
            return {};
        return {grid->child(grid->logicalIndex(r, -1))};
    }
    int columnIndex() const override { return m_kind == Kind::Gone ? -1 : column(); }
    int rowIndex() const override { return m_kind == Kind::Gone ? -1 : row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Whether the part of the grid this child is drawn on is on the screen:
    // a grid on a view or page that is not shown, or a header the grid does
    // not show, shows none of its children.
    bool showing() const
    {
        switch (m_kind) {
        case Kind::ColumnHeader: return m_grid->horizontalHeader()->isVisible();
        case Kind::RowHeader: return m_grid->verticalHeader()->isVisible();
        case Kind::Corner:
        case Kind::Cell:
        case Kind::Gone: break;
        }
        // The corner and the cells are shown exactly when the grid is.
        return m_grid->isVisible();
    }

    // Becomes null once the grid is destroyed, which makes every child invalid.
    QPointer<RecordGrid> m_grid;
    Kind m_kind;
    int m_row;
    int m_column;
    QPersistentModelIndex m_index;
};

// --- GridAccessible ---

GridAccessible::GridAccessible(RecordGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Table),
      m_gone(std::make_unique<GridCell>(grid, GridCell::Kind::Gone, -1, -1))
{
}

GridAccessible::~GridAccessible()
{
    // Deletes the registered children so none outlive this table interface.
    forgetChildren();
}

QAccessibleInterface* GridAccessible::factory(const QString& className, QObject* object)
{
    // Matches only the exact class name RecordGrid.
    if (className == QLatin1String(RecordGrid::staticMetaObject.className()) && object && object->isWidgetType())
        return new GridAccessible(static_cast<RecordGrid*>(object));
    return nullptr;
}

RecordGrid* GridAccessible::grid() const
{
    return static_cast<RecordGrid*>(widget());
}

void GridAccessible::forgetChildren() const
{
    // Deleting through QAccessible also removes the id from its registry.
    for (QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
    m_children.clear();
}

int GridAccessible::columnCount() const
{
    return grid()->model()->columnCount();
}

int GridAccessible::rowCount() const
{
    return grid()->model()->rowCount();
}

// With the view's corner, header row and header column: the view names its
// cells by these numbers in its focus and selection notices.
int GridAccessible::logicalIndex(int row, int column) const
{
    // With 3 columns, cell (0, 0) is 1 * 4 + 0 + 1 = 5, column 2's header is 0 * 4 + 2 + 1 = 3,
    // row 1's header is 2 * 4 - 1 + 1 = 8, and the corner (-1, -1) is 0.
    return (row + 1) * (columnCount() + 1) + column + 1;
}

int GridAccessible::childCount() const
{
    // The extra row and column hold the headers and corner: 2 rows by 3 columns give 3 * 4 = 12
    // children.
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface* GridAccessible::child(int index) const
{
    const int columns = columnCount() + 1;
    if (index < 0 || index >= childCount())
        return nullptr;
    // The inverse of logicalIndex: with 4 columns per row, index 5 gives row 0, column 0 and index
    // 3 gives row -1, column 2.
    const int row = index / columns - 1;
    const int column = index % columns - 1;
    if (const auto known = m_children.constFind(index); known != m_children.constEnd()) {
        auto* cell = static_cast<GridCell*>(QAccessible::accessibleInterface(known.value()));
        // A cell stands for the position it was made for only while its row
        // is still there; otherwise it is gone and a new one is made.
        if (cell && cell->isValid() && cell->row() == row && cell->column() == column)
            return cell;
        QAccessible::deleteAccessibleInterface(known.value());
        m_children.remove(index);
    }
    GridCell::Kind kind = GridCell::Kind::Cell;
    if (row < 0 && column < 0)
        kind = GridCell::Kind::Corner;
    else if (row < 0)
        kind = GridCell::Kind::ColumnHeader;
    else if (column < 0)
        kind = GridCell::Kind::RowHeader;
    auto* cell = new GridCell(grid(), kind, row, column);
    // QAccessible keeps the registered interface; only its id is cached, and it is freed with
    // deleteAccessibleInterface.
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(cell);
    m_children.insert(index, id);
    return cell;
}

int GridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->parent() != this)
        return -1;
    const auto* cell = static_cast<const GridCell*>(child);
    if (cell->kind() == GridCell::Kind::Gone || !cell->isValid())
        return -1;
    return cell->kind() == GridCell::Kind::Corner ? 0 : logicalIndex(cell->row(), cell->column());
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const
{
    if (!grid()->isVisible())
        return nullptr;  // a grid that is not shown has nothing at any point
    // The point is global and is mapped into the viewport, so only cells are found, never headers.
    const QModelIndex index = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? child(logicalIndex(index.row(), index.column())) : nullptr;
}

QAccessibleInterface* GridAccessible::focusChild() const
{
    const QModelIndex current = grid()->currentIndex();
    // Without focus or a current cell the widget's own focus child answers.
    if (grid()->hasFocus() && current.isValid())
        return child(logicalIndex(current.row(), current.column()));
    return QAccessibleWidget::focusChild();
}

void* GridAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* GridAccessible::cellAt(int row, int column) const
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
        return child(logicalIndex(row, column));
    // A reader still counting what the grid showed before, or reading the
    // column headers of a grid without rows (it asks a cell of the first
    // row for them).
    m_gone->setAsked(column);
    return m_gone.get();
}

int GridAccessible::selectedCellCount() const
{
    // Counts cells, not rows: one selected row of 3 columns counts 3.
    return int(grid()->selectionModel()->selectedIndexes().size());
}

QList<QAccessibleInterface*> GridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& index : grid()->selectionModel()->selectedIndexes())
        cells << child(logicalIndex(index.row(), index.column()));
    return cells;
}

QString GridAccessible::columnDescription(int column) const
{
    return grid()->model()->headerData(column, Qt::Horizontal).toString();
}

QString GridAccessible::rowDescription(int row) const
{
    return grid()->model()->headerData(row, Qt::Vertical).toString();
}

int GridAccessible::selectedColumnCount() const
{
    return int(grid()->selectionModel()->selectedColumns().size());
}

int GridAccessible::selectedRowCount() const
{
    return int(grid()->selectionModel()->selectedRows().size());
}

QList<int> GridAccessible::selectedColumns() const
{
    QList<int> columns;
    for (const QModelIndex& index : grid()->selectionModel()->selectedColumns())
        columns << index.column();
    return columns;
}

QList<int> GridAccessible::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : grid()->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

bool GridAccessible::isColumnSelected(int column) const
{
    return grid()->selectionModel()->isColumnSelected(column);
}

bool GridAccessible::isRowSelected(int row) const
{
    return grid()->selectionModel()->isRowSelected(row);
}

// The grid selects whole rows, one at a time.
bool GridAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    grid()->selectRow(row);
    return true;
}

bool GridAccessible::selectColumn(int)
{
    // Selecting columns and unselecting are not offered and always report false.
    return false;
}

bool GridAccessible::unselectRow(int)
{
    return false;
}

bool GridAccessible::unselectColumn(int)
{
    return false;
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // Any change of the model drops every cached child, so the next child() call makes fresh ones
    // for the new positions.
    forgetChildren();
}

}  // namespace vlm::app
