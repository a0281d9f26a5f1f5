#pragma once

#include "db_values.h"
#include "record_view.h"

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vlm::app {

class MoneyBox;
class PickBox;
class clsChemical;

// The Chemicals view: one chemical at a time with its name, NDC, unit, form,
// lot, supplier, cost and AWP per unit, and notes.
class frmChemical : public RecordView {
    Q_OBJECT
public:
    frmChemical(AppContext& ctx, ViewHost& host, QWidget* parent = nullptr);
    ~frmChemical() override;

    const clsChemical& chemical() const { return *m_chemical; }

    QGroupBox* fraChemical;
    QLineEdit* txtchm_Name;
    QLineEdit* txtchm_NDC;
    PickBox* cbochm_Units;
    PickBox* cbochm_Form;
    QLineEdit* txtchm_Lot;
    QLineEdit* txtchm_Supplier;
    MoneyBox* txtchm_Cost;
    MoneyBox* txtchm_AWP;
    QPlainTextEdit* txtchm_Notes;
    // The captions that a refusal names.
    QLabel* lblchm_Price = nullptr;
    QLabel* lblchm_AWP = nullptr;

    // The pick lists, untranslated, in their order.
    static const QStringList kUnits;
    static const QStringList kForms;

    void searchChemical(const QString& text);
    // The list of all chemicals, previewed or exported.
    void printChemicals(bool bExport);

protected:
    void translateForm() override;
    std::vector<qint64> readKeys() override;
    bool openRecord(qint64 key, QString& why) override;
    void search(const QString& text) override { searchChemical(text); }
    void showRecord() override;
    void refreshChrome() override;
    bool saveForm() override;
    void clearForm() override;
    bool addRecord(QString& why) override;
    void dropNewRecord() override;
    bool deleteRecord() override;
    QString recordName() const override;
    qint64 recordKey() const override;
    QWidget* firstNameBox() const override;
    bool ownCommand(const QString& strKey, bool& endNow) override;

private:
    // A caption for `buddy`, translated from `text` by translateForm.
    QLabel* label(const char* name, const char* text, QWidget* buddy);
    // Copies the fields the controls hold into `into`, with the amounts read
    // from the two money boxes.
    void copyControls(clsChemical& into, Money cost, Money awp) const;
    // Takes the chemical as its controls show it, for a save to tell what
    // the user changed.
    void keepShown();

    std::shared_ptr<clsChemical> m_chemical;
    // The chemical as the controls showed it, or as the last save wrote it.
    std::unique_ptr<clsChemical> m_shown;
    // Every caption with its English text.
    std::vector<std::pair<QLabel*, const char*>> m_captions;
};

}  // namespace vlm::app
