#pragma once

#include "record_view.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace vlm::app {

class CustomMixEditor;
class MoneyBox;
class PickBox;
class RecordGrid;
class clsFormula;

// The Formulas view: one formula at a time on three pages (its own fields;
// its ingredient lines; its custom mixing program, open for a Manual
// formula).  Besides the common record commands it copies a formula, hands
// it to the Current Formula view to be made, and prints or exports its
// worksheet.  Ingredient lines are written to the database at once, as they
// are added, removed or edited in the grid.
//
// The type and the jar size chosen in the lists stay in the view until the
// formula is saved, so Cancel shows the stored ones again.  A save needs a
// name, a quantity, a type and a jar size, and no step may mix faster than
// the chosen jar allows.
class frmFormula : public RecordView {
    Q_OBJECT
public:
    frmFormula(AppContext& ctx, ViewHost& host, QWidget* parent = nullptr);
    ~frmFormula() override;

    const clsFormula& formula() const { return *m_formula; }
    // The current formula's name.
    QString formName() const;

    void searchFormula(const QString& text);
    // Hands the current formula to the Current Formula view and selects that
    // view, which then asks the quantity and makes it.
    void makeFormula();
    // The worksheet of the formula as stored, scaled to a quantity asked for,
    // previewed or exported as Worksheet.xls.
    void printFormula(bool bExport);

    // Handlers of the page controls.
    void cbofrm_Type_Click();
    void cbofrm_JarSize_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();

    // The pages, by index.
    enum Page { PageGeneral = 0, PageIngredients = 1, PageMixOptions = 2 };

    QTabWidget* tabFormula;
    QLineEdit* txtfrm_Name;
    PickBox* cbofrm_Type;
    PickBox* cbofrm_JarSize;
    QLineEdit* txtfrm_Strength;
    QLineEdit* txtfrm_Quantity;
    QLineEdit* txtfrm_Units;
    QLineEdit* txtFrm_NDC;
    MoneyBox* txtfrm_Cost;
    MoneyBox* txtfrm_AWP;
    QLineEdit* txtfrm_Desc;
    QPlainTextEdit* txtfrm_Instructions;
    RecordGrid* grdIngredients;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
    CustomMixEditor* mixEditor;

protected:
    void translateForm() override;
    std::vector<qint64> readKeys() override;
    bool openRecord(qint64 key, QString& why) override;
    void search(const QString& text) override { searchFormula(text); }
    void showRecord() override;
    void refreshChrome() override;
    bool saveForm() override;
    void clearForm() override;
    bool addRecord(QString& why) override;
    void dropNewRecord() override;
    bool deleteRecord() override;
    QString recordName() const override { return formName(); }
    qint64 recordKey() const override;
    QWidget* firstNameBox() const override;
    // Unlocks the fields the user types; the two totals stay read-only.
    void unlockControls() override;
    bool ownCommand(const QString& strKey, bool& endNow) override;

private:
    QWidget* page(const char* name);
    QLabel* label(QWidget* parent, const char* name, const char* text, QWidget* buddy);
    void copyFormula();
    // Selects a list position as the code does, then runs the list's handler.
    void selectType(int position);
    void selectJarSize(int position);
    // The page "Mix Options" for the type selected.
    void enableMixOptions();
    // The totals of the ingredient lines, in the two money boxes.
    void showTotals();
    // Writes a grid edit of one ingredient line's own column.
    bool editIngredient(qint64 FormChemID, const QString& column, const QVariant& value);
    // The jar code selected in the list; 0 when none is.
    int selectedJarCode() const;
    // Why the editor's steps cannot be saved for the jar chosen; empty when
    // they can.
    QString stepsTooFast(const pugi::xml_node& customMix) const;

    // Copies the fields the controls hold into `into`, with the quantity
    // read and the mixing program made (none: `into` keeps its own).
    void copyControls(clsFormula& into, qint16 quantity, const std::shared_ptr<pugi::xml_document>& mix) const;
    // Takes the formula as its controls show it, for a save to tell what the
    // user changed.
    void keepShown();

    std::shared_ptr<clsFormula> m_formula;
    // The formula as the controls showed it, or as the last save wrote it.
    std::unique_ptr<clsFormula> m_shown;
    std::vector<std::pair<QLabel*, const char*>> m_captions;
};

}  // namespace vlm::app
