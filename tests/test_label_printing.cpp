// The prescription labels as the Patients view prints them, over a real
// database file and the report services of a test host: the prescription
// read by its key, the label dialog, the preview on the system's default
// printer or the export.
#include "cls_options.h"
#include "database.h"
#include "label_printing.h"
#include "record_fixture.h"
#include "report_fixture.h"
#include "view_test_host.h"

#include <QFileInfo>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

struct RXLabelPrinting : RecordFixture {
    void SetUp() override
    {
        ctx.gOptions->setDefPrinter(QStringLiteral("Counter printer"));
        ctx.gOptions->setStoreName(QStringLiteral("Corner Pharmacy"));
        const qint64 log = insert(QStringLiteral("INSERT INTO Log (log_Name, log_Strength, log_Lot, log_Quantity) "
                                                 "VALUES ('Zinc salve', '20%', 'V1-00042', 30)"));
        const qint64 bare = insert(QStringLiteral("INSERT INTO Log (log_Name) VALUES ('Bare cream')"));
        const qint64 ann = insert(QStringLiteral("INSERT INTO Patient (pat_FName, pat_LName) VALUES ('Ann', 'Lee')"));
        // A key past what 16 bits hold.
        full = 70001;
        run(QStringLiteral("INSERT INTO RXs (RXsID, LogID, PatientID, rxs_Date, rxs_QTY, rxs_Consult, rxs_Doctor) "
                           "VALUES (?, ?, ?, '2024-03-04 00:00:00', 30, 'Apply twice daily', 'Dr. Who')"),
            {full, log, ann});
        empty = insert(QStringLiteral("INSERT INTO RXs (LogID, PatientID, rxs_Date, rxs_QTY, rxs_Consult, rxs_Doctor) "
                                      "VALUES (?, ?, NULL, NULL, NULL, NULL)"),
                       {bare, ann});
    }
    reports::PrintOutcome print(qint64 key, bool bExport)
    {
        return printRXLabels(ctx, host.reportServices(), key, bExport);
    }
    // A label print after another keeps nothing of it: its own dialog is
    // asked, and closed without a start position it prints and writes
    // nothing.
    bool nextPrintAsksAgain()
    {
        const int shown = labels->shown;
        const std::size_t previews = presenter->previews.size();
        const qsizetype exported = presenter->exported.size();
        labels->answers.push_back(labelsClosed());
        return print(full, false) == reports::PrintOutcome::Cancelled && labels->shown == shown + 1
               && presenter->previews.size() == previews && presenter->exported.size() == exported;
    }

    ViewTestHost host;
    RecordingPresenter* presenter = host.presenter;
    ScriptedLabelDialog* labels = host.labels;
    qint64 full = 0;
    qint64 empty = 0;
};

}  // namespace

TEST_F(RXLabelPrinting, PreviewOnThePrinterOfTheSettings)
{
    labels->answers.push_back(labelsAt(5, 2));
    EXPECT_EQ(print(full, false), reports::PrintOutcome::Previewed);
    EXPECT_EQ(labels->shown, 1);
    ASSERT_EQ(presenter->previews.size(), 1u);
    const auto& shown = presenter->previews[0];
    EXPECT_EQ(shown.settings.printerName, QStringLiteral("Counter printer"));
    EXPECT_EQ(shown.settings.caption, QStringLiteral("Prescription Label"));
    const QStringList texts = reportTexts(*shown.report);
    for (const char* text :
         {"Corner Pharmacy", "V1-00042", "# 70001", "Dr. Who", "Ann Lee", "Apply twice daily", "Zinc salve 20%", "30"})
        EXPECT_EQ(texts.count(QString::fromUtf8(text)), 2) << text;
    EXPECT_TRUE(presenter->exported.isEmpty());
    EXPECT_TRUE(nextPrintAsksAgain());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(RXLabelPrinting, ExportWritesRXLabelIntoTheProgramFolder)
{
    labels->answers.push_back(labelsAt(30, 2));
    EXPECT_EQ(print(full, true), reports::PrintOutcome::Exported);
    const QString path = home.file(QStringLiteral("RXLabel.xls"));
    EXPECT_EQ(presenter->exported, QStringList{path});
    EXPECT_TRUE(presenter->previews.empty());
    const QStringList cells = xlsTexts(path);
    EXPECT_EQ(cells.count(QStringLiteral("Ann Lee")), 2);
    EXPECT_EQ(cells.count(QStringLiteral("Zinc salve 20%")), 2);
    EXPECT_TRUE(nextPrintAsksAgain());
}

TEST_F(RXLabelPrinting, ClosedDialogPrintsAndWritesNothing)
{
    for (bool bExport : {false, true}) {
        labels->answers.push_back(labelsClosed());
        EXPECT_EQ(print(full, bExport), reports::PrintOutcome::Cancelled);
        EXPECT_EQ(labels->shown, bExport ? 2 : 1);
    }
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(presenter->exported.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("RXLabel.xls"))));
    EXPECT_TRUE(err.reports().empty());
}

// A prescription with no doctor, date, note or quantity and a log with no
// lot prints those fields empty; the rest of the label is there.
TEST_F(RXLabelPrinting, EmptyFieldsOfThePrescriptionPrintEmpty)
{
    labels->answers.push_back(labelsAt(1, 1));
    EXPECT_EQ(print(empty, false), reports::PrintOutcome::Previewed);
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(reportTexts(*presenter->previews[0].report),
              (QStringList{QStringLiteral("Corner Pharmacy"), QStringLiteral("Lot#"),
                           ctx.gOptions->Address() + QStringLiteral(" ") + ctx.gOptions->City() + QStringLiteral(", ")
                               + ctx.gOptions->State() + QStringLiteral(" ") + ctx.gOptions->Zip() + QStringLiteral(" ")
                               + ctx.gOptions->Phone(),
                           QStringLiteral("# %1").arg(empty), QStringLiteral("DR"), QStringLiteral("Ann Lee"),
                           QStringLiteral("Bare cream ")}));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A prescription that is gone is reported under the procedure's tag before
// any dialog is shown.
TEST_F(RXLabelPrinting, AMissingPrescriptionIsReportedWithoutADialog)
{
    EXPECT_EQ(print(999999, false), reports::PrintOutcome::Failed);
    EXPECT_EQ(labels->shown, 0);
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("frmPatient:printRX")});
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(nextPrintAsksAgain());
}

// A label with a text too long to print whole is told once, before anything
// is previewed or exported, naming the field; nothing is written and the
// view is refreshed as after a cancel.
TEST_F(RXLabelPrinting, ATextTooLongForTheLabelIsToldBeforePrinting)
{
    const QString directions = QStringLiteral("Apply a thin layer to the affected area ").repeated(6).trimmed();
    run(QStringLiteral("UPDATE RXs SET rxs_Consult = ? WHERE RXsID = ?"), {directions, full});
    for (bool bExport : {false, true}) {
        prompter.shown.clear();
        labels->answers.push_back(labelsAt(1, 1));
        EXPECT_EQ(print(full, bExport), reports::PrintOutcome::Cancelled);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_TRUE(prompter.shown[0].text.contains(QStringLiteral("Consult: ") + directions))
            << prompter.shown[0].text.toStdString();
        EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::OK);
    }
    EXPECT_EQ(labels->shown, 2);
    EXPECT_TRUE(nextPrintAsksAgain());
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(presenter->exported.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("RXLabel.xls"))));
    EXPECT_TRUE(err.reports().empty());
}

// A patient's name of 60 characters (first and last) and a doctor's of 40,
// with accents, are printed, not refused: previewed without a question, and
// exported with each name whole in a cell of its own.
TEST_F(RXLabelPrinting, LongNamesArePrintedAndExportedWhole)
{
    const QString patient = QStringLiteral("María José Anastasía Guadalupe Fernández de Córdoba Villegas");
    const QString doctor = QStringLiteral("Dr. Jean-François Lefèvre-Desrosiers, MD");
    ASSERT_EQ(patient.size(), 60);
    run(QStringLiteral("UPDATE Patient SET pat_FName = ?, pat_LName = ?"),
        {patient.section(QLatin1Char(' '), 0, 3), patient.section(QLatin1Char(' '), 4)});
    run(QStringLiteral("UPDATE RXs SET rxs_Doctor = ? WHERE RXsID = ?"), {doctor, full});
    labels->answers.push_back(labelsAt(1, 2));
    EXPECT_EQ(print(full, false), reports::PrintOutcome::Previewed);
    ASSERT_EQ(presenter->previews.size(), 1u);
    const QStringList texts = reportTexts(*presenter->previews[0].report);
    EXPECT_EQ(texts.count(patient), 2);
    EXPECT_EQ(texts.count(doctor), 2);

    labels->answers.push_back(labelsAt(1, 2));
    EXPECT_EQ(print(full, true), reports::PrintOutcome::Exported);
    const QStringList cells = xlsTexts(home.file(QStringLiteral("RXLabel.xls")));
    for (const QString& text : {patient, doctor, QStringLiteral("Apply twice daily"), QStringLiteral("Zinc salve 20%")})
        EXPECT_EQ(cells.count(text), 2) << text.toStdString();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}
