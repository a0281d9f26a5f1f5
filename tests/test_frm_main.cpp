// The main window's start-up, its texts and its closing, with the mixer panel
// control replaced by a recording stand-in made by the panel's ProgID.
#include "another_writer.h"
#include "cls_language.h"
#include "database.h"
#include "frm_starting.h"
#include "frm_velmoran.h"
#include "full_disk.h"
#include "modal.h"
#include "panel_host.h"
#include "program_folder.h"
#include "read_only_folder.h"
#include "shell_fixture.h"
#include "time_bounds.h"
#include "tool_pictures.h"
#include "view_factory.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QToolBar>

#include <pugixml.hpp>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace vlm;
using namespace vlm::test;

namespace {

struct StartUpCase {
    const char* name;
    const char* admin;
    bool service;
    bool patients;
};

class StartUp : public ShellFixture, public ::testing::WithParamInterface<StartUpCase> {};

}  // namespace

TEST_P(StartUp, CallsTheControlInOrderAndHostsTheViews)
{
    const StartUpCase& c = GetParam();
    prepare([&](app::clsOptions& o) {
        o.setAdmin(QString::fromUtf8(c.admin));
        o.setShowPatients(c.patients ? 1 : 0);
        o.setCommPort(3);
        o.setLanguage(2);
        o.setOverrideSpeed(1);
        o.setStoreName(QStringLiteral("Corner Pharmacy"));
        o.setPhone(QStringLiteral("555-0100"));
    });
    app::frmMain& w = started();

    EXPECT_EQ(w.serviceMode(), c.service);
    const QString path = ctx.gLang->translationPath();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("GermanTranslation.xml"));
    EXPECT_EQ(startUpCalls,
              QStringList({"created", "setCompanyInfo(Corner Pharmacy||555-0100)",
                           QStringLiteral("Init_Control(3|2|1|%1|%2)").arg(path, c.service ? "True" : "False"),
                           "FormulaTypes", "JarSizes", "TimeIndexs", "cmdPower_Click"}));
    EXPECT_EQ(ctx.gFormulaTypes.value(9), QStringLiteral("Manuell"));
    EXPECT_EQ(ctx.gJarSizes.value(1), QStringLiteral("15 ml"));
    EXPECT_EQ(ctx.gTimeIndexs.size(), 256);

    // The views, Patients only when shown; the Formulas view listens, as does
    // the device window.
    EXPECT_EQ(views[app::ViewPatients] != nullptr, c.patients);
    EXPECT_EQ(w.ActiveBar().tool(QStringLiteral("FormBar"), QStringLiteral("cmdPatients")).enabled(), c.patients);
    EXPECT_EQ(w.ActiveBar().tool(QStringLiteral("mnuForms"), QStringLiteral("mnuPatients")).enabled(), c.patients);
    EXPECT_EQ(w.currentView(), int(app::ViewFormulas));
    for (int n = 0; n < 5; ++n) {
        if (views[n]) {
            EXPECT_EQ(views[n]->Listener(), n == app::ViewFormulas) << n;
        }
    }
    EXPECT_TRUE(w.deviceWindow()->Listener());
    EXPECT_EQ(w.ActiveBar().tool(QStringLiteral("Velmoran"), QStringLiteral("frmVelmoran")).hostedWindow(),
              w.deviceWindow());
    EXPECT_EQ(w.ActiveBar().tool(QStringLiteral("Formulas"), QStringLiteral("frmFormula")).hostedWindow(),
              views[app::ViewFormulas]);
    EXPECT_TRUE(w.ActiveBar().band(QStringLiteral("Formulas")).shown());
    EXPECT_FALSE(w.ActiveBar().band(QStringLiteral("Chemicals")).shown());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmoran Control Panel: Formulas  :  record of Formulas"));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(prompter.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(AdminAndPatients, StartUp,
                         ::testing::Values(StartUpCase{"service_code", "servicevm", true, false},
                                           StartUpCase{"service_code_with_patients", "servicevm", true, true},
                                           StartUpCase{"other_case", "ServiceVM", false, true},
                                           StartUpCase{"surrounding_blanks", " servicevm ", false, false},
                                           StartUpCase{"empty", "", false, true},
                                           StartUpCase{"default", "0", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every button of the two toolbars shows a picture of its own from the
// program's icon theme (not one the platform happens to have), full while
// the tool is available and faint while it is not.
TEST_F(ShellFixture, EveryToolbarButtonHasAPictureOfItsOwn)
{
    prepare();
    app::frmMain& w = started();
    EXPECT_EQ(QIcon::themeName(), app::kIconTheme);
    std::vector<std::pair<QString, QImage>> pictures;
    for (const char* band : {"FormBar", "MainBar"}) {
        for (const auto& tool : w.ActiveBar().band(QLatin1String(band)).tools()) {
            if (tool->name() == QLatin1String("txtSearch"))
                continue;
            SCOPED_TRACE(tool->name().toStdString());
            const QString name = app::pictureName(tool->name());
            EXPECT_TRUE(QIcon::hasThemeIcon(name)) << name.toStdString();
            const QIcon icon = tool->action()->icon();
            ASSERT_FALSE(icon.isNull());
            const QImage normal = icon.pixmap(32, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage disabled = icon.pixmap(32, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(normal.size(), QSize(32, 32));
            auto ink = [](const QImage& image) {
                qint64 sum = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x)
                        sum += qAlpha(image.pixel(x, y));
                }
                return sum;
            };
            EXPECT_GT(ink(normal), 2 * ink(disabled));
            for (const auto& [other, picture] : pictures)
                EXPECT_NE(normal, picture) << "the same picture as " << other.toStdString();
            pictures.push_back({tool->name(), normal});
        }
    }
    EXPECT_EQ(pictures.size(), 20u);
}

TEST_F(ShellFixture, ServiceModeNeedsTheCodeOfTheSettingFile)
{
    prepare([](app::clsOptions& o) { o.setAdmin(QStringLiteral("servicevm")); });
    // Another code in the program folder's setting: the old one no longer works.
    writeAll(home.file(QStringLiteral("service.xml")), "<Service AccessCode=\"otherpass\"/>");
    EXPECT_FALSE(started().serviceMode());
}

TEST_F(ShellFixture, ASecondInstanceEndsBeforeTheDatabaseIsTouched)
{
    prepare();
    QLockFile first(ProgramFolder::filePath(QStringLiteral("velmoran.lock")));
    ASSERT_TRUE(first.tryLock(0));
    const QString db = app::clsOptions::defaultDBLocation();
    const QDateTime before = QFileInfo(db).lastModified();
    const qint64 size = QFileInfo(db).size();

    app::frmMain& w = started();
    EXPECT_TRUE(w.ended());
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("Velmoran control panel is already running, only one instance allowed."));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(ctx.gConn().isOpen());
    EXPECT_EQ(QFileInfo(db).lastModified(), before);
    EXPECT_EQ(QFileInfo(db).size(), size);
    EXPECT_TRUE(startUpCalls.isEmpty());
    EXPECT_EQ(w.deviceWindow(), nullptr);
}

TEST_F(ShellFixture, AStartWithoutTheControlReportsItAndGoesOn)
{
    prepare();
    ControlRegistry empty(home.file(QStringLiteral("none.json")));
    app::frmMain::Setup setup;
    setup.registry = &empty;
    setup.controlLibrary = home.file(QStringLiteral("missing.so"));
    app::frmMain w(ctx, std::move(setup));
    w.Form_Load();
    EXPECT_FALSE(w.ended());
    // The control could not be made: that step, the three lists and the
    // power-on are each reported; the Formulas view is still selected.
    EXPECT_EQ(err.tags().count(QStringLiteral("frmMain:Form_Load")), 5);
    EXPECT_EQ(w.currentView(), int(app::ViewFormulas));
    EXPECT_TRUE(w.deviceWindow()->Listener());
}

// The device window checks the connection of the panel's mixDone where it
// makes it: a control that gives none is reported and the user told, since
// none of its mixes would be logged.
TEST_F(ShellFixture, APanelWhoseMixDoneCannotBeConnectedIsReportedAndTold)
{
    prepare();
    app::frmMain& w = started();
    ASSERT_NE(w.deviceWindow(), nullptr);
    EXPECT_TRUE(w.deviceWindow()->ctlVelmoran1().mixDoneConnected());  // the recording control
    EXPECT_TRUE(prompter.shown.empty());

    w.deviceWindow()->adoptControl(new QWidget);
    EXPECT_FALSE(w.deviceWindow()->ctlVelmoran1().mixDoneConnected());
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("frmVelmoran:createControl")});
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("The mixer panel cannot report finished mixes: they will not be logged."));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
}

TEST_F(ShellFixture, TranslateFormAddsEachTextOnceInTheOrderOfFirstUse)
{
    prepare();
    app::frmMain& w = started();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(ctx.gLang->translationPath().toLocal8Bit().constData()));
    QStringList texts;
    for (pugi::xml_node t : doc.child("Translations").children("Translate"))
        texts << QString::fromUtf8(t.attribute("English").value());
    // The starting window's texts come first.
    const QStringList expected = {"Velmoran Control Panel",
                                  "Mixer port:",
                                  "Opening the database...",
                                  "Current Formula",
                                  "Formulas",
                                  "Chemicals",
                                  "Logs",
                                  "Patients",
                                  "First Record",
                                  "Previous Record",
                                  "Next Record",
                                  "Last Record",
                                  "Edit Record",
                                  "Save Record",
                                  "Copy Record",
                                  "Cancel Edit",
                                  "New Record",
                                  "Delete Record",
                                  "Find",
                                  "Print",
                                  "Export",
                                  "&Label",
                                  "&Worksheet",
                                  "&Formula Log",
                                  "&Report",
                                  "&Jar Report",
                                  "C&urrent Formula",
                                  "&Formulas",
                                  "&Chemicals",
                                  "&Logs",
                                  "&Patients",
                                  "&Make Formula",
                                  "&Options",
                                  "&File",
                                  "&Print",
                                  "&Export",
                                  "E&xit",
                                  "&Help",
                                  "&Update Velmoran",
                                  "&About",
                                  "&Activities"};
    EXPECT_EQ(texts.mid(0, expected.size()), expected);
    EXPECT_EQ(texts.removeDuplicates(), 0);
    // English texts as written; the File menu's Export entry has its "&E".
    app::ToolBands& bands = w.ActiveBar();
    EXPECT_EQ(bands.tool(QStringLiteral("mnuFile"), QStringLiteral("mnuExport")).caption(), QStringLiteral("&Export"));
    EXPECT_EQ(bands.tool(QStringLiteral("MainBar"), QStringLiteral("cmdMake")).toolTip(),
              QStringLiteral("&Make Formula"));
    EXPECT_EQ(bands.tool(QStringLiteral("mnuPrint"), QStringLiteral("mnuJarReport")).caption(),
              QStringLiteral("&Jar Report"));
}

TEST_F(ShellFixture, AMissingToolIsReportedNotIgnored)
{
    prepare();
    app::frmMain& w = started();
    EXPECT_THROW(w.ActiveBar().tool(QStringLiteral("MainBar"), QStringLiteral("cmdNope")), NumberedError);
    EXPECT_THROW(w.ActiveBar().band(QStringLiteral("NoBand")), NumberedError);
    EXPECT_THROW(w.clickTool(QStringLiteral("FormBar"), QStringLiteral("cmdNope")), NumberedError);
}

TEST_F(ShellFixture, PrintAndExportAreOneMenuEach)
{
    prepare();
    app::frmMain& w = started();
    app::ToolBands& bands = w.ActiveBar();
    QMenu* print = bands.band(QStringLiteral("mnuPrint")).menu();
    EXPECT_EQ(bands.tool(QStringLiteral("mnuFile"), QStringLiteral("mnuPrint")).action()->menu(), print);
    EXPECT_EQ(bands.tool(QStringLiteral("MainBar"), QStringLiteral("cmdPrint")).action()->menu(), print);
    EXPECT_EQ(bands.tool(QStringLiteral("MainBar"), QStringLiteral("cmdExport")).action()->menu(),
              bands.band(QStringLiteral("mnuExport")).menu());
    bands.tool(QStringLiteral("mnuPrint"), QStringLiteral("mnuLabel")).setEnabled(false);
    EXPECT_FALSE(print->actions().at(4)->isEnabled());
}

TEST_F(ShellFixture, ClosingAsksTheViewsInOrderAndStopsAtTheFirstCancel)
{
    prepare([](app::clsOptions& o) { o.setShowPatients(1); });
    app::frmMain& w = started();
    views[app::ViewChemicals]->closeAnswer = 2;
    EXPECT_FALSE(w.close());
    EXPECT_EQ(journal, QStringList({"Formulas:closeForm", "Chemicals:closeForm"}));
    EXPECT_TRUE(recordedCalls().isEmpty());  // the panel stays on
    EXPECT_EQ(ended, 0);

    journal.clear();
    views[app::ViewChemicals]->closeAnswer = 7;
    views[app::ViewLogs]->closeAnswer = 6;
    EXPECT_TRUE(w.close());
    EXPECT_EQ(journal,
              QStringList({"Formulas:closeForm", "Chemicals:closeForm", "Logs:closeForm", "Patients:closeForm"}));
    EXPECT_EQ(recordedCalls(), QStringList({"Kill_Control"}));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(w.ended());
}

TEST_F(ShellFixture, TheMainWindowShowsThePanelAndTranslatedMenus)
{
    prepare([](app::clsOptions& o) {
        o.setLanguage(2);
        o.setCommPort(7);
    });
    // Port 7 names a device that does not exist.
    qputenv("VELMORAN_COM7", home.file(QStringLiteral("no-such-port")).toUtf8());
    // A German file that already holds some of the window's texts.
    writeAll(home.file(QStringLiteral("GermanTranslation.xml")),
             "<Translations Language=\"German\">"
             "<Translate English=\"Velmoran Control Panel\" Translated=\"Velmoran Bedienfeld\"/>"
             "<Translate English=\"Formulas\" Translated=\"Rezepturen\"/>"
             "<Translate English=\"Current Formula\" Translated=\"Aktuelle Rezeptur\"/>"
             "<Translate English=\"Chemicals\" Translated=\"Substanzen\"/>"
             "<Translate English=\"Logs\" Translated=\"Protokolle\"/>"
             "<Translate English=\"&amp;File\" Translated=\"&amp;Datei\"/>"
             "<Translate English=\"&amp;Activities\" Translated=\"&amp;Aktivit\xc3\xa4ten\"/>"
             "<Translate English=\"&amp;Help\" Translated=\"&amp;Hilfe\"/>"
             "</Translations>");
    registry.registerServer(QStringLiteral(VLMCTL_PATH));  // the real panel
    QString told;
    auto answer = onModal<QMessageBox>([&](QMessageBox& box) {
        told = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    app::frmMain& w = started(false);
    qunsetenv("VELMORAN_COM7");
    // Without a mixer on the port the panel says so, and start-up goes on.
    EXPECT_TRUE(told.startsWith(QStringLiteral("It does not appear that the Velmoran is on"))) << told.toStdString();
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.menuBar()->actions().at(0)->text(), QStringLiteral("&Datei"));
    EXPECT_EQ(w.ActiveBar().tool(QStringLiteral("FormBar"), QStringLiteral("cmdFormulas")).toolTip(),
              QStringLiteral("Rezepturen"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmoran Bedienfeld: Rezepturen  :  "));
    QWidget* panel = w.deviceWindow()->findChild<QWidget*>(QStringLiteral("ctlVelmoran1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    w.grab().save(QStringLiteral(SCREENSHOT_DIR "/main-window.png"));
    w.deviceWindow()->closeForm();
}

// A folder where the lock of the one instance cannot be made is told as what
// it is; "already running" is kept for a lock that a running program holds.
TEST_F(ShellFixture, AProgramFolderThatCannotBeWrittenIsToldAsSuch)
{
    prepare();
    ReadOnlyFolder readOnly(home.path());
    if (!readOnly.works())
        GTEST_SKIP() << readOnly.why().toStdString();
    app::frmMain& w = started();
    EXPECT_TRUE(w.ended());
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("The program folder cannot be written:\n") + ProgramFolder::path()
                                          + QStringLiteral("\nPermission denied"));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(ctx.gConn().isOpen());
    EXPECT_TRUE(startUpCalls.isEmpty());
}

TEST_F(ShellFixture, ALockLeftByAProgramThatEndedInAFolderThatCannotBeWrittenIsNoSecondInstance)
{
    prepare();
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    writeAll(ProgramFolder::filePath(QStringLiteral("velmoran.lock")),
             QByteArray::number(pid) + "\nvelmoran\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    ReadOnlyFolder readOnly(home.path());
    if (!readOnly.works())
        GTEST_SKIP() << readOnly.why().toStdString();
    EXPECT_TRUE(started().ended());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("The program folder cannot be written:\n")
                                            + ProgramFolder::path() + QStringLiteral("\nPermission denied")});
}

// A language file that cannot be read is told once at start-up and stays as
// it is: neither the program's catalogue nor the mixer panel's writes to it.
TEST_F(ShellFixture, ALanguageFileThatCannotBeReadIsToldOnceAndKept)
{
    prepare([](app::clsOptions& o) {
        o.setLanguage(2);
        o.setCommPort(7);
    });
    qputenv("VELMORAN_COM7", home.file(QStringLiteral("no-such-port")).toUtf8());
    const QString path = ProgramFolder::filePath(QStringLiteral("GermanTranslation.xml"));
    const QByteArray broken = "<Translations Language=\"German\"><Translate English=\"Formulas\" Translated=\"Rez";
    writeAll(path, broken);
    registry.registerServer(QStringLiteral(VLMCTL_PATH));  // the real panel, with its own catalogue
    auto answer = onModal<QMessageBox>([&](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    app::frmMain& w = started(false);
    qunsetenv("VELMORAN_COM7");
    ASSERT_EQ(prompter.shown.size(), 1u);
    const QString told = prompter.shown[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("The language file could not be read, so the texts are shown in "
                                               "English. The file was left as it is:\n")
                                + path + QLatin1Char('\n')))
        << told.toStdString();
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(err.tags().contains(QStringLiteral("clsLanguage:setLanguage")));
    EXPECT_EQ(w.ActiveBar().tool(QStringLiteral("FormBar"), QStringLiteral("cmdFormulas")).toolTip(),
              QStringLiteral("Formulas"));
    ctx.T(QStringLiteral("A text asked for later"));
    EXPECT_EQ(readAll(path), broken);
    w.deviceWindow()->closeForm();
}

// On a disk that fails (here: every sync to it), every save of the program
// is told with its file and reason, and every earlier file stays whole.
TEST_F(ShellFixture, OnAFailingDiskEverySaveIsToldAndEveryEarlierFileStaysWhole)
{
    prepare();
    const QString language = ProgramFolder::filePath(QStringLiteral("EnglishTranslation.xml"));
    const QString settings = ProgramFolder::filePath(QStringLiteral("options.xml"));
    const QByteArray earlierLanguage = "<Translations Language=\"English\"/>";
    const QByteArray earlierRegistry = "{\"controls\":{}}";
    writeAll(language, earlierLanguage);
    writeAll(registry.file(), earlierRegistry);
    const QByteArray earlierSettings = readAll(settings);
    const QString placement = ProgramFolder::filePath(QStringLiteral("window.ini"));
    const QByteArray earlierPlacement = "[MainWindow]\n";
    writeAll(placement, earlierPlacement);
    controlLibrary = QStringLiteral(RECORDING_CONTROL_PATH);  // registered at start-up
    {
        FullDisk disk(home.path(), FullDisk::Fault::Sync);
        app::frmMain& w = started();
        EXPECT_FALSE(w.ended());
        ctx.gOptions->setStoreName(QStringLiteral("Corner Pharmacy"));
        EXPECT_FALSE(ctx.gOptions->saveOptions());
        ctx.T(QStringLiteral("A text asked for on the failing disk"));
        // The language file's failure is told from the event loop, once.
        QCoreApplication::processEvents();
        ctx.T(QStringLiteral("Another text asked for on the failing disk"));
        QCoreApplication::processEvents();
        // The window's placement is kept as the program ends.
        EXPECT_TRUE(w.close());
    }
    auto told = [](const QString& path) {
        return QStringLiteral("The file could not be written:\n") + path + QStringLiteral("\nInput/output error");
    };
    EXPECT_EQ(prompter.texts(), QStringList({told(registry.file()), told(settings), told(language), told(placement)}));
    EXPECT_EQ(readAll(placement), earlierPlacement);
    EXPECT_EQ(readAll(language), earlierLanguage);
    EXPECT_EQ(readAll(registry.file()), earlierRegistry);
    EXPECT_EQ(readAll(settings), earlierSettings);
}

// The language file's failure, which the user never asked for, waits for the
// message box the user is reading (here: about an export on the same full
// disk) and comes after it, once.
TEST_F(ShellFixture, TheLanguageFilesFailureComesAfterTheMessageTheUserIsReading)
{
    prepare();
    started();
    prompter.shown.clear();
    const QString language = ProgramFolder::filePath(QStringLiteral("EnglishTranslation.xml"));
    int toldWhileReading = -1;
    {
        FullDisk disk(home.path());
        ctx.T(QStringLiteral("A text asked for on the full disk"));
        auto answer = onModal<QMessageBox>([&](QMessageBox& box) {
            toldWhileReading = int(prompter.shown.size());
            box.button(QMessageBox::Ok)->click();
        });
        QMessageBox::critical(nullptr, ctx.title, QStringLiteral("The export could not be written"));
        ctx.T(QStringLiteral("Another text asked for on the full disk"));
    }
    EXPECT_EQ(toldWhileReading, 0);
    // Told once the box is closed, at the next try; then nothing more comes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.shown.empty(); }, int(kEventTimeout * 1000)));
    QTest::qWait(500);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("The file could not be written:\n") + language
                                            + QStringLiteral("\nNo space left on device")});
}

// --- A database the program cannot use, at start-up ---

namespace {

// The step of version 1 that every database already has: run again, it
// would rename the chemical.
const QByteArray kStepAlreadyApplied = "<DatabaseUpdate><Step Version='1'>"
                                       "<Sql>UPDATE Chemical SET chm_Name = chm_Name || ' (again)'</Sql>"
                                       "</Step></DatabaseUpdate>";
const QByteArray kStepBringingSupplierBack =
    "<DatabaseUpdate><Step Version='2'>"
    "<Sql>ALTER TABLE Chemical ADD COLUMN chm_Supplier VARCHAR(50) NOT NULL DEFAULT ''</Sql>"
    "</Step></DatabaseUpdate>";

// Lays down the program folder with the database in a folder of its own,
// as on a shared drive, holding the chemical Zinc oxide and what the
// statements `more` make of it; its path.
QString sharedDatabase(ShellFixture& f, const QStringList& more = {})
{
    const QString path = f.home.file(QStringLiteral("data/velmoran.db"));
    f.prepare([&](app::clsOptions& o) { o.setDBLocation(path); },
              [&](app::AppContext& boot) {
                  QDir().mkpath(QFileInfo(path).absolutePath());
                  QFile::rename(app::clsOptions::defaultDBLocation(), path);
                  app::execSql(boot.openDB(), QStringLiteral("INSERT INTO Chemical (chm_Name) VALUES ('Zinc oxide')"));
                  for (const QString& statement : more)
                      app::execSql(boot.openDB(), statement);
              });
    return path;
}

struct UnusableDatabase {
    const char* name;
    // Spoils the database at `path` (with the test's fixture at hand); what
    // it returns lives through the start-up (a lock, a folder's rights).
    std::function<std::shared_ptr<void>(ShellFixture&, const QString& path)> spoil;
    const char* script;  // dbupdate.xml
    // The one message, as it begins after the path's line; empty: none.
    QString told;
    QString reason;  // what the message says after the path
    MsgResult answer = MsgResult::OK;
    bool usable = false;  // the connection is open after start-up
};

struct StartUpDatabase : ShellFixture, ::testing::WithParamInterface<UnusableDatabase> {};

std::shared_ptr<void> holdWith(const QString& path, const char* statement)
{
    const QString name = QStringLiteral("held by another program");
    QSqlDatabase other = app::openDatabase(path, name);
    app::execSql(other, QString::fromLatin1(statement));
    return std::shared_ptr<void>(nullptr, [name](void*) { app::dropConnection(name); });
}

// A folder that cannot be written while the result lives; throws the reason
// where that cannot be done (the case is skipped).
std::shared_ptr<void> rightsTaken(const QString& folder)
{
    auto readOnly = std::make_shared<ReadOnlyFolder>(folder);
    if (!readOnly->works())
        throw std::runtime_error(readOnly->why().toStdString());
    return readOnly;
}

const UnusableDatabase kUnusable[] = {
    {"ReadOnlyFile",
     [](ShellFixture& f, const QString& path) -> std::shared_ptr<void> {
         QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         // Only to take from root the right to write anyway.
         QDir().mkpath(f.home.file(QStringLiteral("spare")));
         return rightsTaken(f.home.file(QStringLiteral("spare")));
     },
     "", QStringLiteral("The database file cannot be written:"), QStringLiteral("Permission denied")},
    {"FolderCannotBeWritten",
     [](ShellFixture&, const QString& path) { return rightsTaken(QFileInfo(path).absolutePath()); }, "",
     QStringLiteral("The database file cannot be written:"), QStringLiteral("The folder ")},
    {"NotADatabase",
     [](ShellFixture&, const QString& path) -> std::shared_ptr<void> {
         writeAll(path, "Formula;Cream A;MLS\r\n");
         return {};
     },
     "", QStringLiteral("Database location invalid, please select new location."),
     QStringLiteral("file is not a database"), MsgResult::Yes},
    {"OlderVersion",
     [](ShellFixture&, const QString& path) -> std::shared_ptr<void> {
         holdWith(path, "ALTER TABLE Chemical DROP COLUMN chm_Supplier");
         return {};
     },
     "", QStringLiteral("The database is of an older version than the program and cannot be used:"),
     QStringLiteral("It lacks the columns Chemical.chm_Supplier")},
    {"OlderVersionThatTheUpdateBringsUpToDate",
     [](ShellFixture&, const QString& path) -> std::shared_ptr<void> {
         holdWith(path, "ALTER TABLE Chemical DROP COLUMN chm_Supplier");
         return {};
     },
     kStepBringingSupplierBack.constData(), QString(), QString(), MsgResult::OK, true},
    {"HeldByAnotherProgramWithAStepItHas",
     [](ShellFixture&, const QString& path) { return holdWith(path, "BEGIN EXCLUSIVE"); },
     kStepAlreadyApplied.constData(),
     QStringLiteral("The database is in use by another program and cannot be opened now:"),
     QStringLiteral("database is locked")},
    {"TruncatedUpdateScript", [](ShellFixture&, const QString&) { return std::shared_ptr<void>(); },
     "<DatabaseUpdate><Step Version='2'><Sql>UPDATE Chemical SET chm_Name = 'changed'</Sql></Step><Step Ver",
     QStringLiteral("The database could not be brought up to date:"), QStringLiteral("dbupdate.xml cannot be read: "),
     MsgResult::OK, true},
    {"MalformedUpdateScript", [](ShellFixture&, const QString&) { return std::shared_ptr<void>(); },
     "<DatabaseUpdate><Step Version='2'><Sql>UPDATE Chemical SET chm_Name = 'changed'</Step></DatabaseUpdate>",
     QStringLiteral("The database could not be brought up to date:"),
     QStringLiteral("dbupdate.xml cannot be read: Start-end tags mismatch (at byte "), MsgResult::OK, true},
    {"WrittenByAnotherProgramWithAStepToRun",
     [](ShellFixture&, const QString& path) { return holdWith(path, "BEGIN IMMEDIATE"); },
     kStepBringingSupplierBack.constData(), QStringLiteral("The database could not be brought up to date:"),
     QStringLiteral("database is locked"), MsgResult::OK, true},
};

}  // namespace

// Whatever is wrong with the database is told once in all of start-up, with
// its path and the reason; real views load their records meanwhile, and no
// update step runs on a database that already has it.
TEST_P(StartUpDatabase, IsToldOnceWithItsPathAndReason)
{
    const UnusableDatabase& c = GetParam();
    const QString path = sharedDatabase(*this);
    if (*c.script)
        writeAll(home.file(QStringLiteral("dbupdate.xml")), c.script);
    viewFactory = [this](app::ViewNumber n, app::frmMain& m) { return app::makeRecordView(ctx, n, m); };
    if (c.answer != MsgResult::OK)
        prompter.answers = {c.answer};
    {
        std::shared_ptr<void> spoilt;
        try {
            spoilt = c.spoil(*this, path);
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << e.what();
        }
        started();
        EXPECT_EQ(ended, 0);
    }
    if (c.told.isEmpty()) {
        EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    } else {
        ASSERT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
        const QStringList lines = prompter.shown[0].text.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3) << prompter.shown[0].text.toStdString();
        EXPECT_EQ(lines[0], c.told);
        EXPECT_EQ(lines[1], path);
        EXPECT_TRUE(lines[2].contains(c.reason)) << lines[2].toStdString();
    }
    EXPECT_EQ(dialogs.optionsShown, c.answer == MsgResult::Yes ? 1 : 0);
    EXPECT_EQ(ctx.gConn().isOpen(), c.usable);

    // Nothing was run twice: the chemical's name is as it was.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (QString::fromLatin1(c.name) != QLatin1String("NotADatabase")) {
        {
            QSqlQuery name = app::execSql(app::openDatabase(path, QStringLiteral("check")),
                                          QStringLiteral("SELECT chm_Name FROM Chemical"));
            ASSERT_TRUE(name.next());
            EXPECT_EQ(name.value(0).toString(), QStringLiteral("Zinc oxide"));
        }
        app::dropConnection(QStringLiteral("check"));
    }
}

INSTANTIATE_TEST_SUITE_P(Each, StartUpDatabase, ::testing::ValuesIn(kUnusable),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct HeldAtStartUp {
    const char* name;
    bool older;          // the database lacks the column that the script's step adds
    const char* script;  // dbupdate.xml
};

struct StartUpHeld : ShellFixture, ::testing::WithParamInterface<HeldAtStartUp> {};

}  // namespace

// A database another program holds through start-up is told once, with what
// the program will do; once it is free the views work without a restart:
// the view chosen shows its records with its tools, a search finds, New
// adds.  An update step that start-up could not run runs then, once; one
// the database has never runs again.
TEST_P(StartUpHeld, TheViewsWorkOnceTheDatabaseIsFree)
{
    const HeldAtStartUp& c = GetParam();
    QStringList more = {QStringLiteral("INSERT INTO Chemical (chm_Name) VALUES ('Talc')")};
    if (c.older)
        more << QStringLiteral("ALTER TABLE Chemical DROP COLUMN chm_Supplier");
    const QString path = sharedDatabase(*this, more);
    writeAll(home.file(QStringLiteral("dbupdate.xml")), c.script);
    viewFactory = [this](app::ViewNumber n, app::frmMain& m) { return app::makeRecordView(ctx, n, m); };
    app::frmMain* w = nullptr;
    {
        const std::shared_ptr<void> held = holdWith(path, "BEGIN EXCLUSIVE");
        w = &started();
        // Chosen while it is still held: nothing more is told.
        pressTool(*w, QStringLiteral("FormBar"), QStringLiteral("cmdLogs"));
        EXPECT_FALSE(ctx.gConn().isOpen());
    }
    ASSERT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
    const QStringList lines = prompter.shown[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << prompter.shown[0].text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("The database is in use by another program and cannot be opened now:"));
    EXPECT_EQ(lines[1], path);
    EXPECT_TRUE(lines[2].contains(QLatin1String("database is locked"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("The program will try again when you use a view."));
    const app::Tool& edit = w->ActiveBar().tool(QStringLiteral("MainBar"), QStringLiteral("cmdEdit"));
    const app::Tool& next = w->ActiveBar().tool(QStringLiteral("MainBar"), QStringLiteral("cmdNext"));
    EXPECT_FALSE(edit.enabled());

    // The database is free: the view chosen shows its first record, its
    // tools are there and a search finds.
    pressTool(*w, QStringLiteral("FormBar"), QStringLiteral("cmdChemicals"));
    EXPECT_TRUE(ctx.gConn().isOpen());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(":  Zinc oxide"))) << w->windowTitle().toStdString();
    EXPECT_TRUE(edit.enabled());
    EXPECT_TRUE(next.enabled());
    pressTool(*w, QStringLiteral("MainBar"), QStringLiteral("cmdNext"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(":  Talc"))) << w->windowTitle().toStdString();
    typeSearch(QStringLiteral("zinc"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(":  Zinc oxide"))) << w->windowTitle().toStdString();

    // The Formulas view, loaded while the database was held, adds a formula.
    pressTool(*w, QStringLiteral("FormBar"), QStringLiteral("cmdFormulas"));
    pressTool(*w, QStringLiteral("MainBar"), QStringLiteral("cmdNew"));
    {
        QSqlQuery formulas = app::execSql(ctx.openDB(), QStringLiteral("SELECT COUNT(*) FROM Formula"));
        ASSERT_TRUE(formulas.next());
        EXPECT_EQ(formulas.value(0).toInt(), 1);
    }
    pressTool(*w, QStringLiteral("MainBar"), QStringLiteral("cmdCancel"));

    // The update: the missing column is there, no step ran twice.
    EXPECT_TRUE(app::missingColumns(ctx.openDB()).isEmpty());
    {
        QSqlQuery names = app::execSql(ctx.openDB(), QStringLiteral("SELECT chm_Name FROM Chemical ORDER BY 1"));
        QStringList all;
        while (names.next())
            all << names.value(0).toString();
        EXPECT_EQ(all, QStringList({"Talc", "Zinc oxide"}));
    }
    EXPECT_EQ(ctx.gOptions->DBVersion(), c.older ? QStringLiteral("2") : QStringLiteral("1"));
    EXPECT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Each, StartUpHeld,
                         ::testing::Values(HeldAtStartUp{"WithAStepItHas", false, kStepAlreadyApplied.constData()},
                                           HeldAtStartUp{"OlderWithAStepToRun", true,
                                                         kStepBringingSupplierBack.constData()}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second workstation started on an empty database: the mixes another
// workstation logs and the patients it adds afterwards show when the Logs
// and Patients views are chosen, also the view shown while they were added,
// with the tools to browse and search them.  A table still empty leaves its
// view as it was.
TEST_F(ShellFixture, AViewEmptyAtStartUpShowsTheRowsAnotherWorkstationAddsWhenChosen)
{
    prepare([](app::clsOptions& o) { o.setShowPatients(1); });
    viewFactory = [this](app::ViewNumber n, app::frmMain& m) { return app::makeRecordView(ctx, n, m); };
    app::frmMain& w = started();
    const auto title = [&w] { return w.windowTitle().section(QStringLiteral("  :  "), 1); };
    const auto offered = [&w](const char* tool) { return w.ActiveBar().tool(QLatin1String(tool)).enabled(); };
    for (const char* view : {"cmdLogs", "cmdPatients"}) {
        pressTool(w, QStringLiteral("FormBar"), QLatin1String(view));
        EXPECT_EQ(title(), QString()) << view;
        EXPECT_FALSE(offered("txtSearch")) << view;
    }

    // The Patients view shown, another workstation logs a mix and adds a
    // patient.
    {
        AnotherWriter other(ctx.gOptions->DBLocation());
        EXPECT_EQ(other.run(QStringLiteral("INSERT INTO Log (log_Name, log_Lot, log_Date, log_Initials) "
                                           "VALUES ('Zinc salve', 'L-1', '2025-05-20 10:00:00', 'AB')")),
                  QString());
        EXPECT_EQ(other.run(QStringLiteral("INSERT INTO Patient (pat_LName, pat_FName) VALUES ('Kent', 'Jo')")),
                  QString());
    }
    pressTool(w, QStringLiteral("FormBar"), QStringLiteral("cmdLogs"));
    EXPECT_EQ(title(), QStringLiteral("Zinc salve"));
    EXPECT_TRUE(offered("txtSearch"));
    EXPECT_TRUE(offered("cmdNext"));
    EXPECT_TRUE(offered("mnuLabel"));
    pressTool(w, QStringLiteral("FormBar"), QStringLiteral("cmdPatients"));
    EXPECT_EQ(title(), QStringLiteral("Kent, Jo"));
    EXPECT_TRUE(offered("cmdMake"));
    typeSearch(QStringLiteral("kent"));
    EXPECT_EQ(title(), QStringLiteral("Kent, Jo"));

    // No chemical yet: the Chemicals view offers New alone, as before.
    pressTool(w, QStringLiteral("FormBar"), QStringLiteral("cmdChemicals"));
    EXPECT_EQ(title(), QString());
    EXPECT_TRUE(offered("cmdNew"));
    EXPECT_FALSE(offered("txtSearch"));
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A file that is not a database is asked about once per start: after the
// question and the Options dialog at start-up, each New tells its reason
// once, in every view, and nothing asks again or opens Options again.
TEST_F(ShellFixture, AFileThatIsNotADatabaseIsAskedAboutOncePerStart)
{
    const QString path = home.file(QStringLiteral("notes.txt"));
    writeAll(path, "Formula;Cream A;MLS\r\n");
    prepare([&](app::clsOptions& o) { o.setDBLocation(path); });
    viewFactory = [this](app::ViewNumber n, app::frmMain& m) { return app::makeRecordView(ctx, n, m); };
    prompter.answers = {MsgResult::Yes};
    app::frmMain& w = started();
    ASSERT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("Database location invalid")));
    EXPECT_EQ(dialogs.optionsShown, 1);

    for (const char* view : {"cmdFormulas", "cmdFormulas", "cmdChemicals"}) {
        SCOPED_TRACE(view);
        prompter.shown.clear();
        pressTool(w, QStringLiteral("FormBar"), QLatin1String(view));
        pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdNew"));
        ASSERT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("The record could not be added.\n")
                                                      + QStringLiteral("The database file cannot be used:\n") + path))
            << prompter.shown[0].text.toStdString();
        EXPECT_TRUE(prompter.shown[0].text.contains(QLatin1String("file is not a database")));
        EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::OK);
        // The view is as it was, and offers New again.
        EXPECT_TRUE(w.ActiveBar().tool(QStringLiteral("MainBar"), QStringLiteral("cmdNew")).enabled());
    }
    EXPECT_EQ(dialogs.optionsShown, 1);
    EXPECT_EQ(ended, 0);
}

// A mixer switched off: the port opens, nothing answers, and the panel takes
// its time before it says so.  The starting window, with the program's name
// and the port tried, is on screen before that message and goes when the
// main window shows.
TEST_F(ShellFixture, AStartWithASilentMixerShowsTheStartingWindowUntilTheMainWindow)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString port = QString::fromLocal8Bit(::ptsname(master));
    prepare([](app::clsOptions& o) { o.setCommPort(7); });
    qputenv("VELMORAN_COM7", port.toLocal8Bit());
    registry.registerServer(QStringLiteral(VLMCTL_PATH));  // the real panel

    QStringList seenAtTheMessage;
    auto answer = onModal<QMessageBox>([&](QMessageBox& box) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmStarting") && w->isVisible()) {
                for (const char* label : {"lblProgram", "lblStep", "lblPort"})
                    seenAtTheMessage << w->findChild<QLabel*>(QLatin1String(label))->text();
                w->grab().save(QStringLiteral(SCREENSHOT_DIR "/starting-window.png"));
            }
        }
        seenAtTheMessage << box.text().left(40);
        box.button(QMessageBox::Ok)->click();
    });
    app::frmMain& w = started(false);
    qunsetenv("VELMORAN_COM7");
    ::close(master);
    EXPECT_TRUE(answer->fired());
    EXPECT_EQ(seenAtTheMessage,
              QStringList({QStringLiteral("Velmoran Control Panel"), QStringLiteral("Trying the mixer..."),
                           QStringLiteral("Mixer port: COM7 (") + port + QLatin1Char(')'),
                           QStringLiteral("It does not appear that the Velmoran is ")}));
    ASSERT_NE(w.startingWindow(), nullptr);
    EXPECT_TRUE(w.startingWindow()->isVisible());

    w.show();
    EXPECT_EQ(w.startingWindow(), nullptr);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->objectName() == QLatin1String("frmStarting") && top->isVisible());
    w.deviceWindow()->closeForm();
}

// A second instance shows no starting window: it ends at once.
TEST_F(ShellFixture, ASecondInstanceShowsNoStartingWindow)
{
    prepare();
    QLockFile first(ProgramFolder::filePath(QStringLiteral("velmoran.lock")));
    ASSERT_TRUE(first.tryLock(0));
    EXPECT_EQ(started().startingWindow(), nullptr);
}
