/*
 * Serves search results to a view a page at a time: reset keeps a pointer to the row source and
 * takes its first page, then the view's canFetchMore and fetchMore pull further pages while the
 * source reports more. Values are formatted by their column only in data(), and ValueRole gives
 * them unformatted.
 */
#include "search_list_model.h"

namespace vlm::app {

SearchListModel::SearchListModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchListModel::reset(const QList<SearchColumn>& columns, SearchRowSource& rows, const QString& currencySymbol)
{
    beginResetModel();
    m_columns = columns;
    m_source = &rows;
    m_symbol = currencySymbol;
    // Taken inside the reset brackets, so the view sees the new columns and first page together.
    m_rows = rows.take(kPage);
    endResetModel();
}

int SearchListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SearchListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SearchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    // QList::value gives an invalid QVariant when a row holds fewer values than there are columns.
    const QVariant value = m_rows[size_t(index.row())].value(index.column());
    switch (role) {
    case Qt::DisplayRole: return m_columns[index.column()].display(value, m_symbol);
    case ValueRole: return value;
    default: return {};
    }
}

QVariant SearchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SearchListModel::canFetchMore(const QModelIndex& parent) const
{
    // Reading one row ahead is how the query tells whether it has more.
    return !parent.isValid() && m_source && m_source->hasMore();
}

void SearchListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_source)
        return;
    SearchRows page = m_source->take(kPage);
    // An empty page inserts nothing, since last would fall below first.
    if (page.empty())
        return;
    const int first = int(m_rows.size());
    // With 256 rows held and a page of 3, rows 256 to 258 are announced.
    beginInsertRows({}, first, first + int(page.size()) - 1);
    for (QList<QVariant>& row : page)
        m_rows.push_back(std::move(row));
    endInsertRows();
}

}  // namespace vlm::app
