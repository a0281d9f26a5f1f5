// The Options dialog, driven by its controls over a settings file in a
// temporary program folder: the round trip of every field, the lists and what
// they keep, the database file box, the path shortening, and the road from a
// database that is not ours through the dialog to the program opening the
// file chosen there.
#include "cls_language.h"
#include "database.h"
#include "file_chooser.h"
#include "frm_options.h"
#include "frm_wizard.h"
#include "full_disk.h"
#include "modal.h"
#include "program_dialogs.h"
#include "pty_mixer.h"
#include "shell_fixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include <pugixml.hpp>

#include <deque>

using namespace vlm;
using namespace vlm::test;

namespace {

// The open-file box, answered from a queue (cancelled once it is empty).
class FakeChooser : public app::FileChooser {
public:
    // Each call is logged in asked before it is answered, so a cancelled call still counts;
    // TheDatabaseFileBoxAndCancel relies on this when it expects one entry and no path after
    // clicking with an empty queue.
    QString openFile(QWidget*, const QString& title, const QString& folder, const QString& filter) override
    {
        asked.push_back({title, folder, filter});
        if (answers.empty())
            return {};
        const QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Taken from the front, one answer per call; a test fills it before it clicks cmdDB, and
    // leftover answers stay for later calls.
    std::deque<QString> answers;
    // One three-item list per call, in the order title, folder, filter, as compared at the Data
    // Location check.
    std::vector<QStringList> asked;
};

// Serial ports 1 and 3 are there (pseudo-terminals), 2 and 4 name nothing.
struct Ports {
    // Members are built in the order they are declared, so the two pseudo-terminals exist before
    // com1 and com3 read their slave paths; ports 2 and 4 name missing devices, which is why the
    // dialog is expected to list only "1" and "3".
    Ports()
        : com1("VELMORAN_COM1", one.slavePath()),
          com2("VELMORAN_COM2", QStringLiteral("/dev/no-such-port-2")),
          com3("VELMORAN_COM3", three.slavePath()),
          com4("VELMORAN_COM4", QStringLiteral("/dev/no-such-port-4"))
    {
    }
    // Must stay declared before the ScopedEnv members, whose initialisers call slavePath on these.
    PtyPair one, three;
    // Held as members so they live for the whole fixture, through every dialog the test opens.
    ScopedEnv com1, com2, com3, com4;
};

// The user replaces the text of a box by typing.
void retype(QLineEdit* box, const QString& text)
{
    // Focus plus Ctrl+A and Delete clear what the box held, so the text replaces it instead of
    // being appended; with empty text, as for Fax, the box is left empty.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    // Key by key, letters beyond ASCII included.
    for (QChar ch : text) {
        // Key code 0 with the character as the event text lets letters such as ü go in through the
        // same key-event path as typing.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
}

// The user picks an item from the list of a combo box.
void pick(QComboBox* combo, int index)
{
    // The popup must be open for the view to take keys; ASSERT_TRUE here leaves only this helper,
    // and the message names the combo that failed.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible()) << combo->objectName().toStdString();
    // Return on the current row selects it as a user choice would, rather than setting the index
    // from code.
    view->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

// Item texts in list order, so a whole list can be compared with one EXPECT_EQ.
QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The constructor runs createOptions first, so every test starts from settings read from the file
// in the temporary home; tests that change the file call it again.
struct OptionsTest : ::testing::Test, AppFixture {
    OptionsTest() { ctx.createOptions(); }

    // A new dialog over ctx.gOptions, shown as the user sees it.
    std::unique_ptr<app::frmOptions> open()
    {
        // The printer lister returns the fixture's own list, so the printer combo does not depend
        // on the machine; capturing this means a change to printers before open is seen.
        auto dialog = std::make_unique<app::frmOptions>(ctx, chooser, [this] { return printers; });
        // Shown so that visibility checks and combo popups behave as they do for a user.
        dialog->show();
        return dialog;
    }
    // The settings as a new start of the program reads them from the file.
    std::unique_ptr<app::clsOptions> reread() { return std::make_unique<app::clsOptions>(ctx); }
    // Raw bytes of options.xml, so tests can check byte for byte that a save or a cancel wrote
    // nothing.
    QByteArray file() const { return readAll(home.file(QStringLiteral("options.xml"))); }

    Ports ports;
    FakeChooser chooser;
    QStringList printers{QStringLiteral("Front Desk"), QStringLiteral("Label Printer")};
};

}  // namespace

TEST_F(OptionsTest, EveryFieldMakesTheRoundTripThroughTheSettingsFile)
{
    // Every field is set and saved first, so the file holds known values before a dialog reads it.
    app::clsOptions& o = *ctx.gOptions;
    o.setStoreName(QStringLiteral("Corner Pharmacy"));
    o.setAddress(QStringLiteral("1 Main Street"));
    o.setCity(QStringLiteral("Springfield"));
    o.setState(QStringLiteral("IL"));
    o.setZip(QStringLiteral("62701"));
    o.setPhone(QStringLiteral("555-0100"));
    o.setFax(QStringLiteral("555-0101"));
    o.setDEA(QStringLiteral("AB1234567"));
    // Language 2 is the third entry, shown as "Deutsch" further down.
    o.setLanguage(2);
    // Port 3 exists, so it is both listed and selected.
    o.setCommPort(3);
    o.setShowPatients(1);
    o.setOverrideSpeed(0);
    o.setDefCurrency(QStringLiteral("$"));
    // "Label Printer" is index 1 of printers, hence the current index 1 checked below.
    o.setDefPrinter(QStringLiteral("Label Printer"));
    o.saveOptions();
    // Read after the save, so it is the path the dialog will load.
    const QString db = o.DBLocation();

    // The fields show the settings; the lists hold what there is.
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(d->txtStoreName->text(), QStringLiteral("Corner Pharmacy"));
    EXPECT_EQ(d->txtZip->text(), QStringLiteral("62701"));
    EXPECT_EQ(d->txtDEA->text(), QStringLiteral("AB1234567"));
    EXPECT_EQ(itemsOf(d->cboLanguage), QStringList({"English", "Espanol", "Deutsch", "Francais", "Russian",
                                                    "Portuguese", "Italiano", "Polish"}));
    EXPECT_EQ(d->cboLanguage->currentText(), QStringLiteral("Deutsch"));
    // Ports 2 and 4 point at missing devices and are left out.
    EXPECT_EQ(itemsOf(d->cboPort), QStringList({"1", "3"}));
    EXPECT_EQ(d->cboPort->currentText(), QStringLiteral("3"));
    EXPECT_EQ(itemsOf(d->cboCurrency), QStringList({"$", QString::fromUtf8("€")}));
    EXPECT_EQ(d->cboCurrency->currentIndex(), 0);
    EXPECT_EQ(itemsOf(d->cboPrinter), printers);
    EXPECT_EQ(d->cboPrinter->currentIndex(), 1);
    // Box and tooltip both hold the stored path unshortened here.
    EXPECT_EQ(d->txtDB->text(), db);
    EXPECT_EQ(d->txtDB->toolTip(), db);
    EXPECT_TRUE(d->chkPatients->isChecked());
    EXPECT_FALSE(d->chkOverSpeed->isChecked());

    // Save with nothing changed writes the same file again.
    const QByteArray before = file();
    d->cmdSave->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // A byte-identical file shows that loading and saving with no change loses and reorders
    // nothing.
    EXPECT_EQ(file(), before);

    // Every field changed by the user.
    const QString folder = home.file(QStringLiteral("Apotheke Zentrum/Daten der Rezepturen 2024"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString chosen = folder + QStringLiteral("/velmoran.db");
    // A copy of the default database, so Save's check of the chosen file passes without any
    // prompt.
    ASSERT_TRUE(QFile::copy(app::clsOptions::defaultDBLocation(), chosen));
    // One answer queued for the cmdDB click below.
    chooser.answers = {chosen};
    d = open();
    retype(d->txtStoreName, QString::fromUtf8("Apotheke Müller & Söhne"));
    retype(d->txtAddress, QStringLiteral("Hauptstrasse 5"));
    retype(d->txtCity, QStringLiteral("Basel"));
    retype(d->txtState, QStringLiteral("BS"));
    retype(d->txtZip, QStringLiteral("4051"));
    retype(d->txtPhone, QStringLiteral("+41 61 000 00 00"));
    retype(d->txtFax, QString());
    retype(d->txtDEA, QStringLiteral("CH-7788"));
    // Index 7 is the last entry, "Polish", checked after reopening.
    pick(d->cboLanguage, 7);
    // The port is typed into the combo's edit box rather than picked; 1 is in the list.
    retype(d->cboPort->lineEdit(), QStringLiteral("1"));
    // Index 1 of the currency list is the euro sign.
    pick(d->cboCurrency, 1);
    pick(d->cboPrinter, 0);
    d->cmdDB->click();
    // Right after a choice the path is shown whole; only a path loaded at open is shortened.
    EXPECT_EQ(d->txtDB->text(), chosen);  // the whole path after a choice
    d->chkPatients->click();
    d->chkOverSpeed->click();
    d->cmdSave->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // An accepted dialog is hidden.
    EXPECT_FALSE(d->isVisible());

    // A fresh clsOptions reads the file, so these checks prove what was written, not what is in
    // memory.
    auto saved = reread();
    EXPECT_EQ(saved->StoreName(), QString::fromUtf8("Apotheke Müller & Söhne"));
    EXPECT_EQ(saved->Address(), QStringLiteral("Hauptstrasse 5"));
    EXPECT_EQ(saved->City(), QStringLiteral("Basel"));
    EXPECT_EQ(saved->State(), QStringLiteral("BS"));
    EXPECT_EQ(saved->Zip(), QStringLiteral("4051"));
    EXPECT_EQ(saved->Phone(), QStringLiteral("+41 61 000 00 00"));
    // The emptied Fax box is stored as an empty string.
    EXPECT_EQ(saved->Fax(), QString());
    EXPECT_EQ(saved->DEA(), QStringLiteral("CH-7788"));
    EXPECT_EQ(saved->Language(), 7);
    EXPECT_EQ(saved->CommPort(), 1);
    EXPECT_EQ(saved->DefCurrency(), QString::fromUtf8("€"));
    EXPECT_EQ(saved->DefPrinter(), QStringLiteral("Front Desk"));
    EXPECT_EQ(saved->DBLocation(), chosen);
    EXPECT_EQ(saved->ShowPatients(), 0);
    EXPECT_EQ(saved->OverrideSpeed(), 1);
    // The zip is written under a PostalCode element.
    EXPECT_TRUE(file().contains("<PostalCode>4051</PostalCode>"));

    // Opened again: the long path shortened in the box, whole in the tooltip.
    d = open();
    // A rendered image of the dialog with the shortened path.
    d->grab().save(QStringLiteral(SCREENSHOT_DIR "/options.png"));
    // Loaded from the settings, a path longer than 55 characters goes through ShortenString with n
    // 55: exactly 55 characters, file name kept.
    EXPECT_EQ(d->txtDB->text(), app::frmOptions::ShortenString(chosen, 55));
    EXPECT_EQ(d->txtDB->text().size(), 55);
    EXPECT_TRUE(d->txtDB->text().endsWith(QStringLiteral("/velmoran.db")));
    EXPECT_EQ(d->txtDB->toolTip(), chosen);
    // dbLocation keeps the full path whatever the box shows.
    EXPECT_EQ(d->dbLocation(), chosen);
    EXPECT_EQ(d->cboLanguage->currentText(), QStringLiteral("Polish"));
    EXPECT_EQ(d->cboCurrency->currentIndex(), 1);
    // The tags of any reports are printed on failure.
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(OptionsTest, WhatTheListsDoNotHoldKeepsTheStoredValue)
{
    const struct {
        const char* what;
        qint16 language;
        const char* printer;
        const char* currency;
        // When set, the text is typed into the port box before Save.
        const char* portTyped;  // null: the box as loaded
        // The port the file must hold after Save; the stored port is always 2.
        qint16 portSaved;
    } cases[] = {
        {"language outside the list, printer not installed", 9, "Old Laser", "CHF", nullptr, 2},
        {"port box emptied", -1, "0", "", "", 2},
        {"language 8, no printer", 8, "", "$", nullptr, 2},
        {"port typed that is not in the list", 3, "Label Printer", "$", "7", 7},
    };
    // Each case stores its values, opens a dialog, saves unchanged apart from the typed port, and
    // rereads the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::clsOptions& o = *ctx.gOptions;
        o.setLanguage(c.language);
        // Port 2 names a missing device, so it is not in the list yet must still show as the box's
        // text.
        o.setCommPort(2);
        o.setDefPrinter(QString::fromUtf8(c.printer));
        o.setDefCurrency(QString::fromUtf8(c.currency));
        o.saveOptions();

        auto d = open();
        EXPECT_EQ(d->cboPort->currentText(), QStringLiteral("2"));  // shown though not in the list
        // A printer that is not installed, "0" or empty is still shown as the combo's text.
        EXPECT_EQ(d->cboPrinter->currentText(), QString::fromUtf8(c.printer));
        EXPECT_EQ(d->cboCurrency->currentText(), QString::fromUtf8(c.currency));
        // Languages outside 0 to 7 have no entry, so nothing is selected; in range, the selection
        // is not checked here.
        if (c.language < 0 || c.language > 7) {
            EXPECT_EQ(d->cboLanguage->currentIndex(), -1);
        }
        // Null leaves the box as loaded; an empty string clears it, and Save then keeps the stored
        // 2.
        if (c.portTyped)
            retype(d->cboPort->lineEdit(), QString::fromUtf8(c.portTyped));
        d->cmdSave->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);

        auto saved = reread();
        // The stored language survives Save even when the combo had no entry selected for it.
        EXPECT_EQ(saved->Language(), c.language);
        EXPECT_EQ(saved->CommPort(), c.portSaved);
        EXPECT_EQ(saved->DefPrinter(), QString::fromUtf8(c.printer));
        EXPECT_EQ(saved->DefCurrency(), QString::fromUtf8(c.currency));
    }
    EXPECT_TRUE(err.reports().empty());
}

// The port box takes every keystroke: a port typed that is not a whole
// number from 1 to 32767 is refused by Save with the range (the dialog stays
// and nothing is written), never saved as the digits that were typed.
TEST_F(OptionsTest, APortTypedIsSavedAsTypedOrRefused)
{
    // The exact text Save must show for each refused port.
    const QString range = QStringLiteral("The serial port must be a whole number from 1 to 32767.");
    // A fraction, a negative, zero, a number above 32767 and digits followed by a letter; each
    // must be refused whole, not cut down to its digits.
    for (const char* typed : {"1.5", "-5", "0", "40000", "7a"}) {
        SCOPED_TRACE(typed);
        // Port 2 is stored and saved again each round, so every case starts from the same file.
        ctx.gOptions->setCommPort(2);
        ctx.gOptions->saveOptions();
        const QByteArray before = file();
        // Only the messages of this round are compared.
        prompter.shown.clear();
        auto d = open();
        retype(d->cboPort->lineEdit(), QString::fromLatin1(typed));
        // The box has no input filter: it keeps exactly what was typed.
        EXPECT_EQ(d->cboPort->currentText(), QString::fromLatin1(typed));
        d->cmdSave->click();
        EXPECT_TRUE(d->isVisible());
        // Refused, the dialog is neither accepted nor closed, and the file and the stored port
        // stay as they were.
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_EQ(prompter.texts(), QStringList{range});
        EXPECT_EQ(file(), before);
        EXPECT_EQ(reread()->CommPort(), 2);
        // Put right, it is saved.
        retype(d->cboPort->lineEdit(), QStringLiteral("12"));
        d->cmdSave->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(reread()->CommPort(), 12);
    }
}

TEST_F(OptionsTest, TheSystemsPrintersAreListed)
{
    // With no printer lister given, the list is expected to equal the system's printer names in
    // their order.
    app::frmOptions d(ctx, chooser);
    EXPECT_EQ(itemsOf(d.cboPrinter), QPrinterInfo::availablePrinterNames());
}

TEST_F(OptionsTest, TheDatabaseFileBoxAndCancel)
{
    const QString db = ctx.gOptions->DBLocation();
    const QByteArray before = file();
    auto d = open();

    // A cancelled box keeps the path there was.
    d->cmdDB->click();
    ASSERT_EQ(chooser.asked.size(), 1u);
    // The box is asked for with the title, the folder of the current database and a filter naming
    // velmoran.db.
    EXPECT_EQ(chooser.asked[0],
              QStringList({"Data Location", QFileInfo(db).absolutePath(), "Velmoran Data (velmoran.db)"}));
    EXPECT_EQ(d->dbLocation(), db);
    EXPECT_EQ(d->txtDB->text(), db);

    // A choice, then Cancel: nothing is written, in the file or in memory.
    chooser.answers = {home.file(QStringLiteral("other/velmoran.db"))};
    d->cmdDB->click();
    EXPECT_EQ(d->dbLocation(), home.file(QStringLiteral("other/velmoran.db")));
    // The tooltip follows the chosen path.
    EXPECT_EQ(d->txtDB->toolTip(), d->dbLocation());
    retype(d->txtStoreName, QStringLiteral("Not saved"));
    // Cancel after a choice and a typed name leaves both the settings in memory and the file
    // untouched.
    d->cmdCancel->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(ctx.gOptions->DBLocation(), db);
    // The fixture's settings start with no store name, so an empty one shows the typed name was
    // not taken.
    EXPECT_EQ(ctx.gOptions->StoreName(), QString());
    EXPECT_EQ(file(), before);

    // The path box is not typed into: what Save stores is the path behind it.
    EXPECT_TRUE(d->txtDB->isReadOnly());
}

namespace {

// A database file the user may choose, and what Save says of it.
struct ChosenDatabase {
    // Also the suffix of each test name in the instantiation below.
    const char* name;
    // Makes the file at `path` from a good database at `good`; what it
    // returns lives while the dialog saves (another program's hold).
    std::function<std::shared_ptr<void>(const QString& good, const QString& path)> make;
    const char* script;  // dbupdate.xml; empty: none
    const char* told;    // the line after the path; empty: nothing is asked
    const char* reason;  // a part of what follows
};

// EXPECT_TRUE records a failed copy but lets the case go on; an empty pointer means there is
// nothing to hold.
std::shared_ptr<void> copied(const QString& good, const QString& path)
{
    EXPECT_TRUE(QFile::copy(good, path));
    return {};
}

// Drops chm_Supplier from a copy, so the file looks like a database made before that column
// existed.
std::shared_ptr<void> olderCopy(const QString& good, const QString& path)
{
    copied(good, path);
    {
        // The block ends the local handle before the connection is dropped by name below.
        QSqlDatabase db = app::openDatabase(path, QStringLiteral("older"));
        app::execSql(db, QStringLiteral("ALTER TABLE Chemical DROP COLUMN chm_Supplier"));
    }
    app::dropConnection(QStringLiteral("older"));
    return {};
}

// A version-2 step that adds the dropped column back, so the older copy counts as up to date once
// the script is applied.
const char kUpdateBringingSupplierBack[] =
    "<DatabaseUpdate><Step Version='2'>"
    "<Sql>ALTER TABLE Chemical ADD COLUMN chm_Supplier VARCHAR(50) NOT NULL DEFAULT ''</Sql>"
    "</Step></DatabaseUpdate>";

// The first two cases must pass Save with no prompt; each other case must be reported with its
// told line and reason.
const ChosenDatabase kChosen[] = {
    {"OneOfOurs", copied, "", "", ""},
    {"OlderThatTheUpdateBringsUpToDate", olderCopy, kUpdateBringingSupplierBack, "", ""},
    {"NotADatabase",
     [](const QString&, const QString& path) -> std::shared_ptr<void> {
         // A text file where a database is expected.
         writeAll(path, "Formula;Cream A;MLS\r\n");
         return {};
     },
     "", "It is not a database of this program:", "file is not a database"},
    {"NotThere", [](const QString&, const QString&) { return std::shared_ptr<void>(); }, "", "There is no such file.",
     ""},
    {"OlderThanTheProgram", olderCopy, "",
     "The database is of an older version than the program, and the update script does not bring it up to date.",
     "It lacks the columns Chemical.chm_Supplier"},
    {"HeldByAnotherProgram",
     [](const QString& good, const QString& path) -> std::shared_ptr<void> {
         // A second connection under its own name holds an exclusive transaction on the chosen
         // file while the dialog saves.
         copied(good, path);
         const QString name = QStringLiteral("another program");
         QSqlDatabase other = app::openDatabase(path, name);
         app::execSql(other, QStringLiteral("BEGIN EXCLUSIVE"));
         // A shared_ptr with a null pointer still calls its deleter when the last copy goes, which
         // drops the holding connection at the end of the test.
         return std::shared_ptr<void>(nullptr, [name](void*) { app::dropConnection(name); });
     },
     "", "The database is busy: another program is using it.", "database is locked"},
};

// OptionsTest fixture with one ChosenDatabase per instantiated test.
struct OptionsDatabase : OptionsTest, ::testing::WithParamInterface<ChosenDatabase> {};

}  // namespace

// Save checks the database file chosen as start-up would use it and says
// what is wrong before anything is saved: No goes back to the dialog with
// nothing saved, Yes keeps the file.  The file itself is never written.
TEST_P(OptionsDatabase, SaveTellsWhatIsWrongWithTheFileChosen)
{
    // The stored location is the good default database used as the source of every made file.
    const ChosenDatabase& c = GetParam();
    const QString stored = ctx.gOptions->DBLocation();
    const QString path = home.file(QStringLiteral("chosen/velmoran.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // The first character tells whether a script is given; without one, no dbupdate.xml is
    // written.
    if (*c.script)
        writeAll(home.file(QStringLiteral("dbupdate.xml")), c.script);
    const std::shared_ptr<void> made = c.make(stored, path);
    // Snapshot of the chosen file, or empty when it is not there, compared at the end to show Save
    // never wrote it.
    const QByteArray contents = QFileInfo::exists(path) ? readAll(path) : QByteArray();
    const QByteArray before = file();

    chooser.answers = {path};
    auto d = open();
    d->cmdDB->click();
    retype(d->txtStoreName, QStringLiteral("Corner Pharmacy"));
    // A non-empty told line means a prompt is expected; the first Save is answered No.
    if (*c.told) {
        prompter.answers = {MsgResult::No};
        d->cmdSave->click();
        ASSERT_EQ(prompter.shown.size(), 1u);
        const QStringList lines = prompter.shown[0].text.split(QLatin1Char('\n'));
        // At least five lines: header, path, told line, the reason, and the closing question.
        ASSERT_GE(lines.size(), 5) << prompter.shown[0].text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("The program cannot use this file as its database:"));
        EXPECT_EQ(lines[1], path);
        EXPECT_EQ(lines[2], QLatin1String(c.told));
        EXPECT_TRUE(prompter.shown[0].text.contains(QLatin1String(c.reason))) << prompter.shown[0].text.toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("Keep it as the database anyway?"));
        EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(prompter.shown[0].defaultButton, MsgResult::No);
        // Back in the dialog, nothing saved.
        EXPECT_TRUE(d->isVisible());
        // NE rather than EQ Rejected, since a dialog still open may not have a result set yet.
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ(ctx.gOptions->DBLocation(), stored);
        EXPECT_EQ(file(), before);

        // The second Save below is answered Yes.
        prompter.answers = {MsgResult::Yes};
    }
    d->cmdSave->click();
    // Two prompts in all when the file is reported (No, then Yes), none for a good or updatable
    // file.
    EXPECT_EQ(prompter.shown.size(), *c.told ? 2u : 0u) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(ctx.gOptions->DBLocation(), path);
    EXPECT_EQ(reread()->DBLocation(), path);
    EXPECT_EQ(reread()->StoreName(), QStringLiteral("Corner Pharmacy"));
    // Even the older copy that the script could update is left byte for byte as it was.
    EXPECT_EQ(QFileInfo::exists(path) ? readAll(path) : QByteArray(), contents);
}

// Each test is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(Each, OptionsDatabase, ::testing::ValuesIn(kChosen),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShortenString, KeepsTheNameAndIsNeverEmpty)
{
    // A 66-character path whose last "/" stands at position 54, before a
    // 12-character name.
    const QString dir53 = QStringLiteral("/home/pharmacy/data/") + QString(33, QLatin1Char('d'));
    // dir53 is 20 characters plus 33, so the path is 53 + 13 = 66.
    const QString path66 = dir53 + QStringLiteral("/velmoran2.db");
    ASSERT_EQ(path66.size(), 66);
    const QString text60 = QString(30, QLatin1Char('a')) + QString(30, QLatin1Char('b'));
    const QString longName = QStringLiteral("/srv/") + QString(70, QLatin1Char('n')) + QStringLiteral(".db");
    // Traced for the "head, dots, last part" case: the tail "/velmoran2.db" is 13, the dots 3,
    // leaving 55 - 16 = 39 characters of the head.
    const struct {
        const char* what;
        QString text;
        int n;
        QString expected;
    } cases[] = {
        {"short", QStringLiteral("/data/velmoran.db"), 55, QStringLiteral("/data/velmoran.db")},
        {"exactly n", QString(55, QLatin1Char('p')), 55, QString(55, QLatin1Char('p'))},
        {"empty", QString(), 55, QString()},
        {"head, dots, last part", path66, 55, dir53.left(39) + QStringLiteral(".../velmoran2.db")},
        {"no separator", text60, 55, QString(24, QLatin1Char('a')) + QStringLiteral("...") + text60.right(27)},
        {"odd n without separator", text60, 11, QStringLiteral("aa...bbbbb")},
        {"last part just fits", QStringLiteral("/abc/") + QString(51, QLatin1Char('z')), 55,
         QStringLiteral(".../") + QString(51, QLatin1Char('z'))},
        {"last part longer than n", longName, 55, QStringLiteral("...") + longName.right(52)},
        {"tiny n", QStringLiteral("/data/velmoran.db"), 2, QStringLiteral("...b")},
        {"tiny n without separator", QStringLiteral("abcdefgh"), 5, QStringLiteral("...gh")},
    };
    // "no separator" gives 24 + 3 + 27 = 54 characters, and with n 11 it gives 2 + 3 + 5 = 10, so
    // the result can be one short of n.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = app::frmOptions::ShortenString(c.text, c.n);
        EXPECT_EQ(shown, c.expected);
        // Any non-empty text gives a non-empty result.
        if (!c.text.isEmpty()) {
            EXPECT_FALSE(shown.isEmpty());
        }
        // Below 4 the limit cannot hold: "tiny n" keeps the dots and one character, four in all
        // with n 2.
        if (c.n >= 4) {
            EXPECT_LE(shown.size(), c.n);
        }
    }
}

TEST_F(OptionsTest, ASettingThatCannotBeReadIsLeftAsItIs)
{
    // A hand-edited file: the port is not a number, the store name is gone.
    const QString path = home.file(QStringLiteral("options.xml"));
    // Loads the settings file, applies the change to the Configuration root and writes it back, so
    // the next createOptions reads the edited file.
    auto edit = [&](const std::function<void(pugi::xml_node)>& change) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(path.toLocal8Bit().constData()));
        change(doc.child("Configuration"));
        EXPECT_TRUE(doc.save_file(path.toLocal8Bit().constData()));
    };
    edit([](pugi::xml_node root) {
        // The port becomes text that is not a number and the store name element is removed.
        root.child("Options").child("CommPort").text().set("COM1");
        root.child("Pharmacy").remove_child("StoreName");
    });
    // Settings rebuilt from the edited file.
    ctx.createOptions();
    const QString db = ctx.gOptions->DBLocation();

    // The other fields still load.
    auto d = open();
    // One report per unreadable field, both under Form_Load, and the dialog still opens with the
    // rest.
    EXPECT_EQ(err.tags(), QStringList({"frmOptions:Form_Load", "frmOptions:Form_Load"}));
    EXPECT_EQ(d->txtDB->text(), db);
    EXPECT_EQ(d->txtDEA->text(), QStringLiteral("123456789"));
    // The unreadable port leaves the box empty.
    EXPECT_EQ(d->cboPort->currentText(), QString());
    // Save keeps the port and the missing name as they are.
    retype(d->txtCity, QStringLiteral("Bern"));
    d->cmdSave->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    auto saved = reread();
    EXPECT_EQ(saved->City(), QStringLiteral("Bern"));
    EXPECT_EQ(saved->DBLocation(), db);
    EXPECT_EQ(saved->DEA(), QStringLiteral("123456789"));
    // Both getters still fail after Save, so Save did not put values in place of the unreadable
    // port or the missing name.
    EXPECT_EQ(errorNumber([&] { saved->CommPort(); }), 13L);
    EXPECT_EQ(errorNumber([&] { saved->StoreName(); }), 91L);

    // A name typed where the file has no place for it: Save fails, the
    // dialog stays open and the file is not written.
    const QByteArray before = file();
    d = open();
    retype(d->txtStoreName, QStringLiteral("Corner Pharmacy"));
    d->cmdSave->click();
    // With no StoreName element to hold the typed name, the failure is reported under
    // cmdSave_Click.
    EXPECT_EQ(err.tags().last(), QStringLiteral("frmOptions:cmdSave_Click"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(file(), before);
}

TEST_F(OptionsTest, ASaveThatCannotBeWrittenIsToldAndTheDialogStaysOpen)
{
    auto d = open();
    retype(d->txtStoreName, QStringLiteral("Corner Pharmacy"));
    // Something that is not a file stands where the settings file goes.
    const QString path = home.file(QStringLiteral("options.xml"));
    // The settings file is replaced by a folder with a subfolder in it, so the save cannot write a
    // file there.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/in-the-way")));
    d->cmdSave->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    ASSERT_EQ(prompter.shown.size(), 1u);
    const QString told = prompter.shown[0].text;
    // The message starts with the header and the file's path, and must go on past them with a
    // reason.
    const QString lead = QStringLiteral("The file could not be written:\n") + ctx.gOptions->path() + QLatin1Char('\n');
    EXPECT_TRUE(told.startsWith(lead) && told.size() > lead.size()) << told.toStdString();  // with the reason
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
    // The only report is the one from saveOptions.
    EXPECT_EQ(err.tags(), QStringList({"clsOptions:saveOptions"}));
    // Cancel still closes the dialog after the failed save.
    d->cmdCancel->click();
    EXPECT_FALSE(d->isVisible());
}

// The settings take the fields only once the file is written: Cancel after a
// save that failed on a full disk leaves the running program's settings as
// they were, and a later save does not write what was cancelled.
TEST_F(OptionsTest, CancelAfterASaveThatFailedChangesNothing)
{
    app::clsOptions& o = *ctx.gOptions;
    o.setStoreName(QStringLiteral("Old Pharmacy"));
    // The old name is written first, so the file and memory agree before the dialog opens.
    ASSERT_TRUE(o.saveOptions());
    const QByteArray before = file();
    const qint16 patients = o.ShowPatients();
    const QString currency = o.DefCurrency();
    auto d = open();
    retype(d->txtStoreName, QStringLiteral("Corner Pharmacy"));
    // Changed directly on the widgets; "EUR" is not in the currency list and is still taken as the
    // text.
    d->chkPatients->setChecked(!d->chkPatients->isChecked());
    d->cboCurrency->setCurrentText(QStringLiteral("EUR"));
    {
        // The disk under home is full only inside this block, while Save is clicked.
        FullDisk disk(home.path());
        d->cmdSave->click();
    }
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(prompter.shown.size(), 1u);
    // The message names the file and then the device's reason.
    EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("The file could not be written:\n") + o.path()
                                                  + QStringLiteral("\nNo space left on device")))
        << prompter.shown[0].text.toStdString();
    d->cmdCancel->click();
    // After Cancel the settings in memory hold none of the fields of the failed save.
    EXPECT_EQ(o.StoreName(), QStringLiteral("Old Pharmacy"));
    EXPECT_EQ(o.ShowPatients(), patients);
    EXPECT_EQ(o.DefCurrency(), currency);
    EXPECT_EQ(file(), before);
    // Saving from memory again writes the old name, proving nothing cancelled was left behind to
    // be written.
    ASSERT_TRUE(o.saveOptions());
    EXPECT_EQ(reread()->StoreName(), QStringLiteral("Old Pharmacy"));

    // Saved again once there is room, the fields are written and kept.
    auto again = open();
    retype(again->txtStoreName, QStringLiteral("Corner Pharmacy"));
    again->cmdSave->click();
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(o.StoreName(), QStringLiteral("Corner Pharmacy"));
    EXPECT_EQ(reread()->StoreName(), QStringLiteral("Corner Pharmacy"));
}

TEST_F(OptionsTest, CaptionsComeFromTheCatalogueInTheirOrder)
{
    // A catalogue with only two entries, read when the language is built over the home folder.
    writeAll(home.file(QStringLiteral("GermanTranslation.xml")),
             "<Translations Language=\"German\">"
             "<Translate English=\"Options\" Translated=\"Einstellungen\"/>"
             "<Translate English=\"Comm Port\" Translated=\"Schnittstelle\"/>"
             "</Translations>");
    ctx.gLang = std::make_unique<clsLanguage>(LanguageBuild::Program, &err, home.path());
    // Language 2 selects this German catalogue.
    ctx.gLang->setLanguage(2);
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(d->lblPort->text(), QStringLiteral("Schnittstelle"));
    // The label's buddy is the port combo, so its mnemonic focuses that box.
    EXPECT_EQ(d->lblPort->buddy(), d->cboPort);
    // Shown as designed, not translated.
    EXPECT_EQ(d->lblCurrency->text(), QStringLiteral("Currency"));
    EXPECT_EQ(d->fraPrinter->title(), QStringLiteral("Printer"));
    EXPECT_EQ(d->cmdDB->text(), QStringLiteral("..."));
    EXPECT_EQ(d->cmdSave->text(), QStringLiteral("&Save"));
    EXPECT_EQ(d->cmdCancel->text(), QStringLiteral("&Cancel"));

    // Collects the English side of every entry the catalogue now holds, in document order.
    QStringList added;
    for (pugi::xml_node t : ctx.gLang->document().child("Translations").children("Translate"))
        added << QString::fromUtf8(t.attribute("English").value());
    // The two written entries come first, then one entry per other caption the dialog looked up,
    // in the order it looked them up.
    EXPECT_EQ(added, QStringList({"Options", "Comm Port", "Company Options", "Velmoran Options", "Data Location",
                                  "Address", "City", "License ID", "Fax", "Phone", "State", "Company Name",
                                  "Postal Code", "Language", "Show Patients", "Override Speed Recommendations"}));
}

TEST(LanguageSeven, IsOneLanguageInTheWizardTheOptionsAndBothCatalogues)
{
    // Languages 0 to 7 have the same name in both catalogue builds.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clsLanguage::nameOf(LanguageBuild::Program, i), clsLanguage::nameOf(LanguageBuild::Control, i));
    }
    EXPECT_EQ(app::frmWizard::captionOf(7), QStringLiteral("Polish"));
    EXPECT_EQ(app::frmOptions::languageEntry(7), QStringLiteral("Polish"));
    EXPECT_EQ(clsLanguage::nameOf(LanguageBuild::Program, 7), QStringLiteral("Polish"));
}

namespace {

// The shell fixture plus ports and a fake chooser, so the Options dialog shown by the program runs
// against them.
struct OptionsRoad : ShellFixture {
    Ports ports;
    FakeChooser chooser;
};

}  // namespace

TEST_F(OptionsRoad, AFileThatIsNotOursLeadsThroughOptionsToTheFileChosenThere)
{
    const QString notOurs = home.file(QStringLiteral("notes.txt"));
    writeAll(notOurs, "Formula;Cream A;MLS\r\n");
    // Before start-up the settings point the database at a text file.
    prepare([&](app::clsOptions& o) { o.setDBLocation(notOurs); });
    const QString good = home.file(QStringLiteral("pharmacy data/velmoran.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(good).absolutePath()));
    ASSERT_TRUE(QFile::copy(app::clsOptions::defaultDBLocation(), good));
    // The default database is removed, so the only database left is the copy chosen in the dialog.
    ASSERT_TRUE(QFile::remove(app::clsOptions::defaultDBLocation()));

    // The real dialog behind the program's dialogs; the user answers Yes,
    // chooses the good file and saves.
    app::ProgramDialogs real(chooser, [] { return QStringList(); });
    // The program's request for Options goes to the real dialog.
    dialogs.onOptions = [&](app::AppContext& c) { real.showOptions(c); };
    // The one answer, Yes, is for the invalid-location prompt.
    prompter.answers = {MsgResult::Yes};
    chooser.answers = {good};
    QString chosenShown;
    // Runs when a frmOptions goes modal: choose the good file, note what the box shows, save.
    auto driver = onModal<app::frmOptions>([&](app::frmOptions& d) {
        d.cmdDB->click();
        chosenShown = d.txtDB->text();
        d.cmdSave->click();
    });
    // Start-up meets the bad location, prompts, shows Options, then opens the database chosen
    // there.
    app::frmMain& w = started();

    EXPECT_TRUE(driver->fired());
    EXPECT_EQ(chosenShown, good);
    ASSERT_EQ(prompter.shown.size(), 1u);
    // Only the first line of the prompt is compared.
    EXPECT_EQ(prompter.shown[0].text.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Database location invalid, please select new location."));
    EXPECT_EQ(dialogs.optionsShown, 1);
    EXPECT_TRUE(ctx.gConn().isOpen());
    // The open connection is to the chosen file, and the file records that location.
    EXPECT_EQ(ctx.gConnString, app::connectionText(good));
    EXPECT_EQ(app::clsOptions(ctx).DBLocation(), good);
    // Start-up went on after the dialog: the main window did not end.
    EXPECT_FALSE(w.ended());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();

    // The menu's Options opens the same dialog; Cancel leaves the file alone.
    const QByteArray before = readAll(home.file(QStringLiteral("options.xml")));
    // A second handler for the next modal dialog, answering Cancel.
    auto cancel = onModal<app::frmOptions>([](app::frmOptions& d) { d.cmdCancel->click(); });
    // Options opened from the File menu.
    pressTool(w, QStringLiteral("mnuFile"), QStringLiteral("mnuOptions"));
    EXPECT_TRUE(cancel->fired());
    EXPECT_EQ(dialogs.optionsShown, 2);
    EXPECT_EQ(readAll(home.file(QStringLiteral("options.xml"))), before);
}

TEST_F(OptionsRoad, LanguageSevenKeepsItsEarlierFileForTheProgramAndThePanel)
{
    // Language 7 stored before start-up, with its catalogue under the file name
    // SwissTranslation.xml.
    prepare([](app::clsOptions& o) { o.setLanguage(7); });
    writeAll(home.file(QStringLiteral("SwissTranslation.xml")),
             "<Translations Language=\"Swiss\"><Translate English=\"Formulas\" Translated=\"Receptury\"/>"
             "</Translations>");
    app::frmMain& w = started();
    const QString path = home.file(QStringLiteral("SwissTranslation.xml"));
    EXPECT_EQ(ctx.gLang->translationPath(), path);
    // The third recorded start-up call passes 7 and the same catalogue path to Init_Control.
    EXPECT_TRUE(startUpCalls.value(2).startsWith(QStringLiteral("Init_Control(1|7|0|%1|").arg(path)))
        << startUpCalls.value(2).toStdString();
    // The tool tip comes from the catalogue entry written above.
    EXPECT_EQ(w.ActiveBar().tool(QStringLiteral("FormBar"), QStringLiteral("cmdFormulas")).toolTip(),
              QStringLiteral("Receptury"));

    app::frmOptions d(ctx, chooser);
    // The dialog shows language 7 as "Polish".
    EXPECT_EQ(d.cboLanguage->currentText(), QStringLiteral("Polish"));
}
