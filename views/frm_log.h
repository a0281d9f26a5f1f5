#pragma once

#include "mix_logger.h"
#include "record_view.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

namespace pugi {
class xml_document;
}

namespace vlm::app {

class MoneyBox;
class RecordGrid;
class clsLog;
struct LogRow;

// The Logs view: one compounding log entry at a time on four pages (the log,
// its chemical snapshot, the mixing program, the mixer's results); only the
// two initials and the notes can be changed.  Every finished mix is recorded
// here (addLog).
class frmLog : public RecordView, public MixLogger {
    Q_OBJECT
public:
    frmLog(AppContext& ctx, ViewHost& host, QWidget* parent = nullptr);
    ~frmLog() override;

    // A finished mix: its Formula document and the mixer's Results document.
    // A log being edited is saved (Yes) or given up (No) for the new one
    // first; edits that could not be saved, and any edits when no log is
    // written after all, stay on screen in the edit state.
    void addLog(const QString& newLog, const QString& xmlResults) override;

    const clsLog& log() const { return *m_log; }
    void searchLog(const QString& text);
    // The log sheet of the log shown, previewed or exported.
    void printLog(bool bExport);
    // The label sheet of the log shown, from the start position the label
    // dialog gives, previewed or exported.
    void printLabels(bool bExport);
    // The log report of the shown log's formula and the jar usage report,
    // each over a period the user picks, previewed or exported.
    void printReport(bool bExport);
    void printJarReport(bool bExport);

    QTabWidget* tabLog;
    QLineEdit* txtlog_Name;
    QLineEdit* txtlog_Strength;
    QLineEdit* txtlog_Quantity;
    QLineEdit* txtlog_Units;
    QLineEdit* txtlog_NDC;
    QLineEdit* txtlog_Lot;
    QLineEdit* txtlog_Date;
    MoneyBox* txtlog_Cost;
    MoneyBox* txtlog_AWP;
    QLineEdit* txtlog_Initials;
    QLineEdit* txtlog_Verified;
    QPlainTextEdit* txtlog_Notes;
    RecordGrid* grdIngredients;
    QLineEdit* txtlog_Type;
    QLineEdit* txtlog_JarSize;
    QLineEdit* txtlog_PreGrind;
    QLineEdit* txtlog_FreeSpin;
    QTreeWidget* lstCustom;

    // The value labels of the results page, in their order.
    QLabel* resultLabel(const char* name) const;

protected:
    void translateForm() override;
    std::vector<qint64> readKeys() override;
    bool openRecord(qint64 key, QString& why) override;
    void search(const QString& text) override { searchLog(text); }
    void showRecord() override;
    void refreshChrome() override;
    bool saveForm() override;
    void clearForm() override;
    bool deleteRecord() override;
    QString recordName() const override;
    qint64 recordKey() const override;
    void unlockControls() override;
    bool ownCommand(const QString& strKey, bool& endNow) override;

private:
    void populateMix(const pugi::xml_document& mix);
    void populateResults(const pugi::xml_document& results);
    QWidget* page(const char* name);

    std::shared_ptr<clsLog> m_log;
    // The log as the boxes showed it, or as the last save wrote it: a save
    // writes what the user changed since.
    std::unique_ptr<LogRow> m_shown;
    std::vector<std::pair<QWidget*, const char*>> m_captions;
};

}  // namespace vlm::app
