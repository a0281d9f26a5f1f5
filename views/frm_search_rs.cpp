/*
 * Shows the modal pick list for a search and reports which row the user took. setRows fills
 * SearchListModel with the columns and rows, hides column 0 and sizes the other columns in
 * character units. place positions the dialog on its screen, working in twips through
 * clsSearch::dialogEdge. OK, or a double-click in the list, stores column 0's ValueRole of the
 * selected row as the ID and accepts; Cancel clears the success flag and rejects, so a caller
 * reads Succeed and ID after showModal returns.
 */
#include "frm_search_rs.h"

#include "app_context.h"
#include "search_list_model.h"
#include "twips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace vlm::app {

namespace {

// Layout of the dialog, in twips.
constexpr int kClientWidth = 11865;
constexpr int kClientHeight = 5325;
constexpr int kButtonHeight = 495;
constexpr int kButtonWidth = 1215;
// One character unit of column width: a column asking for 10 characters gets 1200 twips, converted
// to pixels for this widget's screen.
constexpr int kTwipsPerChar = 120;

}  // namespace

frmSearchRS::frmSearchRS(AppContext& ctx, QWidget* parent)
    : QDialog(parent),
      m_ctx(ctx),
      m_list(new QTableView(this)),
      m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      m_model(new SearchListModel(this))
{
    setObjectName(QStringLiteral("frmSearchRS"));
    setWindowTitle(QStringLiteral("Select"));
    m_list->setObjectName(QStringLiteral("TDBList1"));
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));

    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    // Double-clicks land on the viewport, not on the table view itself, so the filter watches the
    // viewport.
    m_list->viewport()->installEventFilter(this);

    for (QPushButton* button : {m_cancel, m_ok})
        button->setFixedSize(twipsToPixels(kButtonWidth, Qt::Horizontal, this),
                             twipsToPixels(kButtonHeight, Qt::Vertical, this));
    // Enter presses OK; Cancel is kept from becoming the default when it has focus, so Enter never
    // cancels by accident.
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &frmSearchRS::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmSearchRS::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(twipsToPixels(kClientWidth, Qt::Horizontal, this), twipsToPixels(kClientHeight, Qt::Vertical, this));

    // The captions in the user's language.
    m_ok->setText(m_ctx.T(QStringLiteral("OK")));
    m_cancel->setText(m_ctx.T(QStringLiteral("Cancel")));
    // Translates the title set above, so the translated "Select" is shown until setCaption
    // replaces it.
    setWindowTitle(m_ctx.T(windowTitle()));
}

void frmSearchRS::setRows(const QList<SearchColumn>& columns, SearchRowSource& rows, const QString& currencySymbol)
{
    m_model->reset(columns, rows, currencySymbol);
    // Column 0 holds the key that cmdOK_Click reads, so it stays in the model but is not shown;
    // with no columns there is nothing to hide.
    if (!columns.isEmpty())
        m_list->setColumnHidden(0, true);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int chars = columns[i].widthChars();
        // A negative width leaves the view's own width for that column; 10 characters become 10 *
        // charWidth() pixels.
        if (chars >= 0)
            m_list->setColumnWidth(int(i), chars * charWidth());
    }
    // Starts with no row selected, so OK needs a row the user picked.
    m_list->clearSelection();
}

void frmSearchRS::place(qint32 left, qint32 top)
{
    // Without a screen a 1024 x 768 rectangle stands in for its geometry.
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    const auto toTwips = [this](int pixels, Qt::Orientation o) { return pixelsToTwips(pixels, o, this); };
    // Both edges are computed in twips from the requested edge, the dialog's size and the screen's
    // size, then turned back into pixels and offset from the screen's origin.
    const qint32 x =
        clsSearch::dialogEdge(left, toTwips(width(), Qt::Horizontal), toTwips(screen.width(), Qt::Horizontal));
    const qint32 y =
        clsSearch::dialogEdge(top, toTwips(height(), Qt::Vertical), toTwips(screen.height(), Qt::Vertical));
    move(screen.x() + twipsToPixels(x, Qt::Horizontal, this), screen.y() + twipsToPixels(y, Qt::Vertical, this));
}

int frmSearchRS::charWidth() const
{
    return twipsToPixels(kTwipsPerChar, Qt::Horizontal, this);
}

void frmSearchRS::cmdOK_Click()
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    // With nothing selected the user is told and the dialog stays open; m_succeed and m_id keep
    // their values.
    if (selected.isEmpty()) {
        m_ctx.message(QStringLiteral("Select a row before clicking OK"), MsgButtons::OK, MsgIcon::Information,
                      m_ctx.productName);
        return;
    }
    m_succeed = true;
    // The key is read from hidden column 0 of the selected row, whichever cell was clicked.
    m_id = m_model->index(selected.first().row(), 0).data(SearchListModel::ValueRole);
    accept();
}

void frmSearchRS::cmdCancel_Click()
{
    m_succeed = false;
    reject();
}

bool frmSearchRS::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on a row takes it; anywhere in the list it does what OK does.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double-click on a row selects it first; one on empty space keeps the old selection,
        // and with none cmdOK_Click tells the user.
        const QModelIndex row = m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (row.isValid())
            m_list->selectRow(row.row());
        cmdOK_Click();
        // The event is consumed so the table view does not handle the double-click as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vlm::app
