#pragma once

// The label dialog: how many labels to print and on which of the 30
// positions of a 3 x 10 label sheet the first one goes.  Clicking a
// position button ends the dialog with that start position; Escape and the
// close box end it without one (Row and Column 0).  The count box takes
// every keystroke; whole numbers from 1 to 32767 are printed as typed: while
// the box holds anything else (nothing, 0, a number above that, "1.5", "-3")
// the position buttons cannot be clicked, so no count is silently replaced,
// and the line under the box (and the box's tooltip) says which counts it
// takes until the count is good again.

#include "label_dialog.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vlm::app {
class AppContext;
}

namespace vlm::reports {

class frmSelPrint : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLabels = 32767;

    explicit frmSelPrint(app::AppContext& ctx, QWidget* parent = nullptr);

    qint16 NumLabels() const { return m_numLabels; }
    qint16 Row() const { return m_row; }
    qint16 Column() const { return m_column; }

    // The position button with that caption, 1 to 30 (across, then down).
    QPushButton* cmdPosition(int index) const { return m_positions.at(std::size_t(index - 1)); }
    void cmdPosition_Click(int index);

    QLabel* lblNum;
    QLineEdit* txtLabels;
    // Why the positions cannot be clicked; hidden while the count is good.
    QLabel* lblCountRange;
    QLabel* lblStart;

protected:
    void showEvent(QShowEvent* event) override;
    // Escape and the close box: no start position.
    void reject() override;

private:
    void translateForm();
    void txtLabels_Change();

    app::AppContext& m_ctx;
    std::array<QPushButton*, kLabelColumns * kLabelRows> m_positions{};
    qint16 m_numLabels = 1;
    qint16 m_row = 0;
    qint16 m_column = 0;
};

// The program's label dialog: a new frmSelPrint for every question, owned
// by the question alone (no parent that could take it away while it is
// open).
class SelPrintDialog : public LabelDialog {
public:
    explicit SelPrintDialog(app::AppContext& ctx) : m_ctx(ctx) {}
    LabelPosition askLabelPosition() override;

private:
    app::AppContext& m_ctx;
};

}  // namespace vlm::reports
