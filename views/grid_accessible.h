#pragma once

// What a screen reader reads of a RecordGrid: a table whose children are laid
// out as Qt lays out a table view's (the corner, the column headers, then
// each row as its row header and its cells), so the view's focus and
// selection notices name the right cells.
//
// The rows of a grid are replaced whenever its record is shown again, while
// a reader may still count the rows it saw before.  The table stays
// consistent for it: a cell asked for at a position the table no longer has
// is an empty cell that is not there (never none, which the accessibility
// bridge would follow into a crash), a cell kept from before the change
// reads as gone, and the column headers can be read also while the grid has
// no rows.
//
// A grid that is not on the screen (its view or its page is not the one
// shown) shows none of its children: they read as invisible and off screen
// and have no position, as the grid itself does.

#include <QAccessibleWidget>

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

#include <memory>

namespace vlm::app {

class RecordGrid;
class GridCell;

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(RecordGrid* grid);

    // Makes this interface for every RecordGrid (QAccessible::installFactory).
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    // QAccessibleInterface
    QAccessible::Role role() const override { return QAccessible::Table; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The child index of a cell, as the view's notices count it.
    int logicalIndex(int row, int column) const;

protected:
    ~GridAccessible() override;

private:
    RecordGrid* grid() const;
    // Forgets the children made so far (the rows were replaced).
    void forgetChildren() const;

    // Children made so far, by child index; they belong to Qt's registry.
    mutable QHash<int, QAccessible::Id> m_children;
    // The answer for a position the table does not have.
    std::unique_ptr<GridCell> m_gone;
};

}  // namespace vlm::app
