#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vlm::app {

class AppContext;

// The quantity dialog: how much of a formula to make (a whole number from 1
// to 1000) and whether to print the worksheet.  OK hands back the number in
// the box; Cancel, Escape and the close box give 0, which every caller reads
// as cancelled.  The preset is shown whole (an empty box for none, 0 or a
// fraction).  The box takes whatever is typed; OK on anything but a whole
// number from 1 to 1000 (an emptied box, "1.5", "-5", "0", "40000", "12a")
// tells the range and keeps the dialog open, so no typing is ever made as
// another quantity or taken as a cancel.
// A line above the box names the formula asked for (name and strength), so
// a search that opens the dialog at once shows what it found.
class frmMake : public QDialog {
    Q_OBJECT
public:
    explicit frmMake(AppContext& ctx, QWidget* parent = nullptr);

    static constexpr int kMaxQuantity = 1000;
    // The most digits a preset is shown with: every quantity a formula can
    // be stored for.
    static constexpr int kPresetDigits = 5;

    double MakeQty() const { return m_qty; }
    void setMakeQty(double value);
    bool printWorksheet() const { return m_print; }
    void setPrintWorksheet(bool on);
    // The formula the quantity is asked for, as the line above the box shows
    // it: its name, then its strength when it has one.
    void setFormula(const QString& name, const QString& strength);

    QLabel* lblFormula;
    QLabel* lblQty;
    QLineEdit* txtQTY;
    QCheckBox* chkPrint;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // A quantity as the callers scale with it: rounded to a whole number,
    // halves to the even neighbour.
    static qint16 toQuantity(double value);

    void OKButton_Click();
    void CancelButton_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void translateForm();

    AppContext& m_ctx;
    double m_qty = 0;
    bool m_print = false;
};

}  // namespace vlm::app
