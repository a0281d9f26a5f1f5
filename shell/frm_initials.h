#pragma once

#include "initials_dialog.h"

#include <QDialog>

#include <pugixml.hpp>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vlm::reports {
class ReportServices;
}

namespace vlm::app {

class AppContext;
class FormulaMaker;
class MakeDialogs;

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
    // What the window that logs the mix hands the dialog.
    struct Setup {
        // The Current Formula view: the copy it handed to the mixer panel is
        // what was made.  Null: the stored formula is opened again.
        const FormulaMaker* current = nullptr;
        // Presses OK on the mixer panel.  Empty: there is no panel, and
        // acknowledge reports that.
        std::function<void()> pressPanelOK;
        // Where the worksheet of a formula typed by name goes when the
        // quantity dialog asks for it.  Null: no worksheet.
        reports::ReportServices* reports = nullptr;
    };

    // `dialogs` asks the quantity made of a formula typed by name; it
    // outlives the dialog, and so do the objects of `setup`.
    frmInitials(AppContext& ctx, MakeDialogs& dialogs, Setup setup, QWidget* parent = nullptr);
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
    MakeDialogs& m_dialogs;
    Setup m_setup;
    pugi::xml_document m_doc;
    std::shared_ptr<clsFormula> m_formula;
    bool m_cancelled = false;
    int m_presses = 0;
};

}  // namespace vlm::app
