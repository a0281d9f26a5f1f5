#pragma once

#include "app_context.h"

#include <QDialog>

#include <pugixml.hpp>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vlm::app {

class frmMain;

// The log-initials dialog of a finished mix: it settles the formula the log
// is written for (the one the panel mixed, or one typed by name when the
// mix carries no key), shows the lot, takes the initials of the compounder
// and of the verifier, and acknowledges the end of the mix on the panel.
//
// The dialog closes on OK with both initials and a formula to log, or on
// Cancel (also Escape and the close box), after which nothing is logged.
// Enter moves on from box to box (name, initials, verifier, OK) and presses
// the button that has the focus.  The panel's OK is pressed once, by
// acknowledge, after the dialog closed and the log was written.
class frmInitials : public QDialog, public InitialsDialog {
    Q_OBJECT
public:
    frmInitials(AppContext& ctx, frmMain* main, QWidget* parent = nullptr);
    ~frmInitials() override;

    // InitialsDialog
    void setFormula(const pugi::xml_document& logFormula) override;
    void setLog_Lot(const QString& lot) override;
    void showModal() override;
    std::shared_ptr<clsFormula> getFormula() override;
    QString initials() const override;
    QString verified() const override;
    void acknowledge() override;

    void cmdOK_Click();
    void cmdCancel_Click();
    bool cancelled() const { return m_cancelled; }
    // How often the panel's OK was pressed.
    int panelPresses() const { return m_presses; }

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
    void makeFormula();
    void takeDocumentMix(clsFormula& formula);
    void report(const char* operation, const std::exception& e) const;

    AppContext& m_ctx;
    frmMain* m_main;
    pugi::xml_document m_doc;
    std::shared_ptr<clsFormula> m_formula;
    bool m_cancelled = false;
    int m_presses = 0;
};

}  // namespace vlm::app
