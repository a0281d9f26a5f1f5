#pragma once

#include "command_bus.h"
#include "formula_maker.h"
#include "hosted_view.h"

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vlm::app {

class AppContext;
class RecordGrid;
class ViewHost;
class clsFormula;

// The Current Formula view: the formula about to be made, read-only, and the
// make road: open the formula again, ask the quantity, scale a copy, build
// the Formula document and hand it to the mixer panel, and show the
// worksheet when asked.  A search typed while this view listens makes the
// formula found at once; the Formulas and Patients views hand their formula
// over with makeFormula(formula).
//
// The view keeps the scaled copy it last handed to the panel (madeFormula)
// until it hands over another one: the log of that mix records the copy,
// whatever happens to the stored formula in the meantime.  A make that hands
// nothing over (cancelled or refused) shows that copy again while the panel
// holds it; once its mix has ended, the formula found stays, unscaled.
class frmCurrFormula : public QWidget, public HostedView, public CommandListener, public FormulaMaker {
    Q_OBJECT
public:
    frmCurrFormula(AppContext& ctx, ViewHost& host, QWidget* parent = nullptr);
    ~frmCurrFormula() override;

    // The current formula; setting it only stores it (no refresh, no make).
    std::shared_ptr<clsFormula> Formula() const { return m_formula; }
    void setFormula(std::shared_ptr<clsFormula> formula) { m_formula = std::move(formula); }

    void Form_Load();
    void makeFormula();
    // Makes the formula found the current one (an empty formula when none
    // matched or the pick was cancelled).  False when the search could not
    // be run (the database held by another program): that is told, and the
    // current formula stays.
    bool searchFormula(const QString& strSearch);

    // FormulaMaker
    void makeFormula(const std::shared_ptr<clsFormula>& formula) override;
    std::shared_ptr<const clsFormula> madeFormula(qint64 FormulaID, qint16 quantity) const override;
    void mixEnded() override { m_panelHoldsMade = false; }

    // HostedView
    QWidget* window() override { return this; }
    bool Listener() const override { return m_listener; }
    void setListener(bool on) override;
    qint16 closeForm() override { return 0; }
    // CommandListener
    void m_frmMain_btnClick(const QString& strKey, const QString& strSearch) override;

    QGroupBox* fraFormula;
    QLineEdit* txtfrm_Name;
    QLineEdit* txtfrm_Type;
    QLineEdit* txtfrm_JarSize;
    QPlainTextEdit* txtfrm_Instructions;
    RecordGrid* grdIngredients;

private:
    // A caption for `buddy` in the frame, translated from `text` by
    // translateForm.
    QLabel* caption(const char* name, const char* text, QWidget* buddy);
    void refreshForm();
    // The make of the current formula: the quantity asked, the scaled copy
    // handed to the panel; false when nothing was handed over.
    bool handToPanel();
    void translateForm();
    void setMenuOptions();
    // The worksheet of the current formula at its make quantity, previewed
    // or exported: after a make, of the copy handed to the panel; otherwise
    // of the formula as stored.
    void printFormula(bool bExport);
    void report(const char* operation, const std::exception& e) const;

    AppContext& m_ctx;
    ViewHost& m_host;
    std::shared_ptr<clsFormula> m_formula;
    std::shared_ptr<clsFormula> m_made;
    // The panel holds m_made: from its hand-over until its mix has ended.
    bool m_panelHoldsMade = false;
    // Every caption with its English text.
    std::vector<std::pair<QLabel*, const char*>> m_captions;
    bool m_listener = false;
};

}  // namespace vlm::app
