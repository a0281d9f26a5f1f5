#pragma once

#include "search_row_source.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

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
    // How a column of each kind is shown, before it has a name: text of a
    // defined size (VARCHAR(n), CHAR(n)), or another kind.
    static SearchColumn text(int definedSize) { return {QString(), Kind::Text, definedSize}; }
    static SearchColumn of(Kind kind) { return {QString(), kind, 0}; }
    // Width in characters: text of size 20 or more half its size, 5 to 19 its
    // size, below 5 five; a double 10; a Boolean the length of its name.  -1
    // where the list's own width stays (money, dates, integers, long text).
    int widthChars() const;
    // A value of this column as the list shows it: a double in the currency
    // format, a flag as Yes or No, money as its plain amount, a date in the
    // short local form (empty for no date), anything else as its text.
    QString display(const QVariant& value, const QString& currencySymbol) const;
};

// A search of one table as the pick list runs it: first the keys of the rows
// found, in the list's order, then, as the list is scrolled, the columns of a
// page of them by their keys.  Each statement is finished before the list
// waits for the user, so that another program may write meanwhile.  Table,
// expressions and order come from the code; the values of the condition are
// bound.
struct PickSearch {
    QString table;
    // The SELECT expression of each column, the key's first, and how the list
    // shows it (named with its caption).
    QStringList selects;
    QList<SearchColumn> columns;
    // The condition (with its values) and " ORDER BY ...", which ends with
    // the key so that rows listed as one keep the order of their keys.
    QString where;
    QVariantList values;
    QString order;
    // No "No Records" notice when nothing is found.
    bool quietWhenEmpty = false;
};

// The pick list's window (frmSearchRS) as clsSearch uses it: a new one for
// every list shown.  The shell's dialogs make it (ShellDialogs::
// newSearchDialog); the real one is in views/frm_search_rs.h, tests answer a
// fake.
class SearchDialog {
public:
    virtual ~SearchDialog() = default;
    // The rows to choose from; column 0 holds the key and is not shown.  The
    // window takes the rows from `rows` as it shows them (a page at a time);
    // `rows` stays valid until the window has been shown.  Taking rows runs
    // no statement that stays open.
    virtual void setRows(const QList<SearchColumn>& columns, SearchRowSource& rows, const QString& currencySymbol) = 0;
    // Places the window's top-left corner (twips on the screen); an edge
    // that is 0, negative or would push the window off the screen is centred
    // (clsSearch::dialogEdge).
    virtual void place(qint32 left, qint32 top) = 0;
    virtual void setCaption(const QString& caption) = 0;
    // Shows the list modally; returns when OK took a row or the list was
    // cancelled or closed.
    virtual void showModal() = 0;
    // Whether OK took a row, and that row's key (column 0); false and empty
    // otherwise.
    virtual bool Succeed() const = 0;
    virtual QVariant ID() const = 0;
};

// The program-wide pick list (gSearch): every search of the record classes
// ends here.
class clsSearch {
public:
    explicit clsSearch(AppContext& ctx);

    // `rs` is a freshly run SELECT whose first column is the record key.  No
    // row: the message "No Records" and 0.  One row: its key, no dialog.  More:
    // the modal pick list, and the key of the row taken with OK, 0 when none
    // was.  left and top place the dialog (in twips; 0 centres it).  Every
    // row of `rs` is read before the list waits for the user, so that the
    // statement holds no lock meanwhile; the record classes' searches, which
    // may find most of a large table, go through the PickSearch form below.
    // Unless `rs` is forward-only it is left on the chosen row; when none was
    // chosen it is left on no row.
    qint64 searchList(QSqlQuery& rs, qint32 left = 0, qint32 top = 0);
    // The same, with the list's column headers given: headers[i] names column
    // i (the query's column name where the list is shorter or the header is
    // empty).  The record classes pass their translated captions this way, so
    // that no caption ever becomes part of a statement.
    qint64 searchList(QSqlQuery& rs, const QStringList& headers, qint32 left = 0, qint32 top = 0);
    // The same for a search of one table (PickSearch): the keys are read
    // first, the rows of the list a page at a time as it is scrolled, each by
    // a statement finished before the list waits.  A list of the rows of
    // 100,000 logs so holds their keys and the rows scrolled past, and no
    // lock.  The caller reads the row of the key returned itself.
    qint64 searchList(const PickSearch& search, qint32 left = 0, qint32 top = 0);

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
    void tellNoRecords();
    // The modal list of `rows`; the key of the row taken, 0 when none was.
    qint64 showList(const QList<SearchColumn>& columns, SearchRowSource& rows, qint32 left, qint32 top);

    AppContext& m_ctx;
    QString m_caption = QStringLiteral("Search Records");
    bool m_succeed = false;
};

}  // namespace vlm::app
