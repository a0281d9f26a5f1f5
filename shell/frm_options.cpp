/*
 * Fills the Options dialog from the program's settings (m_ctx.gOptions) and writes them back on
 * Save. The constructor builds the widgets, then Form_Load translates the captions, fills the
 * lists and loads each field through loadField. When reading a field throws, loadField records the
 * field's value at that moment in m_unread, and keepsStored later compares against it, so Save
 * leaves that setting alone unless the user changed the field. Save checks the typed port, then
 * the database file (databaseKept), and then passes copyFieldsTo to clsOptions::saveChanges,
 * closing the dialog only when that returns true. m_dbLocation holds the full database path, while
 * txtDB may show it shortened.
 */
#include "frm_options.h"

#include "app_context.h"
#include "cls_options.h"
#include "database_check.h"
#include "error_reporter.h"
#include "file_chooser.h"
#include "program_folder.h"
#include "serial_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlm::app {

namespace {

// The language list; each entry's position is the language number stored.
const char* const kLanguages[8] = {"English", "Espanol",    "Deutsch",  "Francais",
                                   "Russian", "Portuguese", "Italiano", "Polish"};

// The serial ports the list offers when they are there.
constexpr int kFirstPort = 1;
// Only ports 1 to 4 are probed for the list; since cboPort is editable, any other port up to 32767
// can still be typed.
constexpr int kLastPort = 4;

// The database files the file box offers.
const char* const kDatabaseFilter = "Velmoran Data (velmoran.db)";

// Fills a list with `entries`, none of them selected.
void refill(QComboBox* list, const QStringList& entries)
{
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);
}

// Selects the entry that equals `stored` exactly; a value the list does not
// hold is shown as typed text, so that Save keeps it.
void showStored(QComboBox* list, const QString& stored)
{
    const int found = list->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(found);
    if (found < 0)
        list->setEditText(stored);
}

}  // namespace

// buildLayout must run before Form_Load, which fills the widgets it creates, so the dialog is
// fully loaded when the constructor returns.
frmOptions::frmOptions(AppContext& ctx, FileChooser& chooser, PrinterList printers, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_chooser(chooser), m_printers(std::move(printers))
{
    setObjectName(QStringLiteral("frmOptions"));
    buildLayout();
    Form_Load();
}

QStringList frmOptions::installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

bool frmOptions::PortExists(int n)
{
    return serialPortExists(n);
}

QString frmOptions::languageEntry(int index)
{
    // The bound 8 is the size of kLanguages; any index outside 0..7 gives an empty string.
    return index >= 0 && index < 8 ? QString::fromLatin1(kLanguages[index]) : QString();
}

// Worked example: "/home/user/data/velmoran.db" (27 characters) with n = 20 has its last slash at
// 15, so tail = 12 ("/velmoran.db") and head = 20 - 12 - 3 = 5, giving "/home...velmoran.db" in 20
// characters. A text of at most n characters, including an empty one, is returned unchanged.
QString frmOptions::ShortenString(const QString& text, int n)
{
    const qsizetype length = text.size();
    if (length <= n)
        return text;
    const QString dots = QStringLiteral("...");
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const qsizetype tail = length - slash;  // the final "/" and the name after it
        const qsizetype head = n - tail - 3;
        if (head >= 0)
            return text.left(head) + dots + text.right(tail);
    } else {
        // Without a slash the text is cut about the middle: "abcdefghijklmnop" with n = 10 gives
        // half = 5 and "ab...lmnop". An odd n gives one character less than n.
        const qsizetype half = n / 2;
        if (half >= 3)
            return text.left(half - 3) + dots + text.right(half);
    }
    // No room for a head: as much of the end as fits after "...", and never
    // less than its last character.
    return dots + text.right(std::max<qsizetype>(n - 3, 1));
}

void frmOptions::buildLayout()
{
    // Every helper parents its widget to the dialog, so Qt deletes the widgets with it, and names
    // the widget after its member.
    auto lineEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto label = [this](const char* name, QWidget* buddy) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    // Typed lists are editable, but NoInsert keeps the typed text out of the entries; it lives
    // only as edit text, which showStored and Save rely on.
    auto comboBox = [this](const char* name, bool typed) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(typed);
        if (typed)
            c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    auto pushButton = [this](const char* name, const char* text, void (frmOptions::*click)()) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, a focused button does not take Enter; only cmdSave, made the
        // default below, answers it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    auto frame = [this](const char* name) {
        auto* f = new QGroupBox(this);
        f->setObjectName(QString::fromLatin1(name));
        return f;
    };

    // The pharmacy.
    txtStoreName = lineEdit("txtStoreName");
    txtAddress = lineEdit("txtAddress");
    txtCity = lineEdit("txtCity");
    txtState = lineEdit("txtState");
    txtZip = lineEdit("txtZip");
    txtPhone = lineEdit("txtPhone");
    txtFax = lineEdit("txtFax");
    txtDEA = lineEdit("txtDEA");
    lblStoreName = label("lblStoreName", txtStoreName);
    lblAddress = label("lblAddress", txtAddress);
    lblCity = label("lblCity", txtCity);
    lblState = label("lblState", txtState);
    lblZip = label("lblZip", txtZip);
    lblPhone = label("lblPhone", txtPhone);
    lblFax = label("lblFax", txtFax);
    lblDEA = label("lblDEA", txtDEA);
    fraPharmacy = frame("fraPharmacy");
    auto* pharmacy = new QGridLayout(fraPharmacy);
    pharmacy->addWidget(lblStoreName, 0, 0);
    pharmacy->addWidget(txtStoreName, 0, 1, 1, 3);
    pharmacy->addWidget(lblAddress, 1, 0);
    pharmacy->addWidget(txtAddress, 1, 1, 1, 3);
    pharmacy->addWidget(lblCity, 2, 0);
    pharmacy->addWidget(txtCity, 2, 1);
    pharmacy->addWidget(lblState, 2, 2);
    pharmacy->addWidget(txtState, 2, 3);
    pharmacy->addWidget(lblZip, 3, 0);
    pharmacy->addWidget(txtZip, 3, 1);
    pharmacy->addWidget(lblPhone, 3, 2);
    pharmacy->addWidget(txtPhone, 3, 3);
    pharmacy->addWidget(lblFax, 4, 0);
    pharmacy->addWidget(txtFax, 4, 1);
    pharmacy->addWidget(lblDEA, 4, 2);
    pharmacy->addWidget(txtDEA, 4, 3);
    // Only the columns holding text boxes stretch, so the labels keep their natural width.
    pharmacy->setColumnStretch(1, 1);
    pharmacy->setColumnStretch(3, 1);

    // The mixer and the program.
    cboLanguage = comboBox("cboLanguage", false);
    cboPort = comboBox("cboPort", true);
    cboPort->setMinimumContentsLength(5);
    cboCurrency = comboBox("cboCurrency", true);
    cboCurrency->setMinimumContentsLength(4);
    lblLanguage = label("lblLanguage", cboLanguage);
    lblPort = label("lblPort", cboPort);
    lblCurrency = label("lblCurrency", cboCurrency);
    // This caption and the Printer title are not set in transalteForm, so they are never
    // translated.
    lblCurrency->setText(QStringLiteral("Currency"));
    chkPatients = new QCheckBox(this);
    chkPatients->setObjectName(QStringLiteral("chkPatients"));
    chkOverSpeed = new QCheckBox(this);
    chkOverSpeed->setObjectName(QStringLiteral("chkOverSpeed"));
    fraVelmoran = frame("fraVelmoran");
    auto* velmoran = new QGridLayout(fraVelmoran);
    velmoran->addWidget(lblLanguage, 0, 0);
    velmoran->addWidget(cboLanguage, 0, 1);
    velmoran->addWidget(lblPort, 0, 2);
    velmoran->addWidget(cboPort, 0, 3);
    velmoran->addWidget(lblCurrency, 0, 4);
    velmoran->addWidget(cboCurrency, 0, 5);
    velmoran->addWidget(chkPatients, 1, 0, 1, 2);
    velmoran->addWidget(chkOverSpeed, 1, 2, 1, 4);
    velmoran->setColumnStretch(1, 2);
    velmoran->setColumnStretch(3, 1);
    velmoran->setColumnStretch(5, 1);

    // The printer reports go to.
    cboPrinter = comboBox("cboPrinter", true);
    fraPrinter = frame("fraPrinter");
    fraPrinter->setTitle(QStringLiteral("Printer"));
    cboPrinter->setAccessibleName(fraPrinter->title());
    (new QVBoxLayout(fraPrinter))->addWidget(cboPrinter);

    // The database file: chosen with the file box, never typed (the box
    // shows the path, Save stores the full path behind it).
    txtDB = lineEdit("txtDB");
    txtDB->setReadOnly(true);
    // The box is at least kPathChars (55) widths of 'x' wide, the length ShortenString cuts the
    // stored path to.
    txtDB->setMinimumWidth(txtDB->fontMetrics().horizontalAdvance(QString(kPathChars, QLatin1Char('x'))));
    cmdDB = pushButton("cmdDB", "...", &frmOptions::cmdDB_Click);
    // Fixed width: the "..." text plus 24 pixels of margin.
    cmdDB->setFixedWidth(cmdDB->fontMetrics().horizontalAdvance(cmdDB->text()) + 24);
    fraDB = frame("fraDB");
    auto* database = new QHBoxLayout(fraDB);
    database->addWidget(txtDB, 1);
    database->addWidget(cmdDB);

    cmdSave = pushButton("cmdSave", "&Save", &frmOptions::cmdSave_Click);
    cmdSave->setDefault(true);
    cmdCancel = pushButton("cmdCancel", "&Cancel", &frmOptions::cmdCancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);

    auto* column = new QVBoxLayout(this);
    column->addWidget(fraPharmacy);
    column->addWidget(fraVelmoran);
    column->addWidget(fraPrinter);
    column->addWidget(fraDB);
    column->addLayout(buttons);
    // SetFixedSize gives the dialog the layout's size hint and prevents resizing.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void frmOptions::report(const char* procedure, const std::exception& e) const
{
    m_ctx.gErr->report(QStringLiteral("frmOptions:") + QLatin1String(procedure), e);
}

clsOptions& frmOptions::options() const
{
    // Error 91 is thrown when no settings are loaded; every caller catches it, so in that case
    // every field ends up in m_unread and Save keeps them all.
    if (!m_ctx.gOptions)
        throw NumberedError(91, QStringLiteral("The settings are not loaded"));
    return *m_ctx.gOptions;
}

void frmOptions::Form_Load()
{
    transalteForm();
    QStringList languages;
    for (int i = 0; i < 8; ++i)
        languages << languageEntry(i);
    // The lists are filled before any value is loaded, so that the stored language index and the
    // printer and currency names are matched against entries that already exist.
    refill(cboLanguage, languages);
    ListComPorts();
    ListPrinters();
    ListCurrency();

    loadField(txtStoreName, [&] { txtStoreName->setText(options().StoreName()); });
    loadField(txtAddress, [&] { txtAddress->setText(options().Address()); });
    loadField(txtCity, [&] { txtCity->setText(options().City()); });
    loadField(txtState, [&] { txtState->setText(options().State()); });
    loadField(txtZip, [&] { txtZip->setText(options().Zip()); });
    loadField(txtPhone, [&] { txtPhone->setText(options().Phone()); });
    loadField(txtFax, [&] { txtFax->setText(options().Fax()); });
    loadField(txtDEA, [&] { txtDEA->setText(options().DEA()); });
    // Shown even when that port is not in the list.
    loadField(cboPort, [&] { cboPort->setEditText(QString::number(options().CommPort())); });
    loadField(cboLanguage, [&] {
        const qint16 language = options().Language();
        // A stored index below 0, or at or beyond the entry count, leaves no language selected;
        // copyFieldsTo then keeps the stored language, because the index is -1.
        cboLanguage->setCurrentIndex(language >= 0 && language < cboLanguage->count() ? language : -1);
    });
    loadField(txtDB, [&] {
        const QString path = options().DBLocation();
        showDBLocation(path, ShortenString(path, kPathChars));
    });
    // Any nonzero stored value counts as checked.
    loadField(chkPatients, [&] { chkPatients->setChecked(options().ShowPatients() != 0); });
    loadField(chkOverSpeed, [&] { chkOverSpeed->setChecked(options().OverrideSpeed() != 0); });
}

void frmOptions::loadField(QWidget* field, const std::function<void()>& load)
{
    try {
        load();
    } catch (const std::exception& e) {
        report("Form_Load", e);
        // The value recorded here is the field's state after the failed step, normally its design
        // state; keepsStored compares later values against it.
        m_unread.insert(field, valueOf(field));
    }
}

QVariant frmOptions::valueOf(QWidget* field) const
{
    // The path box is compared by its full path, not by the possibly shortened text it shows.
    if (field == txtDB)
        return m_dbLocation;
    if (auto* box = qobject_cast<QLineEdit*>(field))
        return box->text();
    if (auto* list = qobject_cast<QComboBox*>(field))
        return QVariantList{list->currentIndex(), list->currentText()};
    if (auto* check = qobject_cast<QCheckBox*>(field))
        return check->isChecked();
    return {};
}

bool frmOptions::keepsStored(QWidget* field) const
{
    const auto unread = m_unread.constFind(field);
    // A field that loaded without error is never in m_unread, so this returns false and Save
    // always writes that field.
    return unread != m_unread.constEnd() && valueOf(field) == *unread;
}

void frmOptions::transalteForm()
{
    try {
        // T wraps the context's translation for the Latin-1 literals below.
        auto T = [this](const char* english) { return m_ctx.T(QString::fromLatin1(english)); };
        setWindowTitle(T("Options"));
        fraPharmacy->setTitle(T("Company Options"));
        fraVelmoran->setTitle(T("Velmoran Options"));
        fraDB->setTitle(T("Data Location"));
        lblAddress->setText(T("Address"));
        lblCity->setText(T("City"));
        lblDEA->setText(T("License ID"));
        lblFax->setText(T("Fax"));
        lblPhone->setText(T("Phone"));
        lblState->setText(T("State"));
        lblStoreName->setText(T("Company Name"));
        lblZip->setText(T("Postal Code"));
        lblLanguage->setText(T("Language"));
        lblPort->setText(T("Comm Port"));
        chkPatients->setText(T("Show Patients"));
        chkOverSpeed->setText(T("Override Speed Recommendations"));
        // The accessible names are taken from the frame title, so they must be set after that
        // title has been translated.
        txtDB->setAccessibleName(fraDB->title());
        cmdDB->setAccessibleName(fraDB->title() + QStringLiteral("..."));
    } catch (const std::exception& e) {
        report("transalteForm", e);
    }
}

void frmOptions::ListComPorts()
{
    try {
        QStringList ports;
        for (int n = kFirstPort; n <= kLastPort; ++n) {
            if (PortExists(n))
                ports << QString::number(n);
        }
        refill(cboPort, ports);
    } catch (const std::exception& e) {
        report("ListComPorts", e);
    }
}

void frmOptions::ListPrinters()
{
    try {
        // A null PrinterList gives an empty list instead of a call through an empty std::function.
        refill(cboPrinter, m_printers ? m_printers() : QStringList());
    } catch (const std::exception& e) {
        report("ListPrinters", e);
    }
    // A printer that is not installed (any more) stays the setting.
    loadField(cboPrinter, [&] { showStored(cboPrinter, options().DefPrinter()); });
}

void frmOptions::ListCurrency()
{
    try {
        // The dollar sign and U+20AC, the euro sign; any other symbol can be typed.
        refill(cboCurrency, {QStringLiteral("$"), QString(QChar(0x20AC))});
    } catch (const std::exception& e) {
        report("ListCurrency", e);
    }
    loadField(cboCurrency, [&] { showStored(cboCurrency, options().DefCurrency()); });
}

void frmOptions::showDBLocation(const QString& path, const QString& shown)
{
    m_dbLocation = path;
    txtDB->setText(shown);
    txtDB->setToolTip(path);
}

void frmOptions::cmdDB_Click()
{
    try {
        // The file box opens in the folder of the current path; with no path, no folder is passed.
        const QString folder = m_dbLocation.isEmpty() ? QString() : QFileInfo(m_dbLocation).absolutePath();
        const QString chosen = m_chooser.openFile(this, fraDB->title(), folder, QString::fromLatin1(kDatabaseFilter));
        // A cancelled box keeps the path there was.
        if (!chosen.isEmpty())
            showDBLocation(chosen, chosen);
    } catch (const std::exception& e) {
        report("cmdDB_Click", e);
    }
}

bool frmOptions::databaseKept()
{
    // An unread location the user has not changed will not be written, so there is nothing to
    // check.
    if (keepsStored(txtDB))
        return true;
    // The database the program has open is not checked again: another
    // program may hold it for a moment, and it is in use.
    QString stored;
    try {
        stored = options().DBLocation();
    } catch (const std::exception& e) {
        // A failed read is reported under Save's name; stored stays empty, so the chosen path is
        // checked below.
        report("cmdSave_Click", e);
    }
    // The check is skipped only when the path equals the stored one and the connection is open.
    if (m_dbLocation == stored && m_ctx.gConn().isOpen())
        return true;
    // databaseProblem is given the update script beside the program; an empty result means the
    // file is usable.
    const QString problem =
        databaseProblem(m_ctx, m_dbLocation, ProgramFolder::filePath(QStringLiteral("dbupdate.xml")));
    if (problem.isEmpty())
        return true;
    const MsgResult answer =
        m_ctx.ask(m_ctx.T(QStringLiteral("The program cannot use this file as its database:")) + QLatin1Char('\n')
                      + QDir::toNativeSeparators(m_dbLocation) + QLatin1Char('\n') + problem + QStringLiteral("\n\n")
                      + m_ctx.T(QStringLiteral("Keep it as the database anyway?")),
                  MsgButtons::YesNo, MsgIcon::Warning, m_ctx.title, MsgResult::No);
    if (answer == MsgResult::Yes)
        return true;
    // Save stops here and the focus goes to the "..." button, so another file can be chosen.
    cmdDB->setFocus();
    return false;
}

void frmOptions::cmdSave_Click()
{
    try {
        // The port box takes every keystroke; a port typed that is not a
        // whole number from 1 to 32767 ("1.5", "0") is refused with the range
        // and nothing is saved, never saved as another port.  An emptied box
        // keeps the stored port.
        bool isPort = false;
        // Trimming lets " 3 " parse as 3; "1.5" fails toInt, and "0" parses but fails the range.
        const QString portText = cboPort->currentText().trimmed();
        const int port = portText.toInt(&isPort);
        // An empty box, or an unread port box left unchanged, skips the range check.
        const bool portGiven = !keepsStored(cboPort) && !portText.isEmpty();
        if (portGiven && (!isPort || port < 1 || port > 32767)) {
            m_ctx.message(m_ctx.T(QStringLiteral("The serial port must be a whole number from 1 to 32767.")),
                          MsgButtons::OK, MsgIcon::Warning, m_ctx.title);
            cboPort->setFocus();
            cboPort->lineEdit()->selectAll();
            return;
        }
        if (!databaseKept())
            return;
        // The settings take the fields only once the file is written: a save
        // that fails leaves the program's settings as they were, so Cancel
        // after it changes nothing.
        clsOptions& o = options();
        // Told by the save; stay open: the user may try again or cancel.
        if (!o.saveChanges([&] { copyFieldsTo(o); }))
            return;
        accept();
    } catch (const std::exception& e) {
        // Any exception, including error 91 from options(), is reported and the dialog stays open.
        report("cmdSave_Click", e);
    }
}

void frmOptions::copyFieldsTo(clsOptions& o) const
{
    // Both helpers skip fields that keepsStored marks, so the settings they held are left as they
    // are.
    auto text = [&](QLineEdit* box, void (clsOptions::*set)(const QString&)) {
        if (!keepsStored(box))
            (o.*set)(box->text());
    };
    auto flag = [&](QCheckBox* check, void (clsOptions::*set)(qint16)) {
        if (!keepsStored(check))
            (o.*set)(check->isChecked() ? 1 : 0);
    };
    text(txtAddress, &clsOptions::setAddress);
    text(txtCity, &clsOptions::setCity);
    text(txtDEA, &clsOptions::setDEA);
    text(txtFax, &clsOptions::setFax);
    text(txtPhone, &clsOptions::setPhone);
    text(txtState, &clsOptions::setState);
    text(txtStoreName, &clsOptions::setStoreName);
    text(txtZip, &clsOptions::setZip);
    // An emptied port box (a port typed out of range was refused before),
    // and a language not in the list, keep what is stored.
    bool isPort = false;
    const int port = cboPort->currentText().trimmed().toInt(&isPort);
    // An empty box fails toInt here, so isPort is false and the stored port is kept.
    if (!keepsStored(cboPort) && isPort && port >= 1 && port <= 32767)
        o.setCommPort(qint16(port));
    if (!keepsStored(cboLanguage) && cboLanguage->currentIndex() >= 0)
        o.setLanguage(qint16(cboLanguage->currentIndex()));
    if (!keepsStored(txtDB))
        o.setDBLocation(m_dbLocation);
    flag(chkPatients, &clsOptions::setShowPatients);
    flag(chkOverSpeed, &clsOptions::setOverrideSpeed);
    // Currency and printer store the edit text as it stands, so a printer shown as typed text is
    // written back unchanged.
    if (!keepsStored(cboCurrency))
        o.setDefCurrency(cboCurrency->currentText());
    if (!keepsStored(cboPrinter))
        o.setDefPrinter(cboPrinter->currentText());
}

void frmOptions::cmdCancel_Click()
{
    // Nothing is written: the settings change only inside saveChanges, which only Save calls.
    reject();
}

}  // namespace vlm::app
