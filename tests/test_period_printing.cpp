// The print and export tools of the date-range reports and the chemical list,
// each view on a test host: the Logs view's log and jar reports, the
// Chemicals view's list, and the Patients view's prescription report
// (printPatientReport), each previewed and exported through the recording
// presenter, with the date-range dialog answered by the test.
#include "cls_options.h"
#include "database.h"
#include "frm_chemical.h"
#include "frm_log.h"
#include "frm_patient.h"
#include "label_fixture.h"
#include "period_printing.h"
#include "record_fixture.h"
#include "record_grid.h"
#include "report_commands.h"
#include "report_fixture.h"
#include "toolbar_states.h"
#include "view_test_host.h"

#include <QFileInfo>
#include <QJsonArray>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

const DateRangeAnswer kMarchPeriod = DateRangeAnswer::ok({2024, 3, 1}, {2024, 3, 31});
const DateRangeAnswer kMayPeriod = DateRangeAnswer::ok({2024, 5, 1}, {2024, 5, 31});

struct PeriodPrinting : RecordFixture {
    void SetUp() override
    {
        ctx.gOptions->setDefCurrency(QStringLiteral("$"));
        ctx.gOptions->setDefPrinter(QStringLiteral("Office Laser"));
        // The names of the jar sizes, which the mixer panel gives at start-up.
        ctx.gJarSizes = reportTestContext().jarSizes;
        auto insert = [this](const char* sql, const QVariantList& values = {}) {
            return RecordFixture::insert(QLatin1String(sql), values);
        };
        const qint64 zinc = insert("INSERT INTO Formula (frm_Name, frm_GUID) VALUES ('Zinc cream', 'F-1')");
        const qint64 gel = insert("INSERT INTO Formula (frm_Name, frm_GUID) VALUES ('Menthol gel', 'F-2')");
        auto log = [&](qint64 formula, const char* lot, const char* date, int jar) {
            return insert("INSERT INTO Log (FormulaID, log_Name, log_Strength, log_Lot, log_Date, log_JarSize, "
                          "log_Quantity, log_Cost) SELECT ?, frm_Name, '20%', ?, ?, ?, 50, 125000 "
                          "FROM Formula WHERE FormulaID = ?",
                          {formula, QLatin1String(lot), QLatin1String(date), jar, formula});
        };
        // The Logs view opens on the first of them.
        const qint64 first = log(zinc, "Z-MAR01", "2024-03-01 08:00:00", 4);
        log(zinc, "Z-MAR31", "2024-03-31 17:30:00", 4);
        log(zinc, "Z-APR01", "2024-04-01 00:00:00", 4);
        const qint64 menthol = log(gel, "G-MAR10", "2024-03-10 12:00:00", 6);
        for (const char* name : {"Zinc oxide", "Aloe", "menthol"})
            insert("INSERT INTO Chemical (chm_Name, chm_Cost, chm_GUID) VALUES (?, 12345000, ?)",
                   {QLatin1String(name), QLatin1String(name)});
        patient = insert("INSERT INTO Patient (pat_FName, pat_LName) VALUES ('Ann', 'Lee')");
        auto rx = [&](qint64 logKey, const char* date, qint64 price) {
            insert("INSERT INTO RXs (PatientID, LogID, rxs_Date, rxs_QTY, rxs_Price) VALUES (?, ?, ?, 30, ?)",
                   {patient, logKey, QLatin1String(date), price});
        };
        rx(first, "2024-03-02 00:00:00", 100000);
        rx(menthol, "2024-03-31 00:00:00", 50000);
        // The menthol gel's formula is deleted since.
        run(QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {gel});
    }
    // Shows a view of the class V, as the view switch's tool does.
    template <class V>
    void show(const char* tool)
    {
        auto v = std::make_unique<V>(ctx, host);
        v->Form_Load();
        host.select(*v, QLatin1String(tool));
        view = std::move(v);
    }
    void press(const char* name) { host.press(QLatin1String(name)); }
    QStringList previewed(std::size_t i) const { return reportTexts(*presenter->previews.at(i).report); }
    // The texts of the cells of an exported file, as xlrd reads them.
    QStringList cellTexts(const QString& file)
    {
        QStringList out;
        const QJsonObject sheet = readXls(home.file(file));
        EXPECT_EQ(sheet.value(QStringLiteral("log")).toString(), QString());
        for (const QJsonValue& cell : sheet.value(QStringLiteral("cells")).toArray())
            out << cell.toArray().at(3).toVariant().toString();
        return out;
    }
    bool exported(const char* file) const { return QFileInfo::exists(home.file(QLatin1String(file))); }

    ViewTestHost host;
    RecordingPresenter* presenter = host.presenter;
    FakeDateRanges& dateRanges = host.dateRanges;
    std::unique_ptr<QWidget> view;
    qint64 patient = 0;
};

}  // namespace

TEST_F(PeriodPrinting, TheLogsViewPreviewsAndExportsTheLogReportOfItsFormula)
{
    show<frmLog>("cmdLogs");
    dateRanges.answers = {kMarchPeriod, kMarchPeriod};
    press("mnuReport");
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(presenter->previews[0].settings.printerName, QStringLiteral("Office Laser"));
    EXPECT_EQ(presenter->previews[0].settings.caption, QStringLiteral("Log Report"));
    const QStringList texts = previewed(0);
    // The whole end day is in the period; the other formula's log is not.
    EXPECT_TRUE(texts.contains(QStringLiteral("Z-MAR01")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Z-MAR31")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Z-APR01")));
    EXPECT_FALSE(texts.contains(QStringLiteral("G-MAR10")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2 Logs")));
    EXPECT_TRUE(texts.contains(QStringLiteral("$25.00")));

    press("mnuReportx");
    EXPECT_EQ(presenter->exported, QStringList{home.file(QStringLiteral("LogReport.xls"))});
    const QStringList cells = cellTexts(QStringLiteral("LogReport.xls"));
    EXPECT_TRUE(cells.contains(QStringLiteral("Z-MAR31")));
    EXPECT_TRUE(cells.contains(QStringLiteral("2 Logs")));
    EXPECT_EQ(dateRanges.shown, 2);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(PeriodPrinting, TheJarReportCountsTheJarSizesOfThePeriod)
{
    show<frmLog>("cmdLogs");
    dateRanges.answers = {kMarchPeriod, kMarchPeriod};
    press("mnuJarReport");
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(presenter->previews[0].settings.caption, QStringLiteral("Jar Usage Report"));
    const QStringList texts = previewed(0);
    const qsizetype fifty = texts.indexOf(QStringLiteral("50 ml"));
    ASSERT_GE(fifty, 0);
    EXPECT_EQ(texts.value(fifty + 1), QStringLiteral("2"));
    const qsizetype hundred = texts.indexOf(QStringLiteral("200 ml"));
    ASSERT_GE(hundred, 0);
    EXPECT_EQ(texts.value(hundred + 1), QStringLiteral("1"));

    press("mnuJarReportx");
    EXPECT_TRUE(cellTexts(QStringLiteral("JarUsage.xls")).contains(QStringLiteral("200 ml")));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Cancel shows and writes nothing; an empty period says "No records" and
// writes no file either.
TEST_F(PeriodPrinting, CancelAndAnEmptyPeriodShowAndWriteNothing)
{
    show<frmLog>("cmdLogs");
    dateRanges.answers = {DateRangeAnswer::cancelled(), DateRangeAnswer::cancelled(), kMayPeriod, kMayPeriod};
    press("mnuReport");
    press("mnuJarReportx");
    EXPECT_TRUE(prompter.shown.empty());
    press("mnuReportx");
    press("mnuJarReportx");
    EXPECT_EQ(prompter.texts(), QStringList({QStringLiteral("No records"), QStringLiteral("No records")}));
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(presenter->exported.isEmpty());
    EXPECT_FALSE(exported("LogReport.xls"));
    EXPECT_FALSE(exported("JarUsage.xls"));
    // The answer of the last one, an empty period, is that there is nothing
    // to print.
    dateRanges.answers = {kMayPeriod};
    EXPECT_EQ(printJarUsageReport(ctx, host.reportServices(), true), reports::PrintOutcome::Cancelled);
    EXPECT_FALSE(exported("JarUsage.xls"));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(PeriodPrinting, TheChemicalsViewPreviewsAndExportsTheListByName)
{
    show<frmChemical>("cmdChemicals");
    press("mnuReport");
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(presenter->previews[0].settings.caption, QStringLiteral("Chemicals Report"));
    EXPECT_EQ(presenter->previews[0].settings.printerName, QStringLiteral("Office Laser"));
    const QStringList texts = previewed(0);
    const qsizetype aloe = texts.indexOf(QStringLiteral("Aloe"));
    const qsizetype menthol = texts.indexOf(QStringLiteral("menthol"));
    const qsizetype zinc = texts.indexOf(QStringLiteral("Zinc oxide"));
    EXPECT_TRUE(aloe >= 0 && aloe < menthol && menthol < zinc) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("$ 1,234.50")));

    // Exported twice: the second file replaces the first without a question.
    press("mnuReportx");
    press("mnuReportx");
    EXPECT_EQ(presenter->exported.size(), 2);
    EXPECT_TRUE(cellTexts(QStringLiteral("Chemicals.xls")).contains(QStringLiteral("Zinc oxide")));
    EXPECT_EQ(dateRanges.shown, 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// What the Patients view's prescription report calls.
TEST_F(PeriodPrinting, ThePrescriptionReportListsEveryPrescriptionOfThePeriod)
{
    using reports::PrintOutcome;
    dateRanges.answers = {kMarchPeriod, kMarchPeriod, DateRangeAnswer::cancelled(), kMayPeriod};
    EXPECT_EQ(printPatientReport(ctx, host.reportServices(), patient, false), PrintOutcome::Previewed);
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(presenter->previews[0].settings.caption, QStringLiteral("Prescription Report"));
    EXPECT_EQ(presenter->previews[0].settings.printerName, QStringLiteral("Office Laser"));
    const QStringList texts = previewed(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Ann Lee")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Zinc cream")));
    // The prescription of the deleted formula is listed with what was
    // dispensed (its drug and lot) and counted.
    EXPECT_TRUE(texts.contains(QStringLiteral("Menthol gel")));
    EXPECT_TRUE(texts.contains(QStringLiteral("G-MAR10")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2 Prescriptions")));
    EXPECT_TRUE(texts.contains(QStringLiteral("$15.00")));

    EXPECT_EQ(printPatientReport(ctx, host.reportServices(), patient, true), PrintOutcome::Exported);
    EXPECT_TRUE(cellTexts(QStringLiteral("RXReport.xls")).contains(QStringLiteral("2 Prescriptions")));
    QFile::remove(home.file(QStringLiteral("RXReport.xls")));

    EXPECT_EQ(printPatientReport(ctx, host.reportServices(), patient, true), PrintOutcome::Cancelled);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(printPatientReport(ctx, host.reportServices(), patient, true), PrintOutcome::Cancelled);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("No records")});
    EXPECT_FALSE(exported("RXReport.xls"));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Every print and export tool a view offers runs the print procedure that
// the command table names for it: one report previewed, or exported to the
// table's file.  A tool the table does not list does nothing and fails here.
TEST_F(PeriodPrinting, EveryPrintToolOfAViewRunsTheProcedureOfTheCommandTable)
{
    const struct {
        const char* viewName;
        std::function<void()> showView;
        int tools;  // print and export tools offered
    } views[] = {
        {"frmLog", [this] { show<frmLog>("cmdLogs"); }, 8},
        {"frmChemical", [this] { show<frmChemical>("cmdChemicals"); }, 2},
        {"frmPatient",
         [this] {
             show<frmPatient>("cmdPatients");
             static_cast<frmPatient&>(*view).grdRXs->selectRow(0);  // the labels are of a prescription
         },
         4},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.viewName);
        v.showView();
        int offered = 0;
        for (const GovernedTool& t : governedTools()) {
            const QString tool = QLatin1String(t.tool);
            const bool printing = QLatin1String(t.band) == QLatin1String("mnuPrint")
                                  || QLatin1String(t.band) == QLatin1String("mnuExport");
            if (!printing || !host.enabled(tool))
                continue;
            SCOPED_TRACE(tool.toStdString());
            ++offered;
            bool bExport = false;
            const reports::ReportCommand* command =
                reports::findReportCommand(QLatin1String(v.viewName), tool, &bExport);
            ASSERT_NE(command, nullptr) << "the command table has no row for this tool";
            presenter->previews.clear();
            presenter->exported.clear();
            dateRanges.answers = {kMarchPeriod};
            host.labels->answers = {labelsAt(1, 1)};
            press(t.tool);
            if (bExport) {
                EXPECT_TRUE(presenter->previews.empty());
                EXPECT_EQ(presenter->exported, QStringList{home.file(command->exportFile)});
            } else {
                EXPECT_EQ(presenter->previews.size(), 1u);
                EXPECT_TRUE(presenter->exported.isEmpty());
            }
        }
        EXPECT_EQ(offered, v.tools);
    }
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}
