#pragma once

#include "cls_search.h"

#include <QAbstractTableModel>

namespace vlm::app {

// The pick list's rows: taken from the search a page at a time as the list
// is scrolled towards its end, and shown in the column's own form only when a
// cell is drawn.  A search that matches most of a large table so shows its
// first rows at once and holds no more than the rows scrolled past.
class SearchListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows taken at a time.
    static constexpr qsizetype kPage = 256;
    // The role that gives a cell's value as stored (the key in column 0).
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit SearchListModel(QObject* parent = nullptr);

    // Shows a new search: its columns, where its rows come from (it must
    // outlive this model's use of it, or the next reset) and the symbol of
    // double columns.  The first page is taken at once.
    void reset(const QList<SearchColumn>& columns, SearchRowSource& rows, const QString& currencySymbol);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QList<SearchColumn> m_columns;
    SearchRowSource* m_source = nullptr;
    QString m_symbol;
    SearchRows m_rows;
};

}  // namespace vlm::app
