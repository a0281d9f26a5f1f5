// Every action that reads the database for the user, while another program
// holds it: each report and export of the views, the Make of the Formulas
// and Patients views and the Current Formula view's search.  Each tells the
// user once, with the reason, shows and writes nothing (an earlier export
// stays byte for byte), and works once the database is free.  The views on
// the test host, with the Current Formula view as the host's, over a real
// database file that a second connection holds.
#include "frm_curr_formula.h"
#include "held_database.h"
#include "label_fixture.h"
#include "record_grid.h"
#include "record_views_fixture.h"

#include <QFile>
#include <QLineEdit>

#include <functional>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

const DateRangeAnswer kMay = DateRangeAnswer::ok({2025, 5, 1}, {2025, 5, 31});
const QuantityAnswer kMakeFifty{50, false};
const QByteArray kEarlierExport = QByteArrayLiteral("an earlier export, kept\n");

struct HeldDatabaseActions : RecordViewsFixture {
    void SetUp() override
    {
        ctx.gOptions->setDefCurrency(QStringLiteral("$"));
        ctx.gOptions->setDefPrinter(QStringLiteral("Office Laser"));
        const qint64 zinc = chemical(QStringLiteral("Zinc oxide"), QStringLiteral("51"), QStringLiteral("Z-1"), 12500);
        cream = formula(QStringLiteral("Zinc cream"), QStringLiteral("F-1"), 100);
        line(cream, zinc, 20);
        const qint64 made = insert(QStringLiteral("INSERT INTO Log (FormulaID, log_Name, log_Lot, log_Date, "
                                                  "log_JarSize, log_Quantity, log_Cost) "
                                                  "VALUES (?, 'Zinc cream', 'L-1', '2025-05-20 10:00:00', 4, 50, "
                                                  "62500)"),
                                   {cream});
        const qint64 ann = patient(QStringLiteral("Lee"), QStringLiteral("Ann"));
        insert(QStringLiteral("INSERT INTO RXs (PatientID, LogID, rxs_Date, rxs_QTY, rxs_Price) "
                              "VALUES (?, ?, '2025-05-21 00:00:00', 30, 100000)"),
               {ann, made});
        for (ViewNumber n : {ViewFormulas, ViewChemicals, ViewLogs, ViewPatients})
            load(n);
        current = std::make_unique<frmCurrFormula>(ctx, host);
        current->Form_Load();
        host.formulas = current.get();
    }
    void TearDown() override { host.formulas = nullptr; }

    // Selects a view, the Current Formula view among them, as the main
    // window's view switch does.
    void show(ViewNumber n)
    {
        current->setListener(false);
        if (n != ViewCurrent) {
            select(n);
            return;
        }
        for (const auto& v : views) {
            if (v)
                v->setListener(false);
        }
        host.select(*current, QStringLiteral("cmdCurrent"));
    }
    // The prescription the labels and Make of the Patients view are of.
    void selectPrescription() { view<frmPatient>(ViewPatients)->grdRXs->selectRow(0); }
    // The Current Formula view holding the stored formula, not yet made.
    void holdFormula() { current->setFormula(clsFormula(ctx).openFormula(cream)); }
    QByteArray bytes(const QString& file) const
    {
        QFile f(home.file(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Leaves no answer that the action did not take for the next run.
    void dropAnswers()
    {
        host.dateRanges.answers.clear();
        host.labels->answers.clear();
        host.dialogs.quantityAnswers.clear();
    }

    std::unique_ptr<frmCurrFormula> current;
    qint64 cream = 0;
    EnglishNames english;
};

}  // namespace

TEST_F(HeldDatabaseActions, EachActionIsToldOnceKeepsTheEarlierExportAndWorksOnceTheDatabaseIsFree)
{
    const char* const report = "The report could not be made.";
    const char* const unread = "The formula could not be read from the database.";
    const char* const search = "The search could not be run.";
    const struct {
        const char* what;
        ViewNumber view;
        const char* tool;
        const char* exportFile;                             // "": nothing is exported
        const char* told;                                   // the opening line; null: reads nothing, works while held
        std::function<void(HeldDatabaseActions&)> prepare;  // before each run: the dialogs' answers
        bool makes = false;                                 // hands a formula to the mixer panel
        const char* searched = "";
    } actions[] = {
        {"worksheet", ViewFormulas, "mnuWorksheet", "", report,
         [](auto& f) { f.host.dialogs.quantityAnswers = {kMakeFifty}; }},
        {"worksheet export", ViewFormulas, "mnuWorksheetx", "Worksheet.xls", report,
         [](auto& f) { f.host.dialogs.quantityAnswers = {kMakeFifty}; }},
        {"Make of the Formulas view", ViewFormulas, "cmdMake", "", unread,
         [](auto& f) { f.host.dialogs.quantityAnswers = {kMakeFifty}; }, true},
        {"chemical list", ViewChemicals, "mnuReport", "", report, [](auto&) {}},
        {"chemical list export", ViewChemicals, "mnuReportx", "Chemicals.xls", report, [](auto&) {}},
        {"log sheet", ViewLogs, "mnuFormulaLog", "", report, [](auto&) {}},
        {"log sheet export", ViewLogs, "mnuFormulaLogx", "FormulaLog.xls", report, [](auto&) {}},
        {"log labels: the log shown, nothing read", ViewLogs, "mnuLabel", "", nullptr,
         [](auto& f) { f.host.labels->answers = {labelsAt(1, 1)}; }},
        {"log labels export: the log shown, nothing read", ViewLogs, "mnuLabelx", "LogAvery8160.xls", nullptr,
         [](auto& f) { f.host.labels->answers = {labelsAt(1, 1)}; }},
        {"log report", ViewLogs, "mnuReport", "", report, [](auto& f) { f.host.dateRanges.answers = {kMay}; }},
        {"log report export", ViewLogs, "mnuReportx", "LogReport.xls", report,
         [](auto& f) { f.host.dateRanges.answers = {kMay}; }},
        {"jar report", ViewLogs, "mnuJarReport", "", report, [](auto& f) { f.host.dateRanges.answers = {kMay}; }},
        {"jar report export", ViewLogs, "mnuJarReportx", "JarUsage.xls", report,
         [](auto& f) { f.host.dateRanges.answers = {kMay}; }},
        {"prescription labels", ViewPatients, "mnuLabel", "", report,
         [](auto& f) {
             f.selectPrescription();
             f.host.labels->answers = {labelsAt(1, 1)};
         }},
        {"prescription labels export", ViewPatients, "mnuLabelx", "RXLabel.xls", report,
         [](auto& f) {
             f.selectPrescription();
             f.host.labels->answers = {labelsAt(1, 1)};
         }},
        {"prescription report", ViewPatients, "mnuReport", "", report,
         [](auto& f) { f.host.dateRanges.answers = {kMay}; }},
        {"prescription report export", ViewPatients, "mnuReportx", "RXReport.xls", report,
         [](auto& f) { f.host.dateRanges.answers = {kMay}; }},
        {"Make of the Patients view", ViewPatients, "cmdMake", "", unread,
         [](auto& f) {
             f.selectPrescription();
             f.host.dialogs.quantityAnswers = {kMakeFifty};
         },
         true},
        {"worksheet of the Current Formula view", ViewCurrent, "mnuWorksheet", "", report,
         [](auto& f) { f.holdFormula(); }},
        {"worksheet export of the Current Formula view", ViewCurrent, "mnuWorksheetx", "Worksheet.xls", report,
         [](auto& f) { f.holdFormula(); }},
        {"search of the Current Formula view, which makes", ViewCurrent, "txtSearch", "", search,
         [](auto& f) {
             f.holdFormula();
             f.host.dialogs.quantityAnswers = {kMakeFifty};
         },
         true, "zinc"},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(std::string(a.what) + " (" + a.tool + ")");
        show(a.view);
        const bool exports = *a.exportFile != '\0';
        const QString file = QLatin1String(a.exportFile);
        if (exports) {
            QFile earlier(home.file(file));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            earlier.write(kEarlierExport);
        }
        const auto outputs = [&] { return host.presenter->previews.size() + host.presenter->exported.size(); };
        const std::size_t before = outputs();
        const qsizetype handed = host.panel.formulas.size();
        prompter.shown.clear();
        const qsizetype reported = err.tags().size();

        a.prepare(*this);
        const std::shared_ptr<clsFormula> held = current->Formula();
        const int labelsShown = host.labels->shown;
        const std::size_t quantitiesAsked = host.dialogs.quantityPresets.size();
        {
            HeldDatabase holder(ctx.gOptions->DBLocation(), ctx.openDB());
            host.press(QLatin1String(a.tool), QLatin1String(a.searched));
        }
        if (a.told) {
            EXPECT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
            const QString told = prompter.shown.empty() ? QString() : prompter.shown[0].text;
            EXPECT_TRUE(told.startsWith(QLatin1String(a.told)
                                        + QStringLiteral("\nThe database is busy: another program is using it.\n")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1String("database is locked"))) << told.toStdString();
            EXPECT_TRUE(!prompter.shown.empty() && prompter.shown[0].icon == MsgIcon::Warning);
            EXPECT_EQ(err.tags().size() - reported, 1) << err.tags().mid(reported).join(QLatin1Char(',')).toStdString();
            // Nothing shown, written or handed over; nothing asked after the
            // failed reading.
            EXPECT_EQ(outputs(), before);
            EXPECT_EQ(host.panel.formulas.size(), handed);
            EXPECT_EQ(host.labels->shown, labelsShown);
            EXPECT_EQ(host.dialogs.quantityPresets.size(), quantitiesAsked);
            if (*a.searched) {
                // The formula shown stays; no empty one replaces it.
                EXPECT_EQ(current->Formula(), held);
                EXPECT_EQ(current->txtfrm_Name->text(), QStringLiteral("Zinc cream"));
            }
            if (exports) {
                EXPECT_EQ(bytes(file), kEarlierExport);
            }
        } else {
            EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(outputs(), before + 1);
        }
        dropAnswers();

        // The database free again: the same action works, and tells nothing.
        // (A Make leaves the Current Formula view's tools: the user comes
        // back to the view.)
        show(a.view);
        prompter.shown.clear();
        const std::size_t freeBefore = outputs();
        a.prepare(*this);
        host.press(QLatin1String(a.tool), QLatin1String(a.searched));
        EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
        if (a.makes) {
            EXPECT_EQ(host.panel.formulas.size(), handed + 1);
        } else {
            EXPECT_EQ(outputs(), freeBefore + 1);
        }
        if (exports) {
            EXPECT_EQ(host.presenter->exported.last(), home.file(file));
            EXPECT_TRUE(bytes(file).startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0"))) << "a new workbook";
        }
        if (*a.searched) {
            EXPECT_NE(current->Formula(), held);
            EXPECT_EQ(current->txtfrm_Name->text(), QStringLiteral("Zinc cream"));
        }
        EXPECT_TRUE(host.dateRanges.answers.empty() && host.labels->answers.empty()
                    && host.dialogs.quantityAnswers.empty())
            << "an answer the action did not take";
        dropAnswers();
    }
    EXPECT_EQ(host.dateRanges.shown, 12);  // six date-range actions, held and free
}
