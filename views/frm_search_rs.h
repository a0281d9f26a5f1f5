#pragma once

#include "cls_search.h"

#include <QDialog>

class QPushButton;
class QTableView;

namespace vlm::app {

class SearchListModel;

// The modal pick list: the rows of a search in a table, key column hidden,
// read as the list is scrolled (SearchListModel);
// OK (or a double-click) takes the selected row, Cancel, Escape or the close
// box take none.  The shell's ShellDialogs::newSearchDialog makes one per
// list shown.
class frmSearchRS : public QDialog, public SearchDialog {
    Q_OBJECT
public:
    explicit frmSearchRS(AppContext& ctx, QWidget* parent = nullptr);

    void setRows(const QList<SearchColumn>& columns, SearchRowSource& rows, const QString& currencySymbol) override;
    void place(qint32 left, qint32 top) override;
    void setCaption(const QString& caption) override { setWindowTitle(caption); }
    void showModal() override { exec(); }

    bool Succeed() const override { return m_succeed; }
    // The key of the row taken with OK; empty otherwise.
    QVariant ID() const override { return m_id; }

    // Pixels of one character unit (120 twips).
    int charWidth() const;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& m_ctx;
    QTableView* m_list;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    SearchListModel* m_model;
    bool m_succeed = false;
    QVariant m_id;
};

}  // namespace vlm::app
