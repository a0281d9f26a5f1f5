#pragma once

// Dragging a row of a step list with the mouse, as both step editors' tests
// do.  The offscreen platform ends every drag at once, so the drop is
// delivered to the list as the platform would deliver it.

#include "step_list.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>

namespace vlm::test {

// A drop of a dragged row at `target` (viewport coordinates).
inline void dropStepAt(StepList& list, const QPoint& target)
{
    QWidget* viewport = list.viewport();
    QMimeData mime;
    mime.setData(QString::fromLatin1(StepList::kRowFormat), QByteArray());
    QDragEnterEvent enter(target, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(target, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(target), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

// Drags row `from` onto row `to` (-1: below the last row).
inline void dragStep(StepList& list, int from, int to)
{
    QWidget* viewport = list.viewport();
    const QRect source = list.visualItemRect(list.topLevelItem(from));
    const QPoint target = to >= 0 ? list.visualItemRect(list.topLevelItem(to)).center()
                                  : QPoint(source.center().x(), viewport->height() - 4);
    QTest::mousePress(viewport, Qt::LeftButton, {}, source.center());
    QTest::mouseMove(viewport, source.center() + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseMove(viewport, source.center() + QPoint(0, 2 * QApplication::startDragDistance() + 4));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, target);
    dropStepAt(list, target);
}

}  // namespace vlm::test
