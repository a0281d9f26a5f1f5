#pragma once

#include "initials_dialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vlm::app {

class AppContext;

// The log-initials dialog of a finished mix: it shows the formula the mix is
// logged as (or takes the name of one, looked up when Enter is pressed in
// its box), shows the lot and takes the initials of the compounder and of
// the verifier.
//
// The dialog closes on OK with both initials and a formula to log, or on
// Cancel (also Escape and the close box), after which nothing is logged:
// Cancel first asks "This mix will not be logged.", and No keeps the dialog
// open with what was typed.
// Enter moves on from box to box (name, initials, verifier, OK) and presses
// the button that has the focus.
class frmInitials : public QDialog, public InitialsDialog {
    Q_OBJECT
public:
    explicit frmInitials(AppContext& ctx, QWidget* parent = nullptr);
    ~frmInitials() override;

    // InitialsDialog
    void showFormula(const QString& name) override;
    void askFormula(const QString& hint, Chooser choose) override;
    void setLog_Lot(const QString& lot) override;
    bool showModal() override;
    QString initials() const override;
    QString verified() const override;

    void cmdOK_Click();
    void cmdCancel_Click();
    bool cancelled() const { return m_cancelled; }

    QLineEdit* txtfrm_Name;
    QLabel* lbllog_Lot;
    QLabel* lbllog_Initials;
    QLineEdit* txtInitials;
    QLabel* lbllog_Verified;
    QLineEdit* txtVerified;
    QPushButton* cmdCancel;
    QPushButton* cmdOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void translateForm();
    void setNameEditable(bool editable);
    void txtfrm_Name_Enter();

    AppContext& m_ctx;
    Chooser m_choose;
    // A formula to log is shown or was chosen by name.
    bool m_chosen = false;
    bool m_cancelled = false;
};

}  // namespace vlm::app
