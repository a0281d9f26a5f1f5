// The Chemicals view in the main window, for what the main window adds: the
// switch between views, shutting down with a chemical not saved, the list
// printed from its preview on the printer of the Options, and the
// picture of the view in the window.  The view itself is tested on the test
// host (test_frm_chemical.cpp).
#include "cups_server.h"
#include "database.h"
#include "frm_chemical.h"
#include "modal.h"
#include "record_view.h"
#include "shell_fixture.h"
#include "toolbar_states.h"
#include "view_factory.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// A chemical of unit "GMS" and form "PWD" at 2.50, AWP 4.00, from Acme.
void seed(AppContext& c, const QString& name)
{
    execSql(c.openDB(),
            QStringLiteral("INSERT INTO Chemical (chm_Name, chm_NDC, chm_Lot, chm_Units, chm_Form, chm_Cost, chm_AWP, "
                           "chm_Supplier, chm_Notes, chm_GUID) "
                           "VALUES (?, '', '', 'GMS', 'PWD', 25000, 40000, 'Acme', '', ?)"),
            {name, QStringLiteral("G-") + name});
}

QVariant stored(AppContext& c, const char* column, const QString& name)
{
    QSqlQuery q =
        execSql(c.openDB(), QStringLiteral("SELECT %1 FROM Chemical WHERE chm_Name = ?").arg(QLatin1String(column)),
                {name});
    return q.next() ? q.value(0) : QVariant();
}

// The Chemicals view in the main window.
struct ChemicalsInMainWindow : ShellFixture {
    // Starts the program with the Chemicals view selected; `names` are
    // seeded in table order.
    // With `allViews` the program has every record view, the Patients view
    // included, as a pharmacy runs it.
    void start(const QStringList& names = {}, bool allViews = false)
    {
        prepare([&](clsOptions& o) { o.setShowPatients(allViews ? 1 : 0); },
                [&](AppContext& boot) {
                    for (const QString& n : names)
                        seed(boot, n);
                });
        if (allViews) {
            viewFactory = [this](ViewNumber n, frmMain& m) {
                std::unique_ptr<HostedView> v = makeRecordView(ctx, n, m);
                if (n == ViewChemicals)
                    view = dynamic_cast<frmChemical*>(v.get());
                return v;
            };
        } else {
            onlyView(ViewChemicals, view);
        }
        started();
        tool(QStringLiteral("FormBar"), QStringLiteral("cmdChemicals"));
    }
    void tool(const QString& band, const QString& name) { pressTool(*main, band, name); }
    void cmd(const char* name) { tool(QStringLiteral("MainBar"), QLatin1String(name)); }
    QVariant stored(const char* column, const QString& name) { return ::stored(ctx, column, name); }
    bool offered(const char* name) { return main->ActiveBar().tool(QLatin1String(name)).enabled(); }

    frmChemical* view = nullptr;
};

}  // namespace

TEST_F(ChemicalsInMainWindow, EditsSurviveARefusedSaveAndAReselectionOfTheView)
{
    start({QStringLiteral("Menthol")});
    cmd("cmdEdit");
    view->txtchm_Name->setText(QString());
    view->txtchm_Supplier->setText(QStringLiteral("New supplier"));
    cmd("cmdSave");  // refused: no name
    tool(QStringLiteral("FormBar"), QStringLiteral("cmdLogs"));
    tool(QStringLiteral("FormBar"), QStringLiteral("cmdChemicals"));
    EXPECT_FALSE(view->formLocked());
    EXPECT_EQ(view->txtchm_Supplier->text(), QStringLiteral("New supplier"));
    EXPECT_EQ(view->txtchm_Name->text(), QString());
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("  (Edit)")));
    EXPECT_TRUE(offered("cmdSave"));
}

TEST_F(ChemicalsInMainWindow, ShutDownStopsWhileTheChemicalIsNotSaved)
{
    start({QStringLiteral("Menthol")});
    cmd("cmdEdit");
    view->txtchm_Notes->setPlainText(QStringLiteral("typed"));
    prompter.answers = {MsgResult::Cancel};
    EXPECT_FALSE(main->close());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(recordedCalls().isEmpty());  // the panel is still on
    EXPECT_FALSE(view->formLocked());
    EXPECT_EQ(view->txtchm_Notes->toPlainText(), QStringLiteral("typed"));

    prompter.answers = {MsgResult::Yes};
    EXPECT_TRUE(main->close());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(stored("chm_Notes", QStringLiteral("Menthol")).toString(), QStringLiteral("typed"));
}

// Shutting down with the shown Chemicals view and the Patients view both
// being edited: No to the chemical locks the Chemicals view, Cancel to the
// patient keeps the program running.  The caption and the tools are then
// those of the locked Chemicals view, whether the close box or Exit closed.
struct ChemicalsShutDown : ChemicalsInMainWindow, ::testing::WithParamInterface<bool> {};

TEST_P(ChemicalsShutDown, AnsweredNoThenCancelLeavesTheToolsOfTheLockedView)
{
    const bool byExit = GetParam();
    start({QStringLiteral("Menthol")}, true);
    tool(QStringLiteral("FormBar"), QStringLiteral("cmdPatients"));
    cmd("cmdNew");  // the Patients view is being edited
    const auto* patients = dynamic_cast<RecordView*>(main->view(ViewPatients));
    ASSERT_NE(patients, nullptr);
    tool(QStringLiteral("FormBar"), QStringLiteral("cmdChemicals"));
    cmd("cmdEdit");
    view->txtchm_Notes->setPlainText(QStringLiteral("typed"));

    prompter.answers = {MsgResult::No, MsgResult::Cancel};
    if (byExit)
        tool(QStringLiteral("mnuFile"), QStringLiteral("mnuExit"));
    else
        EXPECT_FALSE(main->close());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(prompter.texts(), (QStringList{QStringLiteral("Chemical data not saved! Save Changes?"),
                                             QStringLiteral("Patient data not saved! Save Changes?")}));
    EXPECT_TRUE(view->formLocked());
    EXPECT_FALSE(patients->formLocked());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Velmoran Control Panel: Chemicals  :  Menthol"));
    for (const GovernedTool& t : governedTools()) {
        const QString name = QLatin1String(t.tool);
        EXPECT_EQ(offered(t.tool), toolAvailable(ViewKind::Chemicals, ToolState::Browse, name)) << t.tool;
    }
    // Nothing typed is lost: Edit takes it up again.
    cmd("cmdEdit");
    EXPECT_EQ(view->txtchm_Notes->toPlainText(), QStringLiteral("typed"));
    // The Patients view still offers its own edit.
    tool(QStringLiteral("FormBar"), QStringLiteral("cmdPatients"));
    EXPECT_TRUE(offered("cmdSave"));
    EXPECT_FALSE(offered("cmdDelete"));

    prompter.answers = {MsgResult::No, MsgResult::No};
    EXPECT_TRUE(main->close());
    EXPECT_EQ(ended, 1);
}

INSTANTIATE_TEST_SUITE_P(CloseBoxOrExit, ChemicalsShutDown, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Exit" : "CloseBox"; });

// The chemical list printed from its preview on the printer of the Options,
// whose CUPS queue refuses jobs: told once with the printer's name, the
// server's reason and the administrator's, and the preview stays open; once
// the queue takes jobs again the same preview prints there and closes.
TEST_F(ChemicalsInMainWindow, AListPrintedOnAQueueThatRefusesJobsIsToldAndItsPreviewStaysOpen)
{
    CupsServer cups;
    QString error;
    ASSERT_TRUE(cups.start(&error)) << error.toStdString();
    ASSERT_TRUE(cups.addQueue(QStringLiteral("Counter"), CupsServer::Queue::Accepting, &error)) << error.toStdString();
    ASSERT_TRUE(cups.addQueue(QStringLiteral("Lab"), CupsServer::Queue::Refusing, &error,
                              QStringLiteral("Taken out of service")))
        << error.toStdString();
    realPreviews = true;
    start({QStringLiteral("Menthol")});
    ctx.gOptions->setDefPrinter(QStringLiteral("Lab"));
    prompter.shown.clear();

    tool(QStringLiteral("mnuPrint"), QStringLiteral("mnuReport"));
    const QPointer<QPrintPreviewDialog> preview = main->findChild<QPrintPreviewDialog*>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->printer()->printerName(), QStringLiteral("Lab"));
    auto print = [&] {
        auto printDialog = onModal<QPrintDialog>([](QPrintDialog& d) { d.accept(); });
        QAction* button = nullptr;
        for (QAction* a : preview->findChildren<QAction*>()) {
            if (a->text() == QStringLiteral("Print"))
                button = a;
        }
        ASSERT_NE(button, nullptr);
        button->trigger();
        EXPECT_TRUE(printDialog->fired());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    print();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("The report could not be printed on:\nLab\n"
                                                           "Destination \"Lab\" is not accepting jobs.\n"
                                                           "Taken out of service")});
    ASSERT_TRUE(preview && preview->isVisible());
    EXPECT_TRUE(cups.jobs(QStringLiteral("Lab")).isEmpty());

    ASSERT_TRUE(cups.run(QStringLiteral("cupsaccept"), {QStringLiteral("Lab")}, &error)) << error.toStdString();
    print();
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(!preview || !preview->isVisible());
    EXPECT_EQ(cups.jobs(QStringLiteral("Lab")).size(), 1);
    EXPECT_TRUE(cups.jobs(QStringLiteral("Counter")).isEmpty());
}

TEST_F(ChemicalsInMainWindow, PictureOfTheViewInTheMainWindow)
{
    start({QStringLiteral("Zinc oxide"), QStringLiteral("Menthol")});
    cmd("cmdEdit");
    main->resize(1100, 640);
    main->show();
    QApplication::processEvents();
    main->grab().save(QStringLiteral(SCREENSHOT_DIR "/chemicals-view.png"));
    EXPECT_TRUE(view->isVisible());
}
