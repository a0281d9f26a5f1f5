#pragma once

// Types into a record grid's cell as the user does: F2 on the cell, the text
// over what the editor shows, and Enter when `enter` (otherwise the cell is
// left being edited).  The grid's window is active.

#include "record_grid.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace vlm::test {

inline void typeIntoCell(app::RecordGrid& grid, const QModelIndex& cell, const QString& text, bool enter)
{
    grid.setCurrentIndex(cell);
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    if (enter) {
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // Enter ends the edit once its event is over
    }
}

}  // namespace vlm::test
