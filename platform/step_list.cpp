/*
 * Implements the up-down whose typed text waits for the end of an edit, and the step list whose
 * rows are moved by dragging. UpDown sends every way an edit ends (Enter, focus loss, hiding,
 * stepping, endEdit) through ending(), which judges the typed text with takes() before the spin
 * box handles it and emits refused() or typedIn() last. StepList starts a drag that carries only
 * an empty kRowFormat payload. Its drop only emits dropped() with the position, and moveRow(),
 * called by whoever hears that, rebuilds the dragged row at its new place.
 */
#include "step_list.h"

#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

#include <stdexcept>
#include <utility>

namespace vlm {

// --- UpDown ---

UpDown::UpDown(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setValue(value);
    setSingleStep(1);
    // valueChanged is not emitted on every keystroke, only when the spin box interprets the text.
    setKeyboardTracking(false);
    // The value is shown by the label beside it.
    lineEdit()->setVisible(false);
    // With the line edit hidden, only the arrows are left, so the width is fixed to theirs.
    setFixedWidth(18);
    // textEdited comes from user typing only, not from the spin box setting its own text, so
    // m_edited marks real typing.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
}

bool UpDown::takes(const QString& text) const
{
    // Nine digits at most (999999999) keeps toInt() within int, and empty text is refused.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        // Only ASCII digits pass: "-5" stops at '-', "1.5" at '.', "12a" at 'a'.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // Leading zeros are allowed: with a range of 1 to 99, "007" is taken as 7 and "0100" is
    // refused as 100.
    const int value = text.toInt();
    return value >= minimum() && value <= maximum();
}

QValidator::State UpDown::validate(QString& input, int& /*pos*/) const
{
    // Never Invalid: the spin box would drop the keystroke, so that "1.5"
    // became 15.  What is not taken waits for the end of the edit.
    return takes(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

int UpDown::valueFromText(const QString& text) const
{
    return text.toInt();
}

void UpDown::fixup(QString& /*input*/) const
{
    // Nothing typed is mended into a value: it is taken or refused.
}

template <class End>
bool UpDown::ending(End end)
{
    // The text is read before end() runs, because the spin box's own handling may put the kept
    // value back into the line edit.
    const QString typed = lineEdit()->text();
    const bool taken = takes(typed);
    // The flag is cleared here, so a later end with no new typing (a focus loss after Enter) emits
    // no typedIn().
    const bool edited = std::exchange(m_edited, false);
    end();
    // The last thing done: whoever hears it may show a box.
    if (!taken)
        emit refused(typed);
    else if (edited)
        emit typedIn(value());
    return taken;
}

bool UpDown::endEdit()
{
    return ending([this] { interpretText(); });
}

void UpDown::stepBy(int steps)
{
    // A text that is not taken is not stepped from either.
    ending([&] { QSpinBox::stepBy(steps); });
}

void UpDown::keyPressEvent(QKeyEvent* event)
{
    // Only Return and Enter end an edit here; the arrow and page keys reach stepBy() through
    // QSpinBox, which ends it there.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ending([&] { QSpinBox::keyPressEvent(event); });
    else
        QSpinBox::keyPressEvent(event);
}

void UpDown::focusOutEvent(QFocusEvent* event)
{
    ending([&] { QSpinBox::focusOutEvent(event); });
}

void UpDown::hideEvent(QHideEvent* event)
{
    ending([&] { QSpinBox::hideEvent(event); });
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
    // Item views receive drops on their viewport, so it must accept them as well as the widget.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Four columns, one for each text of a MixStep, in the order steps() and appendStep() use.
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
    // clear() removes every row first, so the list then holds exactly `steps`.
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
    // Rows A, B, C, with A dropped on C: the copy goes in at index 2, giving A, B, A', C, and
    // deleting A leaves B, A', C.
    QStringList texts;
    for (int column = 0; column < 4; ++column)
        texts << dragged->text(column);
    auto* moved = new QTreeWidgetItem(texts);
    if (target)
        insertTopLevelItem(indexOfTopLevelItem(target), moved);
    else
        addTopLevelItem(moved);
    // The copy is made current before the original is deleted, so the selection does not fall on a
    // neighbouring row.
    setCurrentItem(moved);
    delete dragged;
}

void StepList::startDrag(Qt::DropActions /*supportedActions*/)
{
    // Emitted before exec(), whose own event loop runs until the drop or cancel.
    emit dragStarted();
    // The drop moves the row itself (dropped); the drag only carries it.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kRowFormat), QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // This copy keeps the held object alive until exec() returns, even if m_held is replaced
    // during the drag.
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
    // The drop reports IgnoreAction, so the drag does not end as a move; the row is moved only
    // through dropped() and moveRow().
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    emit dropped(event->position().toPoint());
}

}  // namespace vlm
