#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vlm::app {

class AppContext;
class clsOptions;
class FileChooser;

// The Options dialog: the pharmacy's name, address and numbers, the language,
// the mixer's serial port, the currency symbol, the default printer, the
// database file, and the switches Show Patients and Override Speed.  Made
// anew for each opening, it fills its fields from the program's settings
// (gOptions); Save writes every field back and saves options.xml, Cancel
// writes nothing.
//
// A setting the dialog cannot show as it stands is kept: a language outside
// the list, an emptied port box, a printer that is not installed (shown as
// typed text), a cancelled file choice, and a field whose setting could not
// be read (unless the user fills it in).  A port typed that is not a whole
// number from 1 to 32767 is refused by Save with the range.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    // The device names of the installed printers, in the system's order.
    using PrinterList = std::function<QStringList()>;

    frmOptions(AppContext& ctx, FileChooser& chooser, PrinterList printers = &installedPrinters,
               QWidget* parent = nullptr);

    // The system's printers (Qt's printer information).
    static QStringList installedPrinters();
    // Whether serial port n is there, on the device the serial layer maps it to.
    static bool PortExists(int n);
    // `text` cut to at most n characters for display, keeping its last part
    // (the final "/" and the name after it) whole where it fits: its head,
    // "...", and that part.  A text that is not empty never becomes empty.
    static QString ShortenString(const QString& text, int n);
    // The entry of the language list at a language index ("" for none).
    static QString languageEntry(int index);
    // The width in characters that the path box shows the database path in.
    static constexpr int kPathChars = 55;

    void cmdDB_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    // The full database path (what Save stores; the path box may show it
    // shortened).
    QString dbLocation() const { return m_dbLocation; }

    QGroupBox* fraPharmacy;
    QGroupBox* fraVelmoran;
    QGroupBox* fraPrinter;
    QGroupBox* fraDB;
    QLabel* lblStoreName;
    QLabel* lblAddress;
    QLabel* lblCity;
    QLabel* lblState;
    QLabel* lblZip;
    QLabel* lblPhone;
    QLabel* lblFax;
    QLabel* lblDEA;
    QLabel* lblLanguage;
    QLabel* lblPort;
    QLabel* lblCurrency;
    QLineEdit* txtStoreName;
    QLineEdit* txtAddress;
    QLineEdit* txtCity;
    QLineEdit* txtState;
    QLineEdit* txtZip;
    QLineEdit* txtPhone;
    QLineEdit* txtFax;
    QLineEdit* txtDEA;
    QComboBox* cboLanguage;
    QComboBox* cboPort;
    QComboBox* cboCurrency;
    QComboBox* cboPrinter;
    QLineEdit* txtDB;
    QPushButton* cmdDB;
    QCheckBox* chkPatients;
    QCheckBox* chkOverSpeed;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

private:
    void buildLayout();
    void Form_Load();
    void transalteForm();
    void ListComPorts();
    void ListPrinters();
    void ListCurrency();
    void showDBLocation(const QString& path, const QString& shown);
    // Save's check of the database file: true when it may be saved (it can
    // serve as the database, is the one in use, or the user keeps it after
    // being told what is wrong with it).
    bool databaseKept();
    // Writes every field into the settings in memory (Save), except those
    // that keep what is stored.
    void copyFieldsTo(clsOptions& o) const;
    // Runs one step of the load: a failure is reported, and the field keeps
    // its design state, which Save then leaves alone.
    void loadField(QWidget* field, const std::function<void()>& load);
    // Whether Save leaves the setting of this field alone: it could not be
    // read and the user has not changed the field since.
    bool keepsStored(QWidget* field) const;
    QVariant valueOf(QWidget* field) const;
    clsOptions& options() const;
    void report(const char* procedure, const std::exception& e) const;

    AppContext& m_ctx;
    FileChooser& m_chooser;
    PrinterList m_printers;
    QString m_dbLocation;
    QHash<QWidget*, QVariant> m_unread;  // field -> its value when the load gave up on it
};

}  // namespace vlm::app
