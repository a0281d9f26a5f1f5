#pragma once

#include "print_frame.h"
#include "record_view.h"

#include <memory>
#include <optional>
#include <vector>

class QDateTime;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vlm::app {

class DateBox;
class RecordGrid;
struct RXLine;
class clsFormula;
class clsPatient;
struct PatientRow;

// The Patients view: one patient at a time (name, address, birth date,
// phone, fax, notes) with the patient's prescriptions, each a log entry
// given to the patient with its own quantity, money, consultation note and
// doctor.  From a prescription the user makes its log's formula again (the
// Current Formula view takes it over), prints its labels or the patient's
// prescription report.
//
// The prescription used by Make, Delete RX and the labels is always the row
// the user selected in the grid, never merely the grid's current cell.
class frmPatient : public RecordView {
    Q_OBJECT
public:
    frmPatient(AppContext& ctx, ViewHost& host, QWidget* parent = nullptr);
    ~frmPatient() override;

    const clsPatient& patient() const { return *m_patient; }

    void searchPatient(const QString& text);
    void cmdAddRX_Click();
    void cmdDeleteRX_Click();

    QTabWidget* tabPatient;
    QLineEdit* txtpat_FName;
    QLineEdit* txtpat_LName;
    QLineEdit* txtpat_Address1;
    QLineEdit* txtpat_Address2;
    QLineEdit* txtpat_City;
    QLineEdit* txtpat_State;
    QLineEdit* txtpat_Zip;
    QLineEdit* txtpat_Country;
    DateBox* txtpat_BDay;
    QLineEdit* txtpat_Phone;
    QLineEdit* txtpat_Fax;
    QPlainTextEdit* txtpat_Notes;
    RecordGrid* grdRXs;
    QPushButton* cmdAddRX;
    QPushButton* cmdDeleteRX;

protected:
    void translateForm() override;
    std::vector<qint64> readKeys() override;
    bool openRecord(qint64 key, QString& why) override;
    void search(const QString& text) override { searchPatient(text); }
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
    QLabel* label(QWidget* page, const char* name, const char* text, QWidget* buddy);
    // Writes one edited cell of a prescription; true when it was stored.
    bool editRX(qint64 RXsID, const QString& column, const QVariant& value);
    // The prescription of the selected grid row; null when none is selected.
    const RXLine* selectedRX() const;
    void tell(const char* english) const;

    // Make: the formula of the selected prescription's log (false when
    // there is none, or it could not be read: both told), and the
    // hand-over to the Current Formula view (true when it was handed over).
    bool getFormula();
    bool makeFormula();
    void printRX(bool bExport);
    void printRXReport(bool bExport);
    // The two reports themselves, each run through the print frame: the
    // labels of one prescription (rptRX8160 with its label dialog) and the
    // patient's prescription report (rptPatient with its date dialog).
    reports::PrintOutcome runRXLabels(qint64 RXsID, bool bExport);
    reports::PrintOutcome runRXReport(qint64 PatientID, bool bExport);

    // Copies the fields the boxes hold into `into`, with the birth date read.
    void copyControls(PatientRow& into, const QDateTime& birthday) const;

    std::shared_ptr<clsPatient> m_patient;
    // The patient as the boxes showed it, or as the last save wrote it: a
    // save writes what the user changed since.
    std::unique_ptr<PatientRow> m_shown;
    std::shared_ptr<clsFormula> m_formula;
    // The formula key found by getFormula for makeFormula.
    std::optional<qint64> m_formulaKey;
    std::vector<std::pair<QWidget*, const char*>> m_captions;
    // The patient and the number of prescriptions the grid's columns were
    // last fitted to.
    qint64 m_gridPatient = -1;
    size_t m_gridRows = 0;
};

}  // namespace vlm::app
