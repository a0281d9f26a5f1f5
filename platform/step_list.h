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

// An up-down: arrows only; the label beside it shows what the value means.
class UpDown : public QSpinBox {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, int value, QWidget* parent = nullptr);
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
