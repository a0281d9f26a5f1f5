#pragma once

#include "command_bus.h"
#include "hosted_view.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace vlm::app {

class AppContext;
class clsFormula;
class frmMain;

// The Current Formula view: the formula about to be made, read-only, and the
// make road: open the formula again, ask the quantity, scale a copy, build
// the Formula document and hand it to the mixer panel, and show the
// worksheet when asked.  A search typed while this view listens makes the
// formula found at once.
class frmCurrFormula : public QWidget, public HostedView, public CommandListener {
    Q_OBJECT
public:
    frmCurrFormula(AppContext& ctx, frmMain& main, QWidget* parent = nullptr);
    ~frmCurrFormula() override;

    // The current formula; setting it only stores it (no refresh, no make).
    std::shared_ptr<clsFormula> Formula() const { return m_formula; }
    void setFormula(std::shared_ptr<clsFormula> formula) { m_formula = std::move(formula); }

    void Form_Load();
    void makeFormula();
    void searchFormula(const QString& strSearch);
    void m_frmMain_btnClick(const QString& strKey, const QString& strSearch);

    // HostedView
    QWidget* window() override { return this; }
    bool Listener() const override { return m_listener; }
    void setListener(bool on) override;
    qint16 closeForm() override { return 0; }
    void btnClick(const QString& strKey, const QString& strSearch) override { m_frmMain_btnClick(strKey, strSearch); }

    QGroupBox* fraFormula;
    QLineEdit* txtfrm_Name;
    QLineEdit* txtfrm_Type;
    QLineEdit* txtfrm_JarSize;
    QLineEdit* txtfrm_Instructions;
    QTableWidget* grdIngredients;

private:
    void refreshForm();
    void translateForm();
    void setMenuOptions();
    void printFormula();
    void report(const char* operation, const std::exception& e) const;

    AppContext& m_ctx;
    frmMain& m_main;
    std::shared_ptr<clsFormula> m_formula;
    bool m_listener = false;
};

} // namespace vlm::app
