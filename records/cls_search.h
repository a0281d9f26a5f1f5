#pragma once

#include <QDialog>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vlm::app {

class AppContext;

// How the pick list shows one column of a search query, from the type its
// table declares for it (schema.sql).
struct SearchColumn {
    enum class Kind { Text, Double, Boolean, Money, Date, Other };

    QString name;
    Kind kind = Kind::Other;
    int definedSize = 0;  // n of VARCHAR(n) / CHAR(n)

    static SearchColumn fromDeclaredType(const QString& name, const QString& declared);
    // Width in characters: text of size 20 or more half its size, 5 to 19 its
    // size, below 5 five; a double 10; a Boolean the length of its name.  -1
    // where the list's own width stays (money, dates, integers, long text).
    int widthChars() const;
};

using SearchRows = std::vector<QList<QVariant>>;

// The modal pick list: the rows of a search in a table, key column hidden;
// OK (or a double-click) takes the selected row, Cancel, Escape or the close
// box take none.
class frmSearchRS : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchRS(AppContext& ctx, QWidget* parent = nullptr);

    void setRows(const QList<SearchColumn>& columns, const SearchRows& rows, const QString& currencySymbol);

    bool Succeed() const { return m_succeed; }
    // The key of the row taken with OK; empty otherwise.
    QVariant ID() const { return m_id; }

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
    QStandardItemModel* m_model;
    bool m_succeed = false;
    QVariant m_id;
};

// The program-wide pick list (gSearch): every search of the record classes
// ends here.
class clsSearch {
public:
    explicit clsSearch(AppContext& ctx);

    // `rs` is a freshly run SELECT whose first column is the record key.  No
    // row: the message "No Records" and 0.  One row: its key, no dialog.  More:
    // the modal pick list, and the key of the row taken with OK, 0 when none
    // was.  left and top place the dialog (in twips; 0 centres it).  Unless
    // `rs` is forward-only it is left on the chosen row (after its last row
    // when none was chosen).
    qint64 searchList(QSqlQuery& rs, qint32 left = 0, qint32 top = 0);
    // The same, with the list's column headers given: headers[i] names column
    // i (the query's column name where the list is shorter or the header is
    // empty).  The record
    // classes pass their translated captions this way, so that no caption
    // ever becomes part of a statement.
    qint64 searchList(QSqlQuery& rs, const QStringList& headers, qint32 left = 0, qint32 top = 0);

    // Always empty; callers use the result of searchList.
    QVariant ID() const { return {}; }
    // Whether the last dialog shown was closed with OK.
    bool Succeed() const { return m_succeed; }
    void setFormCaption(const QString& caption) { m_caption = caption; }
    QString FormCaption() const { return m_caption; }

    // One edge of the dialog in twips: `position` when it is positive and the
    // dialog fits on the screen from there, otherwise centred.
    static qint32 dialogEdge(qint32 position, qint32 extent, qint32 screenExtent);

private:
    AppContext& m_ctx;
    QString m_caption = QStringLiteral("Search Records");
    bool m_succeed = false;
};

} // namespace vlm::app
