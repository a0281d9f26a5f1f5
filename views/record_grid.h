#pragma once

// The grid of the record views (ingredient lines, the snapshot of a log,
// prescriptions): rows of named columns shown in a table, each column with a
// title, a number format and whether the user may edit it; AllowUpdate turns
// editing on and off for the whole grid (what a view's lock sets).
// An edit goes to the view through `onEdit`, which writes it through the
// record class; the cell keeps the value only when that succeeded.
//
// The columns share the grid's width by what they show: narrow columns keep
// their width, wide ones give up room first, so the grid does not scroll
// sideways unless it is too narrow for every column's minimum.  Widths the
// user drags stay until fitColumns() is asked again.  Screen readers read it
// through GridAccessible (grid_accessible.h).

#include "db_values.h"
#include "typed_number.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <optional>
#include <vector>

namespace vlm::app {

struct GridColumn {
    enum class Kind { Text, Number, Money, Date, Flag };
    QString name;
    QString title;
    Kind kind = Kind::Text;
    int decimals = 2;       // Number: the digits after the point ("#0.000" is 3)
    bool editable = false;  // when the grid allows updates
    bool grouped = true;    // Number: with the locale's thousands separators ("#0.000" has none)
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    // Column index of a name; -1 when there is none.
    int column(const QString& name) const;
    // Rows of values in column order (money as Money::raw(), dates as
    // QDateTime, flags as bool) with the key of each row.
    void setRows(std::vector<QVariantList> rows, std::vector<qint64> keys);
    qint64 key(int row) const;
    QVariant value(int row, const QString& column) const;
    void setCurrency(const QString& symbol) { m_currency = symbol; }
    void setAllowUpdate(bool on) { m_allowUpdate = on; }
    bool allowUpdate() const { return m_allowUpdate; }

    // Writes an edit (row key, column name, new value); true when stored.
    std::function<bool(qint64 key, const QString& column, const QVariant& value)> onEdit;
    // Tells why a number was not taken (the column's title, what was typed,
    // what is wrong with it).  Numbers and money come as typed text (read as
    // typed_number.h reads them; nothing typed is refused) or as a double;
    // neither may be below 0.
    std::function<void(const QString& title, const QString& typed, NumberProblem problem)> onRefused;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The text a cell shows.
    QString display(int row, int column) const;

private:
    // The value to store for a number or money cell; nothing when refused.
    std::optional<QVariant> readNumber(const GridColumn& c, const QVariant& value) const;

    std::vector<GridColumn> m_columns;
    std::vector<QVariantList> m_rows;
    std::vector<qint64> m_keys;
    QString m_currency;
    bool m_allowUpdate = false;
};

class RecordGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool AllowUpdate READ allowUpdate WRITE setAllowUpdate)
public:
    explicit RecordGrid(QWidget* parent = nullptr);

    GridModel* gridModel() const { return m_model; }
    bool allowUpdate() const { return m_model->allowUpdate(); }
    void setAllowUpdate(bool on);

    // Binds new rows; the selection and the current cell start again.
    void bind(std::vector<QVariantList> rows, std::vector<qint64> keys);
    // Ends an edit in progress, handing its value on (or dropping it when the
    // view refuses it).
    void commitPending();
    // Ends an edit in progress without handing its value on.
    void discardPending();
    // The row the user selected (not merely the current cell); -1 when none.
    int selectedRow() const;
    // The key of the selected row; 0 when none.
    qint64 selectedKey() const;
    // Shares the width among the columns again, also after the user dragged
    // one (a new record shown).
    void fitColumns();

protected:
    bool viewportEvent(QEvent* event) override;

private:
    // Shares the width unless the user set the widths.
    void refit();

    GridModel* m_model;
    bool m_fitting = false;
    bool m_userWidths = false;
};

}  // namespace vlm::app
