#include "step_list.h"

#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

#include <stdexcept>

namespace vlm {

// --- UpDown ---

UpDown::UpDown(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setValue(value);
    setSingleStep(1);
    setKeyboardTracking(false);
    // The value is shown by the label beside it.
    lineEdit()->setVisible(false);
    setFixedWidth(18);
}

// --- StepList ---

const char* const StepList::kRowFormat = "application/x-vlm-step-row";

StepList::StepList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setColumnCount(4);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

std::vector<MixStep> StepList::steps() const
{
    std::vector<MixStep> out;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = topLevelItem(i);
        out.push_back({row->text(0), row->text(1), row->text(2), row->text(3)});
    }
    return out;
}

void StepList::appendStep(const MixStep& step)
{
    addTopLevelItem(new QTreeWidgetItem({step.LiftRPM, step.MixRPM, step.MixTime, step.Cycles}));
}

void StepList::setSteps(const std::vector<MixStep>& steps)
{
    clear();
    for (const MixStep& step : steps)
        appendStep(step);
}

void StepList::moveRow(QTreeWidgetItem* dragged, const QPoint& pos)
{
    if (!dragged || indexOfTopLevelItem(dragged) < 0)
        throw std::logic_error("No step is being dragged");
    QTreeWidgetItem* target = itemAt(pos);
    if (target == dragged)
        return;
    QStringList texts;
    for (int column = 0; column < 4; ++column)
        texts << dragged->text(column);
    auto* moved = new QTreeWidgetItem(texts);
    if (target)
        insertTopLevelItem(indexOfTopLevelItem(target), moved);
    else
        addTopLevelItem(moved);
    setCurrentItem(moved);
    delete dragged;
}

void StepList::startDrag(Qt::DropActions /*supportedActions*/)
{
    emit dragStarted();
    // The drop moves the row itself (dropped); the drag only carries it.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kRowFormat), QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const std::shared_ptr<const void> held = m_held;
    drag->exec(Qt::MoveAction);
}

void StepList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kRowFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StepList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kRowFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StepList::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(kRowFormat))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    emit dropped(event->position().toPoint());
}

}  // namespace vlm
