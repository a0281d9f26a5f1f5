// The log labels from the Logs view on a test host: its print and export
// tools, the label dialog asked once per command, the preview on the printer
// of the settings and the export into the program folder; and the view's
// search box.
#include "database.h"
#include "frm_log.h"
#include "frm_sel_print.h"
#include "modal.h"
#include "record_fixture.h"
#include "report_fixture.h"
#include "view_test_host.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

struct LogLabels : RecordFixture {
    void SetUp() override
    {
        ctx.gOptions->setDefPrinter(QStringLiteral("Counter printer"));
        ctx.gOptions->setDefCurrency(QStringLiteral("$"));
        run(QStringLiteral("INSERT INTO Log (log_Name, log_Strength, log_Lot, log_Quantity, log_Initials, "
                           "log_Verified, log_Cost, log_AWP, log_Date) VALUES ('Zinc salve', '20%', 'V1-00042', 120, "
                           "'AB', 'CD', 12345000, 24690000, '2024-03-01 10:15:30')"));
        view = std::make_unique<frmLog>(ctx, host);
        view->Form_Load();
        host.select(*view, QStringLiteral("cmdLogs"));
        ASSERT_EQ(view->txtlog_Name->text(), QStringLiteral("Zinc salve"));
    }
    // The view shown again on the log with `lot`.
    void showLot(const QString& lot)
    {
        run(QStringLiteral("UPDATE Log SET log_Lot = ?"), {lot});
        view.reset();
        view = std::make_unique<frmLog>(ctx, host);
        view->Form_Load();
        host.select(*view, QStringLiteral("cmdLogs"));
        ASSERT_EQ(view->txtlog_Lot->text(), lot);
    }
    void print() { host.press(QStringLiteral("mnuLabel")); }
    void exportLabels() { host.press(QStringLiteral("mnuLabelx")); }
    // Types `text` into the toolbar's search box and presses Enter.
    void typeSearch(const QString& text) { host.press(QStringLiteral("txtSearch"), text); }
    // A refresh of the view sets the caption again.
    void spoilCaption() { host.caption = QStringLiteral("-"); }
    bool refreshed() const { return host.caption == kCaption; }

    static inline const QString kCaption = QStringLiteral("Velmoran Control Panel: Logs  :  Zinc salve");

    ViewTestHost host;
    RecordingPresenter* presenter = host.presenter;
    ScriptedLabelDialog* labels = host.labels;
    std::unique_ptr<frmLog> view;
};

}  // namespace

TEST_F(LogLabels, PreviewedOnThePrinterOfTheSettingsThenTheViewIsRefreshed)
{
    labels->answers.push_back(labelsAt(4, 3));
    spoilCaption();
    print();
    EXPECT_EQ(labels->shown, 1);
    ASSERT_EQ(presenter->previews.size(), 1u);
    const auto& shown = presenter->previews[0];
    EXPECT_EQ(shown.settings.caption, QStringLiteral("Avery 8160 Log Label"));
    EXPECT_EQ(shown.settings.printerName, QStringLiteral("Counter printer"));
    const QStringList texts = reportTexts(*shown.report);
    // The log as the view showed it, three times.
    for (const char* text : {"Zinc salve", "20%", "120", "AB", "CD", "$1,234.50", "$2,469.00", "V1-00042"})
        EXPECT_EQ(texts.count(QString::fromUtf8(text)), 3) << text;
    EXPECT_TRUE(refreshed());
    EXPECT_TRUE(labels->answers.empty());  // its start position let the print go on
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(LogLabels, ExportedAsLogAvery8160)
{
    labels->answers.push_back(labelsAt(30, 2));
    exportLabels();
    const QString path = home.file(QStringLiteral("LogAvery8160.xls"));
    EXPECT_EQ(presenter->exported, QStringList{path});
    EXPECT_TRUE(presenter->previews.empty());
    const QStringList cells = xlsTexts(path);
    EXPECT_EQ(cells.count(QStringLiteral("V1-00042")), 2);
    EXPECT_EQ(cells.count(QStringLiteral("Zinc salve")), 2);
}

// The real dialog: its close box prints and writes nothing, but the view is
// refreshed; a position clicked afterwards prints.
TEST_F(LogLabels, TheDialogsCloseBoxIsNoChoice)
{
    reports::SelPrintDialog real(ctx);
    labels->real = &real;
    for (auto command : {&LogLabels::print, &LogLabels::exportLabels}) {
        spoilCaption();
        auto driver = onModal<reports::frmSelPrint>([](reports::frmSelPrint& d) { d.close(); });
        (this->*command)();
        EXPECT_TRUE(driver->fired());
        EXPECT_TRUE(presenter->previews.empty() && presenter->exported.isEmpty());  // the answer: nothing to print
        EXPECT_TRUE(refreshed());
    }
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(presenter->exported.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("LogAvery8160.xls"))));

    auto driver = onModal<reports::frmSelPrint>([](reports::frmSelPrint& d) {
        d.txtLabels->selectAll();
        QTest::keyClicks(d.txtLabels, QStringLiteral("2"));
        d.cmdPosition(5)->click();
    });
    print();
    EXPECT_TRUE(driver->fired());
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(reportTexts(*presenter->previews[0].report).count(QStringLiteral("Zinc salve")), 2);
    EXPECT_EQ(labels->shown, 3);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A lot the bar code cannot carry (a letter outside ASCII, a tab) or too
// long for bars that scan is told once, naming the lot, before anything is
// previewed or exported; the view is refreshed as after a cancel.  A lot
// of small letters and signs prints, its text as stored.
TEST_F(LogLabels, ALotTheBarCodeCannotCarryIsToldBeforeAnythingIsPrinted)
{
    const struct {
        QString lot;
        QString named;
    } cases[] = {
        {QStringLiteral("Lot \u00e91"), QStringLiteral("Lot: Lot \u00e91")},
        {QStringLiteral("Lot\t12"), QStringLiteral("Lot: Lot\u21e512")},
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"), QStringLiteral("Lot: ABCDEFGHIJKLMNOPQ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lot.toStdString());
        showLot(c.lot);
        const std::pair<void (LogLabels::*)(), QString> commands[] = {
            {&LogLabels::print,
             QStringLiteral("The label is not printed: its lot cannot be printed as a barcode that scans.")},
            {&LogLabels::exportLabels,
             QStringLiteral("The labels are not exported: their lot cannot be printed as a barcode that scans.")},
        };
        for (const auto& [command, notMade] : commands) {
            prompter.shown.clear();
            spoilCaption();
            labels->answers.push_back(labelsAt(1, 1));
            (this->*command)();
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_TRUE(prompter.shown[0].text.startsWith(notMade + QLatin1Char('\n')))
                << prompter.shown[0].text.toStdString();
            EXPECT_TRUE(prompter.shown[0].text.contains(c.named)) << prompter.shown[0].text.toStdString();
            EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::OK);
            EXPECT_TRUE(refreshed());
        }
    }
    EXPECT_EQ(labels->shown, 6);
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(presenter->exported.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("LogAvery8160.xls"))));

    prompter.shown.clear();
    showLot(QStringLiteral("lot #12/a"));
    labels->answers.push_back(labelsAt(1, 2));
    print();
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(reportTexts(*presenter->previews[0].report).count(QStringLiteral("lot #12/a")), 2);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(LogLabels, BlanksTypedAroundASearchAreNotSearched)
{
    execSql(ctx.openDB(), QStringLiteral("INSERT INTO Log (log_Name, log_NDC, log_Lot, log_Date) "
                                         "VALUES ('Hydro cream', '0003-1', 'L-2', '2024-03-02 09:00:00')"));
    const char* const cases[] = {" Hydro", "Hydro ", "  hydro cr  ", "# 0003", " #0003 ", "? L-2", " ?L-2 "};
    for (const char* typed : cases) {
        SCOPED_TRACE(typed);
        typeSearch(QStringLiteral("Zinc salve"));
        ASSERT_EQ(view->txtlog_Name->text(), QStringLiteral("Zinc salve"));
        typeSearch(QLatin1String(typed));
        EXPECT_EQ(view->txtlog_Name->text(), QStringLiteral("Hydro cream"));
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}
