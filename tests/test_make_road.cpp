// The whole road from a formula to a logged mix, in one process: the main
// window with its views over a real database file, the mixer panel from the
// control library's test build on the simulated mixer, the quantity and
// log-initials dialogs driven through their controls.
#include "cls_formula.h"
#include "cls_log.h"
#include "control_sim.h"
#include "database.h"
#include "frm_curr_formula.h"
#include "frm_initials.h"
#include "frm_log.h"
#include "frm_make.h"
#include "frm_velmoran.h"
#include "held_database.h"
#include "modal.h"
#include "panel_host.h"
#include "program_make_dialogs.h"
#include "record_grid.h"
#include "report_fixture.h"
#include "shell_fixture.h"
#include "view_factory.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <pugixml.hpp>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

const char* const kHydroCreamMix =
    "<CustomMix PreGrind=\"0\" FreeSpin=\"2\">"
    "<Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:01:00\" Cycles=\"0\"/>"
    "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:00\" Cycles=\"6\"/></CustomMix>";

QString valueAt(const QString& xml, const char* path)
{
    pugi::xml_document doc;
    doc.load_string(xml.toUtf8().constData());
    const pugi::xpath_node n = doc.select_node(path);
    return QString::fromUtf8(n.attribute() ? n.attribute().value() : n.node().text().get());
}

// The picture of a dialog over the main window, as a user sees it.
void picture(QWidget& main, QWidget& dialog, const char* file)
{
    main.resize(1000, 640);
    QPixmap shot = main.grab();
    QPainter p(&shot);
    const QPixmap box = dialog.grab();
    p.fillRect(shot.rect(), QColor(0, 0, 0, 40));
    p.drawPixmap((shot.width() - box.width()) / 2, (shot.height() - box.height()) / 3, box);
    p.end();
    shot.save(QStringLiteral(SCREENSHOT_DIR "/") + QLatin1String(file));
}

struct MakeRoad : ShellFixture {
    void SetUp() override
    {
        prepare([](clsOptions& o) { o.setShowPatients(0); },
                [this](AppContext& boot) {
                    const QSqlDatabase db = boot.openDB();
                    auto chem = [&](const char* name, const char* lot) {
                        return insertedKey(execSql(db,
                                                   QStringLiteral("INSERT INTO Chemical (chm_Name, chm_Lot, chm_Cost, "
                                                                  "chm_AWP, chm_GUID) VALUES (?, ?, 10000, 20000, ?)"),
                                                   {QLatin1String(name), QLatin1String(lot), QLatin1String(name)}));
                    };
                    const qint64 zinc = chem("Zinc oxide", "Z-17");
                    const qint64 lanolin = chem("Lanolin", "L-3");
                    auto formula = [&](const char* name, int type, const char* mix) {
                        const qint64 key = insertedKey(
                            execSql(db,
                                    QStringLiteral(
                                        "INSERT INTO Formula (frm_Name, frm_Quantity, frm_FormType, frm_JarSize, "
                                        "frm_Mix, frm_GUID) VALUES (?, 100, ?, 5, ?, ?)"),
                                    {QLatin1String(name), type, QLatin1String(mix), QLatin1String(name)}));
                        for (const auto& [chemical, qty] : {std::pair{zinc, 20.0}, std::pair{lanolin, 10.0}})
                            execSql(db,
                                    QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty) "
                                                   "VALUES (?, ?, ?)"),
                                    {key, chemical, qty});
                        return key;
                    };
                    preset = formula("Zinc salve", 3, "<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>");
                    custom = formula("Hydro cream", 9, kHydroCreamMix);
                    bare = insertedKey(execSql(db, QStringLiteral("INSERT INTO Formula (frm_Name, frm_Quantity, "
                                                                  "frm_FormType, frm_JarSize, frm_Mix, frm_GUID) "
                                                                  "VALUES ('Bare cream', 100, 3, 5, '', 'B')")));
                    flat =
                        insertedKey(execSql(db, QStringLiteral("INSERT INTO Formula (frm_Name, frm_Quantity, "
                                                               "frm_Mix, frm_GUID) VALUES ('Flat', 0, "
                                                               "'<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>', 'F')")));
                });
        registry.registerServer(QStringLiteral(VLMCTL_SIM_PATH));
        viewFactory = [this](ViewNumber n, frmMain& m) { return makeRecordView(ctx, n, m); };
        app::frmMain& w = window();
        programDialogs = std::make_unique<ProgramMakeDialogs>();
        makeDialogs.real = programDialogs.get();
        w.Form_Load();
        panel = w.deviceWindow()->ctlVelmoran1().control();
        using World = ControlSim* (*)(const QWidget*);
        const auto worldOf =
            reinterpret_cast<World>(QLibrary(QStringLiteral(VLMCTL_SIM_PATH)).resolve("vlmctl_sim_world"));
        world = worldOf(panel);
        ASSERT_NE(world, nullptr);
        seen = std::make_shared<std::vector<std::pair<QString, QString>>>();
        auto sink = seen;
        // What the panel reported, kept before the program handles it.
        w.deviceWindow()->ctlVelmoran1().onMixDone = [this, sink](const QString& newLog, const QString& results) {
            sink->push_back({newLog, results});
            main->deviceWindow()->ctlVelmoran1_mixDone(newLog, results);
        };
        pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
    }
    void TearDown() override
    {
        if (main && main->deviceWindow())
            main->deviceWindow()->closeForm();
    }

    // Makes a formula from the Current Formula view's search box: the
    // quantity dialog is answered with `quantity` (empty: Cancel).
    void make(const QString& name, const QString& quantity, bool shoot = false)
    {
        auto driver = onModal<frmMake>([&](frmMake& d) {
            if (shoot)
                picture(*main, d, "make-quantity.png");
            if (quantity.isEmpty()) {
                d.CancelButton->click();
                return;
            }
            d.txtQTY->selectAll();
            QTest::keyClicks(d.txtQTY, quantity);
            d.OKButton->click();
        });
        main->ActiveBar().tool(QStringLiteral("txtSearch")).setText(name);
        pressTool(*main, QStringLiteral("MainBar"), QStringLiteral("cmdSearch"));
    }
    bool press(const char* member) { return QMetaObject::invokeMethod(panel, member, Qt::DirectConnection); }
    // Runs the mix to its end; the initials dialog is answered with AB/CD.
    void runMix(bool shoot = false, bool cancel = false)
    {
        auto driver = onModal<frmInitials>([&](frmInitials& d) {
            QTest::keyClicks(d.txtInitials, QStringLiteral("AB"));
            QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
            if (shoot)
                picture(*main, d, "make-initials.png");
            (cancel ? d.cmdCancel : d.cmdOK)->click();
        });
        const size_t before = seen->size();
        ASSERT_TRUE(press("pressOK"));  // the selection or the program goes to the mixer
        ASSERT_TRUE(press("pressOK"));  // the jar is mounted
        world->runUntil([&] { return seen->size() > before; }, 1200.0);
        ASSERT_EQ(seen->size(), before + 1);
        EXPECT_TRUE(driver->fired());
        world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::Idle; }, 120.0);
    }
    // Answers each log-initials dialog with AB/CD and OK, counting them.
    std::unique_ptr<ModalDriver> answerInitials(int& dialogs)
    {
        return onModal<frmInitials>([&dialogs](frmInitials& d) {
            ++dialogs;
            QTest::keyClicks(d.txtInitials, QStringLiteral("AB"));
            QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
            d.cmdOK->click();
        });
    }
    QVariant one(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = execSql(ctx.openDB(), sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    frmLog& logs() { return *dynamic_cast<frmLog*>(main->view(ViewLogs)); }
    frmCurrFormula& current() { return dynamic_cast<frmCurrFormula&>(*main->view(ViewCurrent)); }
    // A cell of the Current Formula view's grid as it shows.
    QVariant cell(int row, int column, int role)
    {
        const GridModel* model = current().grdIngredients->gridModel();
        return model->data(model->index(row, column), role);
    }
    QString cell(int row, int column) { return cell(row, column, Qt::DisplayRole).toString(); }

    // The cells of an exported worksheet of the salve made as 50 of 100:
    // its name, and zinc oxide 10 of 20.
    static void expectZincSalveMadeAsFifty(const QStringList& cells)
    {
        EXPECT_TRUE(cells.contains(QStringLiteral("Formula Name: Zinc salve  Normal")))
            << cells.join(QLatin1Char('|')).toStdString();
        const qsizetype zinc = cells.indexOf(QStringLiteral("Zinc oxide"));
        ASSERT_GE(zinc, 0);
        EXPECT_EQ(cells.mid(zinc, 2), QStringList({QStringLiteral("Zinc oxide"), QStringLiteral("10")}));
    }

    std::unique_ptr<ProgramMakeDialogs> programDialogs;
    std::shared_ptr<std::vector<std::pair<QString, QString>>> seen;
    QWidget* panel = nullptr;
    ControlSim* world = nullptr;
    qint64 preset = 0, custom = 0, flat = 0, bare = 0;
};

}  // namespace

TEST_F(MakeRoad, AFormulaOfAHundredMadeAsFiftyIsMixedAndLogged)
{
    make(QStringLiteral("Zinc"), QStringLiteral("50"), true);
    // The view shows the made copy, scaled.
    EXPECT_EQ(current().txtfrm_Name->text(), QStringLiteral("Zinc salve"));
    EXPECT_EQ(current().txtfrm_JarSize->text(), QStringLiteral("50 ml"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("10.000"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("5.000"));
    EXPECT_EQ(makeDialogs.quantityPresets.at(0).MakeQty, 100);

    runMix(true);
    const QString& newLog = seen->at(0).first;
    const QString& results = seen->at(0).second;
    EXPECT_EQ(valueAt(newLog, "/Formula/ID"), QString::number(preset));
    EXPECT_EQ(valueAt(newLog, "/Formula/QTY"), QStringLiteral("100"));
    EXPECT_EQ(valueAt(newLog, "/Formula/Make"), QStringLiteral("50"));
    EXPECT_EQ(valueAt(newLog, "/Formula/Size"), QStringLiteral("4"));
    EXPECT_EQ(valueAt(newLog, "/Formula/CustomMix/@FreeSpin"), QStringLiteral("1"));

    // One log with its snapshot, the lot from the Results document.
    ASSERT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), 1);
    const qint64 logId = one(QStringLiteral("SELECT LogID FROM Log")).toLongLong();
    EXPECT_EQ(one(QStringLiteral("SELECT log_Lot FROM Log")).toString(),
              valueAt(results, "/Results/@Value") + valueAt(results, "/Results/PreparationNumber/@Value"));
    EXPECT_EQ(one(QStringLiteral("SELECT log_Initials || '/' || log_Verified FROM Log")).toString(),
              QStringLiteral("AB/CD"));
    EXPECT_EQ(one(QStringLiteral("SELECT log_Quantity FROM Log")).toInt(), 50);
    EXPECT_EQ(one(QStringLiteral("SELECT FormulaID FROM Log")).toLongLong(), preset);
    EXPECT_EQ(one(QStringLiteral("SELECT group_concat(lch_QTY, ',') FROM LogChem WHERE LogID = ?"), {logId}).toString(),
              QStringLiteral("10.0,5.0"));
    // The Logs view shows it; then the Formulas view is selected.
    EXPECT_EQ(logs().log().LogID, logId);
    EXPECT_EQ(logs().txtlog_Name->text(), QStringLiteral("Zinc salve"));
    EXPECT_EQ(logs().resultLabel("lbldisp_ID")->text(), valueAt(results, "/Results/@Value"));
    EXPECT_EQ(main->currentView(), int(ViewFormulas));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(MakeRoad, ACustomMixRunsItsOwnProgram)
{
    make(QStringLiteral("Hydro"), QStringLiteral("30"));
    runMix();
    const QString& newLog = seen->at(0).first;
    EXPECT_EQ(valueAt(newLog, "/Formula/Type"), QStringLiteral("9"));
    EXPECT_EQ(valueAt(newLog, "/Formula/Size"), QStringLiteral("3"));
    pugi::xml_document doc;
    doc.load_string(one(QStringLiteral("SELECT log_Mix FROM Log")).toString().toUtf8().constData());
    EXPECT_EQ(doc.select_nodes("/CustomMix/Mix").size(), 2u);
    EXPECT_EQ(logs().lstCustom->topLevelItemCount(), 2);
    EXPECT_EQ(logs().txtlog_FreeSpin->text(), QStringLiteral("2"));
}

// What is typed into the quantity box is made as typed or refused: the
// real dialog takes every keystroke, and OK on anything but a whole number
// from 1 to 1000 tells the range, keeps the dialog open and hands nothing to
// the panel.  An emptied box is refused alike; Cancel sends nothing either.
TEST_F(MakeRoad, ATypedQuantityIsMadeAsTypedOrRefused)
{
    const QString range = QStringLiteral("The quantity to make must be a whole number from 1 to 1000.");
    const struct {
        const char* typed;
        const char* made;  // the panel's quantity to make; null: nothing handed over
        bool refused;
    } cases[] = {
        {"1.5", nullptr, true},  {"40000", nullptr, true}, {"-5", nullptr, true}, {"12a", nullptr, true},
        {"0", nullptr, true},    {"1001", nullptr, true},  {"", nullptr, true},  // an emptied box too
        {"1000", "1000", false}, {"25", "25", false},
    };
    auto* makeQty = panel->findChild<QLabel*>(QStringLiteral("lblMakeQTY"));
    ASSERT_NE(makeQty, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.shown.clear();
        const QString before = makeQty->text();
        QString inBox;
        bool stayed = false;
        auto driver = onModal<frmMake>([&](frmMake& d) {
            QTest::keyClick(d.txtQTY, Qt::Key_Backspace);  // the preset is selected
            QTest::keyClicks(d.txtQTY, QLatin1String(c.typed));
            inBox = d.txtQTY->text();
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            stayed = d.isVisible();
            if (stayed)
                QTest::mouseClick(d.CancelButton, Qt::LeftButton);
        });
        main->ActiveBar().tool(QStringLiteral("txtSearch")).setText(QStringLiteral("Zinc"));
        pressTool(*main, QStringLiteral("MainBar"), QStringLiteral("cmdSearch"));
        ASSERT_TRUE(driver->fired());
        EXPECT_EQ(inBox, QLatin1String(c.typed));  // every keystroke taken
        EXPECT_EQ(stayed, c.refused);
        EXPECT_EQ(prompter.texts(), c.refused ? QStringList{range} : QStringList());
        EXPECT_EQ(makeQty->text(), c.made ? QLatin1String(c.made) : before);
        if (!c.made) {  // the view shows the formula found, unscaled
            EXPECT_EQ(cell(0, 2), QStringLiteral("20.000"));
        }
    }
    // A formula whose base quantity is 0 cannot be made: no quantity is asked.
    makeDialogs.quantityPresets.clear();
    make(QStringLiteral("Flat"), QStringLiteral("50"));
    EXPECT_TRUE(makeDialogs.quantityPresets.empty());
    EXPECT_EQ(prompter.texts().last(),
              QStringLiteral("The formula's quantity is 0, so it cannot be scaled to a quantity to make. Please enter "
                             "the quantity the formula is written for."));
}

TEST_F(MakeRoad, ASecondFormulaIsRefusedWhileTheFirstIsMixing)
{
    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    ASSERT_TRUE(press("pressOK"));
    ASSERT_TRUE(press("pressOK"));
    world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::MainMix; }, 120.0);
    make(QStringLiteral("Hydro"), QStringLiteral("30"));
    EXPECT_EQ(prompter.texts().last(),
              QStringLiteral(
                  "A mix is in progress on the Velmoran. The formula can be sent when that mix is finished."));
    // Found, but not sent: the view goes on showing what the panel holds.
    EXPECT_EQ(current().txtfrm_Name->text(), QStringLiteral("Zinc salve"));

    auto driver = onModal<frmInitials>([](frmInitials& d) {
        QTest::keyClicks(d.txtInitials, QStringLiteral("AB"));
        QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
        d.cmdOK->click();
    });
    world->runUntil([&] { return !seen->empty(); }, 1200.0);
    EXPECT_EQ(one(QStringLiteral("SELECT log_Name FROM Log")).toString(), QStringLiteral("Zinc salve"));
}

TEST_F(MakeRoad, AddLogAsksForAMixWithoutAKeyAndKeepsEdits)
{
    const QString results = QStringLiteral("<Results Value=\"03050000A\"><PreparationNumber Value=\"0007\" Desc=\"\"/>"
                                           "<HardwareVersion Value=\"2.1\" Desc=\"\"/></Results>");
    auto document = [](qint64 id) {
        return QStringLiteral("<Formula><ID>%1</ID><Name>Zinc salve</Name><Type>3</Type><Size>5</Size><QTY>100</QTY>"
                              "<Make>100</Make><CustomMix PreGrind=\"0\" FreeSpin=\"1\"/></Formula>")
            .arg(id);
    };
    auto initials = [](bool cancel) {
        return onModal<frmInitials>([cancel](frmInitials& d) {
            if (cancel) {
                d.cmdCancel->click();
                return;
            }
            QTest::keyClicks(d.txtfrm_Name, QStringLiteral("Zinc"));
            QTest::keyClick(d.txtfrm_Name, Qt::Key_Return);  // the quantity dialog, answered by its driver
            QTest::keyClicks(d.txtInitials, QStringLiteral("AB"));
            QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
            (cancel ? d.cmdCancel : d.cmdOK)->click();
        });
    };
    // ID 0 answered No: nothing, and the Logs view is not selected.
    prompter.answers = {MsgResult::No};
    logs().addLog(document(0), results);
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Log Formula"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), 0);
    EXPECT_EQ(main->currentView(), int(ViewCurrent));
    // ID 0 answered Yes, the initials cancelled (and that confirmed):
    // nothing either.
    prompter.answers = {MsgResult::Yes, MsgResult::Yes};
    {
        auto driver = initials(true);
        logs().addLog(document(0), results);
    }
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), 0);
    // ID 0 answered Yes, logged under the typed name (quantity 100 kept).
    prompter.answers = {MsgResult::Yes};
    {
        auto quantity = onModal<frmMake>([](frmMake& d) { d.OKButton->click(); });
        auto driver = initials(false);
        logs().addLog(document(0), results);
    }
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT log_Lot FROM Log")).toString(), QStringLiteral("03050000A0007"));
    EXPECT_EQ(main->currentView(), int(ViewLogs));

    // A mix finished while the log is being edited: the edit is saved first
    // (Yes), and the new log is shown locked.
    pressTool(*main, QStringLiteral("MainBar"), QStringLiteral("cmdEdit"));
    logs().txtlog_Notes->setPlainText(QStringLiteral("weighed twice"));
    prompter.answers = {MsgResult::Yes};
    {
        auto driver = onModal<frmInitials>([](frmInitials& d) {
            QTest::keyClicks(d.txtInitials, QStringLiteral("EF"));
            QTest::keyClicks(d.txtVerified, QStringLiteral("GH"));
            d.cmdOK->click();
        });
        logs().addLog(document(preset), results);
    }
    EXPECT_EQ(prompter.shown.back().text, QStringLiteral("Log data not saved! Save Changes?"));
    EXPECT_EQ(one(QStringLiteral("SELECT log_Notes FROM Log ORDER BY LogID LIMIT 1")).toString(),
              QStringLiteral("weighed twice"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), 2);
    EXPECT_TRUE(logs().formLocked());
    EXPECT_EQ(logs().txtlog_Initials->text(), QStringLiteral("EF"));
}

TEST_F(MakeRoad, ShutDownAsksTheLogsViewAndSwitchesThePanelOff)
{
    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    runMix();
    pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdLogs"));
    pressTool(*main, QStringLiteral("MainBar"), QStringLiteral("cmdEdit"));
    logs().txtlog_Notes->setPlainText(QStringLiteral("late note"));
    prompter.answers = {MsgResult::Cancel};
    EXPECT_FALSE(main->close());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(world->sim.attached());  // the panel is still on
    prompter.answers = {MsgResult::Yes};
    EXPECT_TRUE(main->close());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(world->sim.attached());
    EXPECT_EQ(one(QStringLiteral("SELECT log_Notes FROM Log")).toString(), QStringLiteral("late note"));
}

TEST_F(MakeRoad, TheWorksheetAndTheLogSheetArePreviewedAndExported)
{
    ctx.gOptions->setDefPrinter(QStringLiteral("Counter printer"));
    // No formula yet.
    pressTool(*main, QStringLiteral("mnuPrint"), QStringLiteral("mnuWorksheet"));
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("No Formula selected!"));
    EXPECT_TRUE(presenter->previews.empty());

    // A make with the worksheet ticked: its preview, on the printer of the
    // settings.
    auto driver = onModal<frmMake>([](frmMake& d) {
        d.txtQTY->selectAll();
        QTest::keyClicks(d.txtQTY, QStringLiteral("50"));
        d.chkPrint->click();
        d.OKButton->click();
    });
    main->ActiveBar().tool(QStringLiteral("txtSearch")).setText(QStringLiteral("Zinc"));
    pressTool(*main, QStringLiteral("MainBar"), QStringLiteral("cmdSearch"));
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(presenter->previews[0].settings.printerName, QStringLiteral("Counter printer"));
    EXPECT_TRUE(
        reportTexts(*presenter->previews[0].report).join(QLatin1Char('|')).contains(QStringLiteral("Zinc salve")));
    // The view's own print: the make quantity, on the printer of the settings.
    pressTool(*main, QStringLiteral("mnuPrint"), QStringLiteral("mnuWorksheet"));
    ASSERT_EQ(presenter->previews.size(), 2u);
    EXPECT_EQ(presenter->previews[1].settings.printerName, QStringLiteral("Counter printer"));
    EXPECT_TRUE(reportTexts(*presenter->previews[1].report).contains(QStringLiteral("50.00")));

    runMix();
    pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdLogs"));
    pressTool(*main, QStringLiteral("mnuPrint"), QStringLiteral("mnuFormulaLog"));
    ASSERT_EQ(presenter->previews.size(), 3u);
    EXPECT_TRUE(
        reportTexts(*presenter->previews[2].report).join(QLatin1Char('|')).contains(QStringLiteral("Zinc salve")));
    pressTool(*main, QStringLiteral("mnuExport"), QStringLiteral("mnuFormulaLogx"));
    EXPECT_EQ(presenter->exported, QStringList({home.file(QStringLiteral("FormulaLog.xls"))}));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("FormulaLog.xls"))));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// The user closes the program while the panel waits on the mixer (the mix
// is being started): the panel is switched off under its own wait, and
// nothing in use is destroyed (this runs under AddressSanitizer too).
TEST_F(MakeRoad, ClosingWhileThePanelWaitsSwitchesItOffSafely)
{
    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    bool closed = false;
    world->pump.onPump = [&] {
        if (!closed && !world->sim.commands().empty() && world->sim.commands().back() == ctl::cOperateMix) {
            closed = true;
            EXPECT_TRUE(main->close());
        }
    };
    ASSERT_TRUE(press("pressOK"));
    if (!closed) {
        ASSERT_TRUE(press("pressOK"));
    }
    world->runUntil([&] { return closed && world->pump.depth == 0; }, 600.0);
    world->pump.onPump = nullptr;
    EXPECT_TRUE(closed);
    EXPECT_EQ(ended, 1);
    world->runUntil([] { return false; }, 10.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(world->sim.attached());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A formula that was never given a mixing program (a new one) is made with
// the device's preset.
TEST_F(MakeRoad, AFormulaWithoutAMixingProgramIsMadeAsAPreset)
{
    make(QStringLiteral("Bare"), QStringLiteral("40"));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("lblFormName"))->text(), QStringLiteral("Bare cream"));
    runMix();
    EXPECT_EQ(valueAt(seen->at(0).first, "/Formula/CustomMix/@FreeSpin"), QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("SELECT log_Name FROM Log")).toString(), QStringLiteral("Bare cream"));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// The whole road with the keyboard alone: the name typed into the search
// box, the quantity, the mixer panel's OK, the initials.  The log is written
// before the panel is told of it: while the panel waits on the mixer after
// its OK, the log is there.
TEST_F(MakeRoad, TheWholeRoadRunsOnTheKeyboardAndTheLogIsWrittenBeforeThePanelIsTold)
{
    auto type = [](QWidget* w, const char* text) { QTest::keyClicks(w, QLatin1String(text)); };
    auto enter = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); };
    {
        auto quantity = onModal<frmMake>([&](frmMake& d) {
            type(d.focusWidget(), "50");
            enter(d.focusWidget());
        });
        QLineEdit* search = main->ActiveBar().tool(QStringLiteral("txtSearch")).lineEdit();
        type(search, "Zinc");
        enter(search);
        EXPECT_TRUE(quantity->fired());
    }
    EXPECT_EQ(current().txtfrm_Name->text(), QStringLiteral("Zinc salve"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("10.000"));

    qint64 logsWhilePanelWaits = -1;
    auto initials = onModal<frmInitials>([&](frmInitials& d) {
        type(d.focusWidget(), "AB");
        enter(d.focusWidget());
        type(d.focusWidget(), "CD");
        enter(d.focusWidget());
        ASSERT_EQ(d.focusWidget(), d.cmdOK);
        const std::size_t sent = world->sim.commands().size();
        world->pump.onPump = [&, sent] {
            const std::vector<int> commands = world->sim.commands();
            if (logsWhilePanelWaits < 0 && commands.size() > sent && commands.back() == ctl::cOK)
                logsWhilePanelWaits = one(QStringLiteral("SELECT COUNT(*) FROM Log")).toLongLong();
        };
        enter(d.focusWidget());
    });
    auto* panelOK = panel->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(panelOK, nullptr);
    QTest::keyClick(panelOK, Qt::Key_Space);  // the formula goes to the mixer
    QTest::keyClick(panelOK, Qt::Key_Space);  // the jar is mounted
    world->runUntil([&] { return !seen->empty(); }, 1200.0);
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_TRUE(initials->fired());
    world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::Idle; }, 120.0);
    world->pump.onPump = nullptr;

    EXPECT_EQ(logsWhilePanelWaits, 1);
    EXPECT_EQ(one(QStringLiteral("SELECT log_Name || ' ' || log_Quantity || ' ' || log_Initials || '/' || log_Verified "
                                 "FROM Log"))
                  .toString(),
              QStringLiteral("Zinc salve 50 AB/CD"));
    EXPECT_EQ(main->currentView(), int(ViewFormulas));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// "Get last ID" clears the panel before it asks the mixer: the mix comes
// back without a key and with an empty program.  Logged under a typed name,
// it records that formula's own program and the jar of the quantity made.
TEST_F(MakeRoad, GetLastIDThenATypedNameLogsTheFormulasOwnProgram)
{
    prompter.answers = {MsgResult::Yes};  // "Log Formula"
    {
        auto quantity = onModal<frmMake>([](frmMake& d) {
            d.txtQTY->selectAll();
            QTest::keyClicks(d.txtQTY, QStringLiteral("30"));
            d.OKButton->click();
        });
        auto initials = onModal<frmInitials>([](frmInitials& d) {
            QTest::keyClicks(d.txtfrm_Name, QStringLiteral("Hydro"));
            QTest::keyClick(d.txtfrm_Name, Qt::Key_Return);
            QTest::keyClicks(d.txtInitials, QStringLiteral("AB"));
            QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
            d.cmdOK->click();
        });
        auto* getId = panel->findChild<QPushButton*>(QStringLiteral("cmdGetID"));
        ASSERT_NE(getId, nullptr);
        ASSERT_TRUE(getId->isEnabled());
        getId->click();
        world->runUntil([&] { return !seen->empty(); }, 60.0);
        EXPECT_TRUE(initials->fired());
        EXPECT_TRUE(quantity->fired());
    }
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_EQ(valueAt(seen->at(0).first, "/Formula/ID"), QStringLiteral("0"));
    ASSERT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT FormulaID FROM Log")).toLongLong(), custom);
    EXPECT_EQ(one(QStringLiteral("SELECT log_Quantity FROM Log")).toInt(), 30);
    EXPECT_EQ(one(QStringLiteral("SELECT log_JarSize FROM Log")).toInt(), 3);   // 30 ml
    EXPECT_EQ(one(QStringLiteral("SELECT log_FormType FROM Log")).toInt(), 9);  // the formula's own
    pugi::xml_document mix;
    mix.load_string(one(QStringLiteral("SELECT log_Mix FROM Log")).toString().toUtf8().constData());
    EXPECT_EQ(mix.select_nodes("/CustomMix/Mix").size(), 2u);
    EXPECT_EQ(QString::fromUtf8(mix.child("CustomMix").attribute("FreeSpin").value()), QStringLiteral("2"));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// "Get last ID" right after a mix is logged reads that mix back from the
// mixer: its lot is looked up among the logs first.  A lot no log holds asks
// "Log Formula", Yes by default; a lot a log holds names that log and asks
// whether to log it again, No by default (Yes logs it again, under the
// formula named); a lookup that meets a database held by another program is
// told with Retry, never taken for a lot no log holds.  A mix left unlogged
// keeps nothing from the next one (the first row's No, then a whole mix).
TEST_F(MakeRoad, GetLastIDNamesTheLogThatHoldsItsMixAlready)
{
    enum class Asked { LogFormula, Named, NamedTwice };
    const struct {
        const char* what;
        bool held;  // another program holds the database until the first box
        std::deque<MsgResult> answers;
        std::optional<Asked> asked;  // the question, after the held database's box
        int logs;                    // logs of the lot afterwards
    } cases[] = {
        {"before any mix: a lot no log holds", false, {MsgResult::No}, Asked::LogFormula, 0},
        {"the mix logged: named, No", false, {MsgResult::No}, Asked::Named, 1},
        {"the database held: Retry once free", true, {MsgResult::Retry, MsgResult::No}, Asked::Named, 1},
        {"the database held: Cancel", true, {MsgResult::Cancel}, std::nullopt, 1},
        {"named, Yes: logged again", false, {MsgResult::Yes}, Asked::Named, 2},
        {"two logs hold it", false, {MsgResult::No}, Asked::NamedTwice, 2},
    };
    auto* getId = panel->findChild<QPushButton*>(QStringLiteral("cmdGetID"));
    ASSERT_NE(getId, nullptr);
    QString lot;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (lot.isEmpty() && c.asked != Asked::LogFormula) {
            pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
            make(QStringLiteral("Zinc"), QStringLiteral("50"));
            runMix();
            lot = one(QStringLiteral("SELECT log_Lot FROM Log")).toString();
            ASSERT_FALSE(lot.isEmpty());
        }
        prompter.shown.clear();
        prompter.answers = c.answers;
        const qsizetype reported = err.tags().size();
        std::optional<HoldingProgram> other;
        if (c.held)
            other.emplace(QStringLiteral(HOLDING_WRITER_PATH), ctx.gOptions->DBLocation(), ctx.openDB());
        AtQuestion at(prompter, [&] { other.reset(); });
        ctx.prompter = &at;
        int dialogs = 0;
        {
            auto quantity = onModal<frmMake>([](frmMake& d) { d.OKButton->click(); });
            auto initials = onModal<frmInitials>([&dialogs](frmInitials& d) {
                ++dialogs;
                QTest::keyClicks(d.txtfrm_Name, QStringLiteral("Zinc"));
                QTest::keyClick(d.txtfrm_Name, Qt::Key_Return);
                QTest::keyClicks(d.txtInitials, QStringLiteral("AB"));
                QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
                d.cmdOK->click();
            });
            ASSERT_TRUE(getId->isEnabled());
            const size_t before = seen->size();
            getId->click();
            world->runUntil([&] { return seen->size() > before; }, 60.0);
            ASSERT_EQ(seen->size(), before + 1);
        }
        ctx.prompter = &prompter;
        EXPECT_EQ(valueAt(seen->back().first, "/Formula/ID"), QStringLiteral("0"));

        std::vector<ScriptedPrompter::Shown> boxes = prompter.shown;
        if (c.held) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("This mix could not be logged.\r\n")))
                << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].text.contains(QLatin1String("database is locked"))) << boxes[0].text.toStdString();
            EXPECT_EQ(boxes[0].buttons, MsgButtons::RetryCancel);
            boxes.erase(boxes.begin());
            EXPECT_EQ(err.tags().mid(reported), QStringList{QStringLiteral("clsLog:logsOfLot")});
        } else {
            EXPECT_EQ(err.tags().size(), reported) << err.tags().join(QLatin1Char(',')).toStdString();
        }
        ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const ScriptedPrompter::Shown& asked = boxes[0];
            EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
            EXPECT_EQ(asked.title, QStringLiteral("Logs"));
            if (*c.asked == Asked::LogFormula) {
                EXPECT_EQ(asked.text, QStringLiteral("Log Formula"));
                EXPECT_EQ(asked.defaultButton, MsgResult::Yes);
            } else {
                const QString date =
                    one(QStringLiteral("SELECT strftime('%m/%d/%Y %H:%M', log_Date) FROM Log WHERE log_Lot = ? "
                                       "ORDER BY log_Date DESC, LogID DESC LIMIT 1"),
                        {lot})
                        .toString();
                QString text = QStringLiteral("This mix is logged already:\r\nFormula: Zinc salve\r\nDate: ") + date
                               + QStringLiteral("\r\nLot: ") + lot + QStringLiteral("\r\n");
                if (*c.asked == Asked::NamedTwice)
                    text += QStringLiteral("Logs of this lot: 2\r\n");
                EXPECT_EQ(asked.text, text + QStringLiteral("Log it again?"));
                EXPECT_EQ(asked.defaultButton, MsgResult::No);
            }
        }
        // Only Yes shows the log-initials dialog, which logs the mix again.
        const bool logged = c.answers.back() == MsgResult::Yes;
        EXPECT_EQ(dialogs, logged ? 1 : 0);
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log WHERE log_Lot = ?"), {lot}).toInt(), c.logs);
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), c.logs);
        EXPECT_EQ(world->sim.phase(), MixerSim::Phase::Idle);
    }
}

// A formula changed or deleted while it is being mixed: the log records what
// was made, as the make road handed it to the panel.
TEST_F(MakeRoad, AFormulaEditedOrDeletedDuringItsMixIsLoggedAsItWasMade)
{
    const struct {
        const char* search;
        const char* name;
        qint64 key;
        bool deleted;
    } cases[] = {
        {"Hydro", "Hydro cream", custom, false},
        {"Zinc", "Zinc salve", preset, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));  // a logged mix left it
        make(QLatin1String(c.search), QStringLiteral("50"));
        const size_t before = seen->size();
        ASSERT_TRUE(press("pressOK"));
        ASSERT_TRUE(press("pressOK"));
        world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::MainMix; }, 120.0);
        if (c.deleted) {
            std::shared_ptr<clsFormula> stored = clsFormula(ctx).openFormula(c.key).value();
            ASSERT_TRUE(clsFormula(ctx).deleteFormula(*stored, true));
        } else {
            execSql(ctx.openDB(),
                    QStringLiteral("UPDATE Formula SET frm_Name = 'Renamed', frm_Quantity = 200, "
                                   "frm_Mix = '<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>' "
                                   "WHERE FormulaID = ?"),
                    {c.key});
            execSql(ctx.openDB(), QStringLiteral("UPDATE FormChem SET fch_Qty = 99 WHERE FormulaID = ?"), {c.key});
        }
        auto initials = onModal<frmInitials>([](frmInitials& d) {
            EXPECT_TRUE(d.txtfrm_Name->isReadOnly());
            QTest::keyClicks(d.txtInitials, QStringLiteral("AB"));
            QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
            d.cmdOK->click();
        });
        world->runUntil([&] { return seen->size() > before; }, 1200.0);
        EXPECT_TRUE(initials->fired());
        world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::Idle; }, 120.0);

        const qint64 logId = one(QStringLiteral("SELECT MAX(LogID) FROM Log")).toLongLong();
        EXPECT_EQ(one(QStringLiteral("SELECT log_Name || ' ' || log_Quantity || ' ' || FormulaID FROM Log "
                                     "WHERE LogID = ?"),
                      {logId})
                      .toString(),
                  QStringLiteral("%1 50 %2").arg(QLatin1String(c.name)).arg(c.key));
        EXPECT_EQ(
            one(QStringLiteral("SELECT group_concat(lch_QTY, ',') FROM LogChem WHERE LogID = ?"), {logId}).toString(),
            QStringLiteral("10.0,5.0"));
        pugi::xml_document mix;
        mix.load_string(
            one(QStringLiteral("SELECT log_Mix FROM Log WHERE LogID = ?"), {logId}).toString().toUtf8().constData());
        EXPECT_EQ(mix.select_nodes("/CustomMix/Mix").size(), c.key == custom ? 2u : 0u);
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// The view shows quantities as the make road writes them ("#0.000", without
// thousands separators), QS as a flag, and the mix notes whole.
TEST_F(MakeRoad, TheCurrentFormulaViewShowsWhatItHolds)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString notes = QStringLiteral("Weigh the zinc twice.\nMix slowly; the second step must not be run "
                                         "faster than the first, or the cream separates and is lost.");
    const QSqlDatabase db = ctx.openDB();
    const qint64 big = insertedKey(execSql(db,
                                           QStringLiteral("INSERT INTO Formula (frm_Name, frm_Quantity, "
                                                          "frm_Instructions, frm_GUID) VALUES ('Big batch', "
                                                          "1000, ?, 'BB')"),
                                           {notes}));
    execSql(db,
            QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty, fch_QS) SELECT ?, ChemicalID, "
                           "1234.5, 1 FROM Chemical WHERE chm_Name = 'Zinc oxide'"),
            {big});
    execSql(db,
            QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty, fch_QS) SELECT ?, ChemicalID, "
                           "2.25, 0 FROM Chemical WHERE chm_Name = 'Lanolin'"),
            {big});
    make(QStringLiteral("Big"), QString());  // found, its make cancelled: shown as stored
    QLocale::setDefault(before);

    EXPECT_EQ(cell(0, 2), QStringLiteral("1234.500"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("2.250"));
    EXPECT_EQ(cell(0, 4, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(cell(1, 4, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(cell(0, 4), QString());
    EXPECT_FALSE(current().grdIngredients->gridModel()->flags(current().grdIngredients->gridModel()->index(0, 4))
                 & Qt::ItemIsUserCheckable);
    EXPECT_EQ(current().txtfrm_Instructions->toPlainText(), notes);
    EXPECT_TRUE(current().txtfrm_Instructions->isReadOnly());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Export, Worksheet in the view writes the worksheet of the formula it
// holds; with nothing to print it says why and prints nothing.
TEST_F(MakeRoad, TheWorksheetIsExportedAndNothingToPrintIsSaid)
{
    auto worksheet = [this](bool exportIt) {
        pressTool(*main, QLatin1String(exportIt ? "mnuExport" : "mnuPrint"),
                  QLatin1String(exportIt ? "mnuWorksheetx" : "mnuWorksheet"));
    };
    const QString nothing = QStringLiteral("No Formula selected!");
    const QString quantityZero = QStringLiteral("The formula's quantity is 0, so it cannot be scaled to a quantity to "
                                                "make. Please enter the quantity the formula is written for.");
    make(QStringLiteral("Nothing like it"), QString());  // finds nothing: an empty formula
    worksheet(false);
    EXPECT_EQ(prompter.texts().last(), nothing);
    worksheet(true);
    EXPECT_EQ(prompter.texts().last(), nothing);
    make(QStringLiteral("Flat"), QStringLiteral("50"));  // stored for 0: not made
    worksheet(false);
    EXPECT_EQ(prompter.texts().mid(prompter.texts().size() - 2), QStringList({quantityZero, quantityZero}));
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(presenter->exported.empty());

    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    EXPECT_TRUE(main->ActiveBar().tool(QStringLiteral("mnuExport"), QStringLiteral("mnuWorksheetx")).enabled());
    worksheet(true);
    const QString file = home.file(QStringLiteral("Worksheet.xls"));
    EXPECT_EQ(presenter->exported, QStringList{file});
    EXPECT_TRUE(presenter->previews.empty());
    expectZincSalveMadeAsFifty(xlsTexts(file));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A formula edited in the database while it is being mixed: the view's
// worksheet, printed or exported, is the copy handed to the panel (as the
// log records it), not the formula as stored now.
TEST_F(MakeRoad, TheWorksheetOfAMixIsTheCopyHandedToThePanel)
{
    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    ASSERT_TRUE(press("pressOK"));
    ASSERT_TRUE(press("pressOK"));
    world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::MainMix; }, 120.0);
    execSql(ctx.openDB(),
            QStringLiteral("UPDATE Formula SET frm_Name = 'Renamed', frm_Quantity = 200 WHERE FormulaID = ?"),
            {preset});
    execSql(ctx.openDB(), QStringLiteral("UPDATE FormChem SET fch_Qty = 99 WHERE FormulaID = ?"), {preset});

    pressTool(*main, QStringLiteral("mnuPrint"), QStringLiteral("mnuWorksheet"));
    ASSERT_EQ(presenter->previews.size(), 1u);
    const QString shown = reportTexts(*presenter->previews[0].report).join(QLatin1Char('|'));
    EXPECT_TRUE(shown.contains(QStringLiteral("Zinc salve"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Renamed"))) << shown.toStdString();

    pressTool(*main, QStringLiteral("mnuExport"), QStringLiteral("mnuWorksheetx"));
    expectZincSalveMadeAsFifty(xlsTexts(home.file(QStringLiteral("Worksheet.xls"))));  // the edit: 24.75
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// The quantity dialog a search opens at once names the formula it found, so
// the user sees what OK will make.
TEST_F(MakeRoad, TheQuantityDialogNamesTheFormulaFound)
{
    execSql(ctx.openDB(), QStringLiteral("UPDATE Formula SET frm_Strength = '20%' WHERE FormulaID = ?"), {preset});
    QString named, quantity;
    bool shown = false;
    auto driver = onModal<frmMake>([&](frmMake& d) {
        named = d.lblFormula->text();
        shown = d.lblFormula->isVisible();
        quantity = d.txtQTY->text();
        d.CancelButton->click();
    });
    typeSearch(QStringLiteral("Zinc"));
    ASSERT_TRUE(driver->fired());
    EXPECT_EQ(named, QStringLiteral("Zinc salve 20%"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(quantity, QStringLiteral("100"));
}

// A make that hands nothing to the panel, cancelled in the quantity dialog
// or refused while a mix runs, leaves the view on the copy the panel holds:
// it shows it, and its worksheet is the one being made.
TEST_F(MakeRoad, AfterACancelledOrRefusedMakeTheViewShowsWhatThePanelHolds)
{
    const struct {
        const char* what;
        bool mixing;
        const char* quantity;  // empty: Cancel
    } cases[] = {
        {"Cancel in the quantity dialog", false, ""},
        {"refused while the mix runs", true, "30"},
    };
    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mixing) {
            ASSERT_TRUE(press("pressOK"));
            ASSERT_TRUE(press("pressOK"));
            world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::MainMix; }, 120.0);
        }
        presenter->previews.clear();
        presenter->exported.clear();
        make(QStringLiteral("Hydro"), QLatin1String(c.quantity));
        EXPECT_EQ(current().txtfrm_Name->text(), QStringLiteral("Zinc salve"));
        EXPECT_EQ(current().txtfrm_JarSize->text(), QStringLiteral("50 ml"));
        EXPECT_EQ(cell(0, 0), QStringLiteral("Zinc oxide"));
        EXPECT_EQ(cell(0, 2), QStringLiteral("10.000"));

        pressTool(*main, QStringLiteral("mnuPrint"), QStringLiteral("mnuWorksheet"));
        ASSERT_EQ(presenter->previews.size(), 1u);
        const QString printed = reportTexts(*presenter->previews[0].report).join(QLatin1Char('|'));
        EXPECT_TRUE(printed.contains(QStringLiteral("Zinc salve"))) << printed.toStdString();
        EXPECT_FALSE(printed.contains(QStringLiteral("Hydro"))) << printed.toStdString();
        pressTool(*main, QStringLiteral("mnuExport"), QStringLiteral("mnuWorksheetx"));
        ASSERT_EQ(presenter->exported.size(), 1u);
        expectZincSalveMadeAsFifty(xlsTexts(presenter->exported[0]));
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// After a finished mix the panel holds nothing: a formula typed then, its
// quantity cancelled, is shown as found, unscaled, and its worksheet is its
// own, not the last mix's.
TEST_F(MakeRoad, AfterAFinishedMixACancelledMakeShowsTheFormulaFoundUnscaled)
{
    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    runMix();
    ASSERT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), 1);
    pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
    presenter->previews.clear();
    make(QStringLiteral("Hydro"), QString());
    EXPECT_EQ(makeDialogs.quantityPresets.size(), 2u);  // its quantity was asked
    EXPECT_EQ(current().txtfrm_Name->text(), QStringLiteral("Hydro cream"));
    EXPECT_EQ(current().txtfrm_JarSize->text(), ctx.gJarSizes.value(5));
    EXPECT_EQ(cell(0, 0), QStringLiteral("Zinc oxide"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("20.000"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("10.000"));

    pressTool(*main, QStringLiteral("mnuPrint"), QStringLiteral("mnuWorksheet"));
    ASSERT_EQ(presenter->previews.size(), 1u);
    const QString printed = reportTexts(*presenter->previews[0].report).join(QLatin1Char('|'));
    EXPECT_TRUE(printed.contains(QStringLiteral("Hydro cream"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Zinc salve"))) << printed.toStdString();
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Escape in the log-initials dialog of a real mix asks first: No goes back
// to the dialog with the initials typed, while the panel still waits at the
// end of the mix, and OK then logs it; Yes logs nothing.  Either way the
// panel is told once, when the dialog has closed.
TEST_F(MakeRoad, LeavingAMixUnloggedIsAskedAndThePanelIsToldOnlyAtTheEnd)
{
    auto mixing = [this] {
        bool busy = false;
        EXPECT_TRUE(QMetaObject::invokeMethod(panel, "mixInProgress", Qt::DirectConnection, Q_RETURN_ARG(bool, busy)));
        return busy;
    };
    const struct {
        const char* what;
        bool logIt;  // after No: OK, else Cancel answered Yes
    } cases[] = {{"No, then OK", true}, {"No, then Cancel and Yes", false}};
    int logs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
        make(QStringLiteral("Zinc"), QStringLiteral("50"));
        prompter.shown.clear();
        QString kept;
        bool stayed = false, panelWaited = false;
        auto driver = onModal<frmInitials>([&](frmInitials& d) {
            QTest::keyClicks(d.txtInitials, QStringLiteral("AB"));
            QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
            prompter.answers = {MsgResult::No};
            QTest::keyClick(&d, Qt::Key_Escape);
            stayed = d.isVisible();
            kept = d.initials() + QLatin1Char('/') + d.verified();
            panelWaited = mixing();
            if (c.logIt) {
                d.cmdOK->click();
            } else {
                prompter.answers = {MsgResult::Yes};
                d.cmdCancel->click();
            }
        });
        const size_t before = seen->size();
        ASSERT_TRUE(press("pressOK"));
        ASSERT_TRUE(press("pressOK"));
        world->runUntil([&] { return seen->size() > before; }, 1200.0);
        ASSERT_TRUE(driver->fired());
        world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::Idle; }, 120.0);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(kept, QStringLiteral("AB/CD"));
        EXPECT_TRUE(panelWaited);
        EXPECT_FALSE(mixing());  // told at the end
        const QString unlogged = QStringLiteral("This mix will not be logged.");
        EXPECT_EQ(prompter.texts(), c.logIt ? QStringList{unlogged} : QStringList({unlogged, unlogged}));
        logs += c.logIt ? 1 : 0;
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), logs);
    }
    EXPECT_EQ(one(QStringLiteral("SELECT log_Initials || '/' || log_Verified FROM Log")).toString(),
              QStringLiteral("AB/CD"));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Initials with accents, typed key by key into the real dialog at the end of
// a real mix, are written to the log as typed.
TEST_F(MakeRoad, AccentedInitialsAreLoggedAsTyped)
{
    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    auto keys = [](QLineEdit* box, const QString& text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    };
    auto driver = onModal<frmInitials>([&](frmInitials& d) {
        keys(d.txtInitials, QStringLiteral("ém"));
        keys(d.txtVerified, QStringLiteral("øk"));
        d.cmdOK->click();
    });
    ASSERT_TRUE(press("pressOK"));
    ASSERT_TRUE(press("pressOK"));
    world->runUntil([&] { return !seen->empty(); }, 1200.0);
    EXPECT_TRUE(driver->fired());
    world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::Idle; }, 120.0);
    EXPECT_EQ(one(QStringLiteral("SELECT log_Initials || '/' || log_Verified FROM Log")).toString(),
              QStringLiteral("ÉM/ØK"));
}

// A formula whose program has a pregrind: the mixer says "finished" when
// the pregrind has run and again when the mix has; only the mix is logged.
// Afterwards the panel waits at the select prompt and the next formula goes
// to the mixer.
TEST_F(MakeRoad, AMixWithAPregrindEndsAtTheSelectPromptAndTheNextIsSent)
{
    // The mixer's preset of type 5 grinds first.
    execSql(ctx.openDB(), QStringLiteral("INSERT INTO Formula (frm_Name, frm_Quantity, frm_FormType, frm_JarSize, "
                                         "frm_Mix, frm_GUID) VALUES ('Ground paste', 100, 5, 5, "
                                         "'<CustomMix PreGrind=\"1\" FreeSpin=\"1\"/>', 'G')"));
    make(QStringLiteral("Ground"), QStringLiteral("50"));
    auto driver = onModal<frmInitials>([&](frmInitials& d) {
        QTest::keyClicks(d.txtInitials, QStringLiteral("AB"));
        QTest::keyClicks(d.txtVerified, QStringLiteral("CD"));
        d.cmdOK->click();
    });
    ASSERT_TRUE(press("pressOK"));  // the selection goes to the mixer
    ASSERT_TRUE(press("pressOK"));  // the jar is mounted: the pregrind runs
    EXPECT_TRUE(seen->empty());     // its end is no mix
    ASSERT_EQ(world->sim.phase(), MixerSim::Phase::PregrindReady);
    ASSERT_TRUE(press("pressOK"));  // "goto main mix"
    ASSERT_TRUE(press("pressOK"));  // the jar again: the main mix
    world->runUntil([&] { return !seen->empty(); }, 1200.0);
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_TRUE(driver->fired());
    world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::Idle; }, 120.0);
    world->runUntil([] { return false; }, 60.0);  // the panel left alone a while

    // One log, with the lot of the mix the mixer ran.
    const QString& results = seen->at(0).second;
    const MixerSim::MixData& ran = world->sim.lastMix();
    EXPECT_TRUE(valueAt(results, "/Results/@Value").startsWith(QStringLiteral("0504")));  // type 5, 50 ml
    EXPECT_EQ(valueAt(results, "/Results/PreparationNumber/@Value").toInt(), ran.preparation);
    ASSERT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT log_Name || ' ' || log_Lot FROM Log")).toString(),
              QStringLiteral("Ground paste ") + valueAt(results, "/Results/@Value")
                  + valueAt(results, "/Results/PreparationNumber/@Value"));
    auto* upper = panel->findChild<QLabel*>(QStringLiteral("lblInstructions"));
    ASSERT_NE(upper, nullptr);
    EXPECT_TRUE(upper->text().startsWith(QStringLiteral("Please make selections"))) << upper->text().toStdString();

    // The next formula is taken and sent.
    pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
    prompter.shown.clear();
    const std::size_t sent = world->sim.commands().size();
    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(press("pressOK"));
    const std::vector<int> all = world->sim.commands();
    const std::vector<int> next(all.begin() + static_cast<std::ptrdiff_t>(sent), all.end());
    EXPECT_NE(std::find(next.begin(), next.end(), ctl::cSelectPreSet), next.end());
    EXPECT_NE(std::find(next.begin(), next.end(), ctl::cOperateMix), next.end());
    EXPECT_EQ(world->sim.phase(), MixerSim::Phase::Mount);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// "+" or "-" pressed on the panel while it shows "Calculation of data" (the
// mixer takes no key then): nothing goes to the mixer, and the end of the mix
// still opens the log-initials dialog once and logs the mix once.
TEST_F(MakeRoad, APlusOrMinusWhileTheDataAreCalculatedLeavesTheEndOfTheMix)
{
    auto* upper = panel->findChild<QLabel*>(QStringLiteral("lblInstructions"));
    ASSERT_NE(upper, nullptr);
    int logs = 0;
    for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus}) {
        SCOPED_TRACE(key);
        pressTool(*main, QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
        make(QStringLiteral("Zinc"), QStringLiteral("50"));
        int dialogs = 0;
        auto driver = answerInitials(dialogs);
        bool pressed = false;
        std::vector<int> sentByKey;
        world->pump.onPump = [&] {
            if (pressed || !upper->text().startsWith(QStringLiteral("Calculation of data")))
                return;
            pressed = true;
            const std::size_t before = world->sim.commands().size();
            QTest::keyClick(panel, key);
            const std::vector<int> all = world->sim.commands();
            sentByKey.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        };
        const std::size_t before = seen->size();
        ASSERT_TRUE(press("pressOK"));  // the selection goes to the mixer
        ASSERT_TRUE(press("pressOK"));  // the jar is mounted
        world->runUntil([&] { return seen->size() > before; }, 1200.0);
        world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::Idle; }, 120.0);
        world->runUntil([] { return false; }, 30.0);  // the panel left alone a while
        world->pump.onPump = nullptr;

        EXPECT_TRUE(pressed);
        EXPECT_TRUE(sentByKey.empty()) << sentByKey.size() << " commands sent, the first " << std::hex
                                       << (sentByKey.empty() ? 0 : sentByKey.front());
        EXPECT_EQ(seen->size(), before + 1);
        EXPECT_TRUE(driver->fired());
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), ++logs);
        EXPECT_EQ(world->sim.phase(), MixerSim::Phase::Idle);
        EXPECT_TRUE(upper->text().startsWith(QStringLiteral("Please make selections"))) << upper->text().toStdString();
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Escape pressed on the main mix at the moment the mixer moves into its free
// spin (the panel shows the main mix a little longer): the mixer holds its
// free spin and the panel stays on the break with it; OK there resumes, and
// the end of the mix opens the log-initials dialog once and logs the mix once.
TEST_F(MakeRoad, AnEscapeThatReachesTheFreeSpinLeavesTheMixToItsBreak)
{
    auto* lower = panel->findChild<QLabel*>(QStringLiteral("lblStatus"));
    ASSERT_NE(lower, nullptr);
    world->sim.timing().freeSpinUnit = 4.0;  // a free spin the panel would show
    make(QStringLiteral("Zinc"), QStringLiteral("50"));
    int dialogs = 0;
    auto driver = answerInitials(dialogs);
    ASSERT_TRUE(press("pressOK"));  // the selection goes to the mixer
    ASSERT_TRUE(press("pressOK"));  // the jar is mounted: the main mix starts
    double okAt = 0.0;
    for (const MixerSim::Frame& f : world->sim.frames()) {
        if (f.command == ctl::cOK)
            okAt = f.time;
    }
    const double freeSpinAt = okAt + world->sim.mainMixSeconds(world->sim.programInForce());
    bool pressed = false;
    world->pump.callAt(freeSpinAt, [&] {
        pressed = true;
        EXPECT_EQ(world->sim.phase(), MixerSim::Phase::FreeSpin);
        EXPECT_EQ(world->sim.ctsUndelivered(), 1);
        EXPECT_TRUE(lower->text().contains(QStringLiteral("Main mix is running"))) << lower->text().toStdString();
        QTest::keyClick(panel, Qt::Key_Escape);
    });
    world->runUntil([&] { return pressed; }, 120.0);
    ASSERT_TRUE(pressed);
    world->runUntil([] { return false; }, 30.0);  // the panel left alone a while
    EXPECT_TRUE(lower->text().contains(QStringLiteral("Break of Main Mix"))) << lower->text().toStdString();
    EXPECT_EQ(world->sim.phase(), MixerSim::Phase::MixBreak);
    EXPECT_TRUE(seen->empty());

    ASSERT_TRUE(press("pressOK"));  // resumes
    world->runUntil([&] { return !seen->empty(); }, 120.0);
    world->runUntil([&] { return world->sim.phase() == MixerSim::Phase::Idle; }, 120.0);
    world->runUntil([] { return false; }, 30.0);
    EXPECT_EQ(seen->size(), 1u);
    EXPECT_TRUE(driver->fired());
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM Log")).toInt(), 1);
    EXPECT_EQ(world->sim.phase(), MixerSim::Phase::Idle);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}
