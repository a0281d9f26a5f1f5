#pragma once

// The widgets that the program's step editor and the mixer panel's share:
// the up-down that steps a value shown by a label beside it, and the list of
// mix steps whose rows are dragged to a new place.

#include "custom_mix.h"

#include <QSpinBox>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace vlm {

// An up-down: its arrows, the arrow and page keys and the wheel step it; the
// label beside it shows what the value means.  What is typed while it has
// the focus is kept as typed, every keystroke, and taken when the edit ends
// (Enter, leaving it, hiding it, stepping it, endEdit) if it is a whole
// number in digits within the range.  Anything else ("1.5", "-5", "12a", an
// emptied box, a number above the maximum) is refused: the value stays,
// the box shows it again and refused() tells what was typed.  So typing is
// never turned into another number.  A number typed and taken is told by
// typedIn() also when it is the value already (a label shown beside it may
// then differ).
class UpDown : public QSpinBox {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, int value, QWidget* parent = nullptr);

    // Whether the up-down takes `text` as its value.
    bool takes(const QString& text) const;
    // Ends the edit as leaving the up-down does: a text typed is taken or
    // refused (refused()).  False when it was refused.
    bool endEdit();

signals:
    // An edit ended on `typed`, which was not taken; the value was kept.
    void refused(const QString& typed);
    // An edit ended on a number typed that was taken: the value now.
    void typedIn(int value);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Runs `end`, the spin box's own end of an edit, and tells a typed text
    // it did not take.
    template <class End>
    bool ending(End end);

    bool m_edited = false;  // typed into since the last end of an edit
};

// The step list: a row per step with the four texts of its Mix element.
// Rows are dragged within the list to a new place; the list starts the drags
// and tells where a row was dropped (its editor moves the row, moveRow).
class StepList : public QTreeWidget {
    Q_OBJECT
public:
    explicit StepList(QWidget* parent = nullptr);
    static const char* const kRowFormat;
    // Kept while a drag runs (the drag lets events run; the editor may go).
    void holdWhileDragging(std::shared_ptr<const void> held) { m_held = std::move(held); }

    std::vector<MixStep> steps() const;
    void appendStep(const MixStep& step);
    void setSteps(const std::vector<MixStep>& steps);
    // Moves `dragged` to just before the row at `pos` (viewport coordinates),
    // or to the end when no row is there; the moved row becomes the current
    // one.  A drop on the dragged row itself changes nothing.  Throws
    // std::logic_error, changing nothing, when `dragged` is not a row here.
    void moveRow(QTreeWidgetItem* dragged, const QPoint& pos);

signals:
    void dragStarted();
    void dropped(const QPoint& pos);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::shared_ptr<const void> m_held;
};

}  // namespace vlm
