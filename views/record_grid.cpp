/*
 * Shows database rows in an editable table. GridModel holds the column definitions, one
 * QVariantList per row and one key per row; it formats cells by column kind, and each edit passes
 * through setData, which parses numbers, asks onEdit to accept the change and reports a refused
 * number through onRefused. RecordGrid is the QTableView over that model: its delegate edits
 * numbers as plain text, its columns are refitted to the viewport until the user resizes one, and
 * any open editor is committed before the rows are replaced or editing is turned off.
 */
#include "record_grid.h"

#include "grid_accessible.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vlm::app {

// --- GridModel ---

void GridModel::setColumns(std::vector<GridColumn> columns)
{
    // Rows are indexed by column position, so rows and keys laid out for the old columns are
    // dropped together with them.
    beginResetModel();
    m_columns = std::move(columns);
    m_rows.clear();
    m_keys.clear();
    endResetModel();
}

int GridModel::column(const QString& name) const
{
    // Linear search; with duplicate names the first one wins, and -1 means no column of that name.
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].name == name)
            return int(c);
    }
    return -1;
}

void GridModel::setRows(std::vector<QVariantList> rows, std::vector<qint64> keys)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_keys = std::move(keys);
    // Keys are padded with 0 or truncated to the row count, so key(row) stays aligned with the
    // rows: 3 rows with one key give keys {k, 0, 0}.
    m_keys.resize(m_rows.size(), 0);
    endResetModel();
}

qint64 GridModel::key(int row) const
{
    // 0 for any row out of range, including the -1 that selectedRow gives when nothing is
    // selected.
    return row >= 0 && row < int(m_keys.size()) ? m_keys[size_t(row)] : 0;
}

QVariant GridModel::value(int row, const QString& name) const
{
    const int c = column(name);
    if (row < 0 || row >= int(m_rows.size()) || c < 0)
        return {};
    // QVariantList::value gives an invalid QVariant when a row is shorter than the column list.
    return m_rows[size_t(row)].value(c);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString GridModel::display(int row, int column) const
{
    // No range check here: callers must pass a valid row and column, as data does after its own
    // check.
    const QVariant v = m_rows[size_t(row)].value(column);
    const GridColumn& c = m_columns[size_t(column)];
    const QLocale locale;
    switch (c.kind) {
    case GridColumn::Kind::Number: {
        QLocale number = locale;
        // Grouping is left out unless the column asks for it: 1234.5 with 2 decimals shows as
        // "1,234.50" grouped and "1234.50" otherwise in an English locale.
        if (!c.grouped)
            number.setNumberOptions(number.numberOptions() | QLocale::OmitGroupSeparator);
        return number.toString(v.toDouble(), 'f', c.decimals);
    }
    // Money is stored as its raw integer and formatted with the model's currency only for display.
    case GridColumn::Kind::Money: return Money::fromRaw(v.toLongLong()).format(m_currency, locale);
    case GridColumn::Kind::Date: {
        const QDateTime when = v.toDateTime();
        return isNoDate(when) ? QString() : locale.toString(when.date(), QLocale::ShortFormat);
    }
    // Flag cells show no text; their value is drawn through CheckStateRole.
    case GridColumn::Kind::Flag: return {};
    case GridColumn::Kind::Text: break;
    }
    return v.toString();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= int(m_columns.size()))
        return {};
    const GridColumn& c = m_columns[size_t(index.column())];
    const QVariant v = m_rows[size_t(index.row())].value(index.column());
    switch (role) {
    case Qt::DisplayRole: return display(index.row(), index.column());
    case Qt::EditRole:
        // The editor receives the amount as a double rather than the raw integer, which the
        // delegate then turns into text.
        if (c.kind == GridColumn::Kind::Money)
            return Money::fromRaw(v.toLongLong()).toDouble();
        return v;
    case Qt::CheckStateRole:
        if (c.kind == GridColumn::Kind::Flag)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (c.kind == GridColumn::Kind::Number || c.kind == GridColumn::Kind::Money)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_columns.size()))
        return m_columns[size_t(section)].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& c = m_columns[size_t(index.column())];
    // A cell is editable only while updates are allowed and its column is editable; flag columns
    // become checkable instead of text-edited.
    if (m_allowUpdate && c.editable)
        f |= c.kind == GridColumn::Kind::Flag ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags means nothing is written while updates are off or the column is
    // read-only.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn& c = m_columns[size_t(index.column())];
    QVariant stored = value;
    // A checkbox change is stored as a bool; any other role except EditRole is refused, and edited
    // text or flag values pass through unchanged.
    if (role == Qt::CheckStateRole && c.kind == GridColumn::Kind::Flag)
        stored = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    else if (c.kind == GridColumn::Kind::Money || c.kind == GridColumn::Kind::Number) {
        const std::optional<QVariant> number = readNumber(c, value);
        if (!number)
            return false;
        stored = *number;
    }
    // onEdit sees the row key, column name and new value before the model changes; returning false
    // vetoes the edit and leaves the row as it was.
    if (onEdit && !onEdit(key(index.row()), c.name, stored))
        return false;
    m_rows[size_t(index.row())][index.column()] = stored;
    emit dataChanged(index, index);
    return true;
}

std::optional<QVariant> GridModel::readNumber(const GridColumn& c, const QVariant& value) const
{
    const bool money = c.kind == GridColumn::Kind::Money;
    QString typed;
    NumberProblem problem = NumberProblem::None;
    Money amount;
    double quantity = 0;
    // Text comes from the delegate's line edit; any other type, such as a double, is checked here
    // for being finite and not negative.
    if (value.metaType().id() == QMetaType::QString) {
        typed = value.toString();
        // An emptied cell is refused: nothing typed is no number, not 0.
        problem = money ? readAmount(typed, &amount) : readQuantity(typed, &quantity);
    } else {
        quantity = value.toDouble();
        // typed is only the text quoted to onRefused when the value is refused.
        typed = editableNumber(quantity);
        if (!std::isfinite(quantity))
            problem = NumberProblem::OutOfRange;
        else if (quantity < 0)
            problem = NumberProblem::Negative;
        else if (money)
            amount = Money::fromDouble(quantity);
    }
    if (problem != NumberProblem::None) {
        if (onRefused)
            onRefused(c.title, typed, problem);
        return std::nullopt;
    }
    // Money goes back as its raw integer, to match how money cells are stored; quantities go back
    // as double.
    return money ? QVariant(amount.raw()) : QVariant(quantity);
}

// --- RecordGrid ---

namespace {

// Number and money cells are edited as text in the user's locale, holding
// every decimal of the value (a quantity of 0.125 must not become 0.13 by
// being edited); the model reads what was typed and refuses what is no
// number, telling why.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!isNumber(index))
            return QStyledItemDelegate::createEditor(parent, option, index);
        // Number and money cells get a frameless right-aligned line edit, so the text is parsed by
        // the model rather than by a spin box.
        auto* box = new QLineEdit(parent);
        box->setFrame(false);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QLineEdit*>(editor); box && isNumber(index))
            box->setText(editableNumber(index.data(Qt::EditRole).toDouble()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* box = qobject_cast<QLineEdit*>(editor);
        // A cell left as the editor showed it keeps its value as stored
        // (a cell without one stays without): nothing is written.
        if (box && box->text() == givenText(index))
            return;
        if (box && isNumber(index))
            model->setData(index, box->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // The text a box editor starts with.
    static QString givenText(const QModelIndex& index)
    {
        const QVariant value = index.data(Qt::EditRole);
        return isNumber(index) ? editableNumber(value.toDouble()) : value.toString();
    }
    static bool isNumber(const QModelIndex& index)
    {
        const auto* model = qobject_cast<const GridModel*>(index.model());
        if (!model)
            return false;
        // The column index is assumed to lie within the model's columns.
        const GridColumn::Kind kind = model->columns()[size_t(index.column())].kind;
        return kind == GridColumn::Kind::Number || kind == GridColumn::Kind::Money;
    }
};

}  // namespace

RecordGrid::RecordGrid(QWidget* parent) : QTableView(parent), m_model(new GridModel(this))
{
    // Screen readers read the grid as a table that stays consistent while
    // its rows are replaced (grid_accessible.h).
    QAccessible::installFactory(&GridAccessible::factory);
    // The model is created with this view as its parent and so lives exactly as long as the grid.
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are one text line plus 6 pixels high.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // Only resizes that happen outside refit mark the widths as the user's, after which automatic
    // fitting stops until fitColumns.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting)
            m_userWidths = true;
    });
    // New rows bring new content widths, so every reset refits the columns.
    connect(m_model, &QAbstractItemModel::modelReset, this, &RecordGrid::refit);
}

bool RecordGrid::viewportEvent(QEvent* event)
{
    // The base class handles the event first, so refit sees the viewport's new width.
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        refit();
    return handled;
}

void RecordGrid::fitColumns()
{
    // Clears the user's widths so that automatic fitting resumes.
    m_userWidths = false;
    refit();
}

void RecordGrid::refit()
{
    QHeaderView* header = horizontalHeader();
    const int room = viewport()->width();
    // Nothing is fitted for a zero-width viewport, during a refit already running, or when there
    // are no columns.
    if (m_userWidths || m_fitting || room <= 0 || header->count() == 0)
        return;
    const auto isText = [this](int c) {
        return c < int(m_model->columns().size()) && m_model->columns()[size_t(c)].kind == GridColumn::Kind::Text;
    };
    // What each column would take to show its title and the rows in view.
    std::vector<int> wanted;
    std::vector<int> sections;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        sections.push_back(c);
        // Each visible column wants the largest of its header hint, its content hint and the
        // minimum width, plus one average character of padding.
        wanted.push_back(std::max({header->sectionSizeHint(c), sizeHintForColumn(c), header->minimumSectionSize()})
                         + fontMetrics().averageCharWidth());
    }
    if (sections.empty())
        return;
    const int total = std::accumulate(wanted.begin(), wanted.end(), 0);
    std::vector<int> widths(wanted.size());
    if (total <= room) {
        // Room to spare goes to the text columns (names, notes), by their
        // share of what they show; amounts, dates and flags keep their width.
        int texts = 0;
        for (size_t i = 0; i < sections.size(); ++i) {
            if (isText(sections[i]))
                texts += wanted[i];
        }
        // Spare room is shared out in proportion to each column's want: room 500 with text wants
        // 100 and 200 and a number want 50 gives total 350, texts 300, so the texts get 150 and
        // 300 and the number keeps 50; with no text columns every column shares the spare in
        // proportion to the total.
        for (size_t i = 0; i < wanted.size(); ++i) {
            widths[i] = wanted[i];
            if (texts == 0 || isText(sections[i]))
                widths[i] += int(qint64(room - total) * wanted[i] / (texts == 0 ? total : texts));
        }
    } else {
        // Too little room: the widest columns give up room first, down to a
        // common width, so narrow ones (amounts, dates) stay whole.
        std::vector<int> sorted = wanted;
        std::sort(sorted.begin(), sorted.end());
        int cap = sorted.back();
        int left = room;
        // The cap is the share left for the columns still unpaid: wants {50, 200, 300} in room 400
        // pay 50, then 200 × 2 ≥ 350 gives cap 175, so widths become 50, 175, 175.
        for (size_t i = 0; i < sorted.size(); ++i) {
            const int others = int(sorted.size() - i);
            if (sorted[i] * others >= left) {
                cap = left / others;
                break;
            }
            left -= sorted[i];
        }
        for (size_t i = 0; i < wanted.size(); ++i)
            widths[i] = std::max(std::min(wanted[i], cap), header->minimumSectionSize());
    }
    // The last column takes what rounding left over.
    const int others = std::accumulate(widths.begin(), widths.end() - 1, 0);
    // Integer division can leave a few pixels over; the last visible column takes them, but never
    // drops below the minimum width.
    widths.back() = std::max(room - others, header->minimumSectionSize());
    // Set around the resizes so that the sectionResized handler does not take them for the user's.
    m_fitting = true;
    for (size_t i = 0; i < sections.size(); ++i)
        header->resizeSection(sections[i], widths[i]);
    m_fitting = false;
}

void RecordGrid::setAllowUpdate(bool on)
{
    // The open editor is committed before updates are turned off, since setData refuses every
    // write once the flags lose editability.
    if (!on)
        commitPending();
    m_model->setAllowUpdate(on);
    // Repaints the cells so that the new editability is drawn.
    viewport()->update();
}

void RecordGrid::bind(std::vector<QVariantList> rows, std::vector<qint64> keys)
{
    // A pending edit is written to the old rows, under their keys, before they are replaced;
    // without this it would be lost or land on a new row.
    commitPending();
    m_model->setRows(std::move(rows), std::move(keys));
}

void RecordGrid::commitPending()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // Open editors are the visible widgets parented directly to the viewport.
    for (QWidget* editor : viewport()->findChildren<QWidget*>()) {
        if (editor->parentWidget() == viewport() && editor->isVisible()) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void RecordGrid::discardPending()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    for (QWidget* editor : viewport()->findChildren<QWidget*>()) {
        // Closes the editors without committing them, so the model keeps its values.
        if (editor->parentWidget() == viewport() && editor->isVisible())
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

int RecordGrid::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // The selection holds at most one row, so the first selected row is taken, or -1 when nothing
    // is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

qint64 RecordGrid::selectedKey() const
{
    return m_model->key(selectedRow());
}

}  // namespace vlm::app
