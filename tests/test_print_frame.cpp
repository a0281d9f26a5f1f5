/*
 * Checks the print frame that runs each report command: the command is found by view and tool, a
 * question may say there is nothing to print, a report is made and fed, and then it is previewed
 * or exported, or the failure is reported and told. StubReport is a one-line design whose input
 * and layout members succeed, cancel or throw as the Input value says. The fixture counts the
 * questions asked and the terminate calls, and it records previews through a recording presenter.
 * Later tests cover the printer named from the Options, exports that cannot be written, a real
 * worksheet export, and the lookup tables of commands and procedures.
 */
#include "print_frame.h"

#include "app_fakes.h"
#include "cls_options.h"
#include "fake_date_range.h"
#include "full_disk.h"
#include "label_fixture.h"
#include "preview_presenter.h"
#include "program_folder.h"
#include "recording_presenter.h"
#include "report_fixture.h"
#include "rpt_formula.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

using namespace vlm;
using namespace vlm::reports;

namespace {

// What the question before the report (the label or date dialog) and the
// input member do: the question answers that there is nothing to print
// (Cancels), or the input member fills the report or throws.
enum class Input { Fills, Cancels, Throws, FormatThrows };

// A one-line report whose input member acts as told.
struct StubReport : ReportDesign {
    // Lays out one detail band 270 high holding a single text field named "txt", which is the key
    // detailFormat fills on each row.
    StubReport()
    {
        caption = QStringLiteral("Stub");
        detail.use(270);
        detail.text(QStringLiteral("txt"), {0, 0, 2000, 270});
    }
    // Records the printer name first, before anything can throw, so a test can see which printer
    // the report carried when its input member ran.
    void setInput(Input what)
    {
        printerAtInput = printerName;
        // Throws before m_rows is set, so the report never gets rows and the frame must end on its
        // failure path.
        if (what == Input::Throws)
            throw NumberedError(3021, QStringLiteral("No current record"));
        m_formatThrows = what == Input::FormatThrows;
        // Two rows: the previewed page is expected to show "row" twice.
        m_rows = 2;
    }
    // Post-decrement: with m_rows at 2 the calls see 2, 1, 0 and give eof false, false, true, so
    // exactly two rows are formatted. When setInput was never called, m_rows is 0 and the first
    // call already ends the data.
    void fetchData(bool& eof) override { eof = m_rows-- <= 0; }
    // Throws only on FormatThrows, that is after the input member succeeded, while the pages are
    // being laid out.
    void detailFormat() override
    {
        if (m_formatThrows)
            throw NumberedError(91, QStringLiteral("Object variable not set"));
        detail[QStringLiteral("txt")].setText(QStringLiteral("row"));
    }
    // Writes through a pointer that defaults to null, so every factory in this file sets it before
    // the report can be released.
    void terminate() override { ++*terminated; }

    QString printerAtInput;
    // Points at the fixture's counter, so the count outlives the report the frame owns and
    // releases.
    int* terminated = nullptr;
    bool m_formatThrows = false;
    int m_rows = 0;
};

// Member order matters: dateRanges is declared before services and so is built first, because its
// factory goes into services. The presenter reference is a downcast of the presenter that services
// owns.
struct PrintFrameTest : ::testing::Test, test::AppFixture {
    PrintFrameTest()
        : services(std::make_unique<test::RecordingPresenter>(), std::make_unique<test::ScriptedLabelDialog>(),
                   dateRanges.factory()),
          presenter(static_cast<test::RecordingPresenter&>(services.presenter()))
    {
        // The options must exist with a printer chosen; the last part of the settings test shows
        // that without them the print fails before any report is made.
        ctx.createOptions();
        ctx.gOptions->setDefPrinter(QStringLiteral("Office Laser"));
    }

    // Finds the command, makes a StubReport wired to the terminate counter, and runs the frame.
    // The feed records the printer and applies the input, and the question counts each call and
    // answers false only for Cancels.
    PrintOutcome print(const char* view, const char* tool, Input input, StubReport** made = nullptr)
    {
        bool bExport = false;
        const ReportCommand* command =
            findReportCommand(QString::fromLatin1(view), QString::fromLatin1(tool), &bExport);
        // Falls back to a procedure name used as the tool, as with frmCurrFormula's
        // "printFormula"; bExport then stays false.
        if (!command)
            command = findReportProcedure(QString::fromLatin1(view), QString::fromLatin1(tool));
        EXPECT_NE(command, nullptr) << view << " " << tool;
        return runPrintProcedure(
            ctx, services, *command, bExport,
            [this, made] {
                auto r = std::make_unique<StubReport>();
                r->terminated = &terminated;
                if (made)
                    *made = r.get();
                return r;
            },
            feed<StubReport>([this, input](StubReport& r) {
                // Read before setInput, so it is still recorded when the input member throws.
                printerAtInput = r.printerName;
                r.setInput(input);
            }),
            [this, input] {
                ++asked;
                return input != Input::Cancels;
            });
    }
    // QDir::Files leaves out a directory of the same name, such as the Worksheet.xls folder made
    // in the unwritable-export test.
    QStringList exportFiles() const { return QDir(home.path()).entryList({QStringLiteral("*.xls")}, QDir::Files); }

    // Built before services, which takes its factory.
    test::FakeDateRanges dateRanges;
    ReportServices services;
    test::RecordingPresenter& presenter;
    int terminated = 0;
    int asked = 0;
    QString printerAtInput;
};

}  // namespace

// The frame as a table: export flag, the question's answer that there is
// nothing to print (also after a label and a date question that were
// cancelled just before), errors inside and after the input member.  Each row also shows what did not
// happen: no preview, no file, no report, no message.
TEST_F(PrintFrameTest, PreviewExportCancelAndErrors)
{
    // One row per print; `previewed`, `files` and `tags` also list what must not happen, such as
    // an empty tag list when nothing may be reported.
    const struct {
        const char* name;
        const char* view;
        const char* tool;
        bool afterCancels;  // a label and a date question were cancelled just before
        Input input;
        PrintOutcome outcome;
        bool previewed;
        QStringList files;
        QStringList tags;
    } cases[] = {
        {"worksheet preview", "frmFormula", "mnuWorksheet", false, Input::Fills, PrintOutcome::Previewed, true, {}, {}},
        {"worksheet export",
         "frmFormula",
         "mnuWorksheetx",
         false,
         Input::Fills,
         PrintOutcome::Exported,
         false,
         {QStringLiteral("Worksheet.xls")},
         {}},
        {"log sheet export",
         "frmLog",
         "mnuFormulaLogx",
         false,
         Input::Fills,
         PrintOutcome::Exported,
         false,
         {QStringLiteral("FormulaLog.xls")},
         {}},
        {"label dialog closed", "frmLog", "mnuLabel", false, Input::Cancels, PrintOutcome::Cancelled, false, {}, {}},
        {"label dialog closed, export",
         "frmPatient",
         "mnuLabelx",
         false,
         Input::Cancels,
         PrintOutcome::Cancelled,
         false,
         {},
         {}},
        {"labels exported",
         "frmLog",
         "mnuLabelx",
         false,
         Input::Fills,
         PrintOutcome::Exported,
         false,
         {QStringLiteral("LogAvery8160.xls")},
         {}},
        {"date dialog cancelled",
         "frmLog",
         "mnuJarReportx",
         false,
         Input::Cancels,
         PrintOutcome::Cancelled,
         false,
         {},
         {}},
        {"a cancel before does not stop the next report",
         "frmPatient",
         "mnuReport",
         true,
         Input::Fills,
         PrintOutcome::Previewed,
         true,
         {},
         {}},
        {"the worksheet after cancelled questions",
         "frmFormula",
         "mnuWorksheet",
         true,
         Input::Fills,
         PrintOutcome::Previewed,
         true,
         {},
         {}},
        {"error in the input member",
         "frmLog",
         "mnuFormulaLog",
         false,
         Input::Throws,
         PrintOutcome::Failed,
         false,
         {},
         {QStringLiteral("frmLog:printLog")}},
        {"error in the input member, export",
         "frmChemical",
         "mnuReportx",
         false,
         Input::Throws,
         PrintOutcome::Failed,
         false,
         {},
         {QStringLiteral("frmChemical:printChemicals")}},
        {"error while the pages are laid out",
         "frmLog",
         "mnuReportx",
         false,
         Input::FormatThrows,
         PrintOutcome::Failed,
         false,
         {},
         {QStringLiteral("frmLog:printReport")}},
        {"the current formula view only previews",
         "frmCurrFormula",
         "printFormula",
         false,
         Input::Fills,
         PrintOutcome::Previewed,
         true,
         {},
         {}},
    };
    for (const auto& c : cases) {
        // Two cancelled questions run first, to show that a cancel leaves nothing behind that
        // stops the next print.
        if (c.afterCancels) {
            EXPECT_EQ(print("frmLog", "mnuLabel", Input::Cancels), PrintOutcome::Cancelled) << c.name;
            EXPECT_EQ(print("frmPatient", "mnuReport", Input::Cancels), PrintOutcome::Cancelled) << c.name;
        }
        // Previews, export files and counters are reset per row, so each row sees only its own
        // print.
        presenter.previews.clear();
        for (const QString& f : exportFiles())
            QFile::remove(home.file(f));
        // Error reports pile up over the rows, so only the tags added after this count are
        // compared.
        const std::size_t reportsBefore = err.reports().size();
        terminated = 0;
        asked = 0;

        EXPECT_EQ(print(c.view, c.tool, c.input), c.outcome) << c.name;
        EXPECT_EQ(presenter.previews.size(), c.previewed ? 1u : 0u) << c.name;
        EXPECT_EQ(exportFiles(), c.files) << c.name;
        QStringList tags = err.tags().mid(qsizetype(reportsBefore));
        EXPECT_EQ(tags, c.tags) << c.name;
        EXPECT_TRUE(prompter.shown.empty()) << c.name;
        // Exactly one question for every row, previews and exports alike; the two cancelled prints
        // before it ran ahead of the reset.
        EXPECT_EQ(asked, 1) << c.name;
        // Released in every case where it was made: not when the question
        // said there is nothing to print.
        EXPECT_EQ(terminated, c.outcome == PrintOutcome::Cancelled ? 0 : 1) << c.name;
        // The one page carries the two formatted rows, as the fetchData arithmetic gives.
        if (c.previewed) {
            const auto& shown = presenter.previews.front();
            EXPECT_EQ(shown.settings.caption, QStringLiteral("Stub"));
            ASSERT_EQ(shown.report->pages.size(), 1u);
            EXPECT_EQ(test::pageTexts(shown.report->pages[0]),
                      (QStringList{QStringLiteral("row"), QStringLiteral("row")}));
        }
    }
}

// Every one of the eleven print commands gives its report the printer chosen
// in the Options, named before the input member; the preview prints on it
// when it is installed, else (none chosen, the setting's default "0", a
// printer gone since) on the system's default printer.
TEST_F(PrintFrameTest, EveryReportPrintsOnThePrinterOfTheSettings)
{
    // Office Laser is both installed and the system default, so each fallback resolves to a
    // printer that exists.
    const QStringList installed = {QStringLiteral("Label Printer"), QStringLiteral("Office Laser")};
    const QString systemDefault = QStringLiteral("Office Laser");
    const struct {
        QString setting;
        QString chosen;
    } settings[] = {
        {QStringLiteral("Label Printer"), QStringLiteral("Label Printer")},
        {QString(), systemDefault},
        {QStringLiteral("0"), systemDefault},
        {QStringLiteral("Printer Gone"), systemDefault},
    };
    // Eleven commands: the loop below has to reach each of them.
    ASSERT_EQ(reportCommands().size(), 11u);
    for (const auto& s : settings) {
        ctx.gOptions->setDefPrinter(s.setting);
        for (const ReportCommand& c : reportCommands()) {
            const QString name = c.tag() + QStringLiteral(" with \"") + s.setting + QLatin1Char('"');
            presenter.previews.clear();
            // The feed only records the printer and never calls setInput, so the report has no
            // rows; it is still previewed.
            const PrintOutcome outcome = runPrintProcedure(
                ctx, services, c, false,
                [this] {
                    auto r = std::make_unique<StubReport>();
                    r->terminated = &terminated;
                    return r;
                },
                feed<StubReport>([this](StubReport& r) { printerAtInput = r.printerName; }));
            ASSERT_EQ(outcome, PrintOutcome::Previewed) << name.toStdString();
            // The report already carries the raw setting at input time, even "0" or a printer that
            // is gone; only resolvePrinterName turns these into the default.
            EXPECT_EQ(printerAtInput, s.setting) << name.toStdString();
            const QString named = presenter.previews.at(0).settings.printerName;
            EXPECT_EQ(named, s.setting) << name.toStdString();
            // With the setting "0", for example, the name is not in `installed`, so the result is
            // systemDefault, "Office Laser".
            EXPECT_EQ(resolvePrinterName(named, installed, systemDefault), s.chosen) << name.toStdString();
        }
    }
    // No printer installed at all: the system's default, which is none.
    EXPECT_EQ(resolvePrinterName(QStringLiteral("Label Printer"), {}, QString()), QString());

    // Without the settings nothing is created further: reported, no preview.
    ctx.gOptions.reset();
    presenter.previews.clear();
    printerAtInput = QStringLiteral("untouched");
    EXPECT_EQ(print("frmLog", "mnuFormulaLog", Input::Fills), PrintOutcome::Failed);
    EXPECT_EQ(printerAtInput, QStringLiteral("untouched"));
    EXPECT_TRUE(presenter.previews.empty());
    EXPECT_EQ(err.tags().back(), QStringLiteral("frmLog:printLog"));
}

// An export that cannot be written is reported and told; the earlier file
// stays.
TEST_F(PrintFrameTest, AnExportThatCannotBeWrittenIsToldAndKeepsNothingHalfWritten)
{
    // A directory named as the export file makes the write fail without filling the disk;
    // afterwards it must still be a directory.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Worksheet.xls")));
    EXPECT_EQ(print("frmFormula", "mnuWorksheetx", Input::Fills), PrintOutcome::Failed);
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("Worksheet.xls"))).isDir());
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("frmFormula:printFormula")});
    // The report's extra field carries the path that could not be written.
    EXPECT_EQ(err.reports().back().extra, home.file(QStringLiteral("Worksheet.xls")));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("The file could not be written:\n")
                                                  + home.file(QStringLiteral("Worksheet.xls"))));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(presenter.previews.empty());
}

// On a full disk an export is told with the reason, and the earlier export
// stays whole (not emptied).
TEST_F(PrintFrameTest, AnExportOnAFullDiskIsToldAndTheEarlierFileStaysWhole)
{
    // The export goes into the program folder, the same folder FullDisk below is set on through
    // home.
    const QString path = ProgramFolder::filePath(QStringLiteral("Chemicals.xls"));
    const QByteArray earlier = "the export of last week";
    test::writeAll(path, earlier);
    {
        // The disk is full only inside this scope; leaving the braces lets the checks below read
        // the file normally.
        test::FullDisk disk(home.path());
        EXPECT_EQ(print("frmChemical", "mnuReportx", Input::Fills), PrintOutcome::Failed);
    }
    // The earlier bytes are still there, not emptied, even though a new export was started over
    // them.
    EXPECT_EQ(test::readAll(path), earlier);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("The file could not be written:\n") + path
                                            + QStringLiteral("\nNo space left on device")});
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("frmChemical:printChemicals")});
}

// A real rptFormula fed a three-line sample worksheet is exported; the workbook read back has an
// empty log, and its first row holds the title in the fourth cell (index 3).
TEST_F(PrintFrameTest, TheWorksheetThroughTheFrame)
{
    const ReportCommand* command = findReportCommand(QStringLiteral("frmFormula"), QStringLiteral("mnuWorksheetx"));
    ASSERT_NE(command, nullptr);
    const PrintOutcome outcome = runPrintProcedure(
        ctx, services, *command, true, [] { return std::make_unique<rptFormula>(test::reportTestContext()); },
        feed<rptFormula>([](rptFormula& r) { r.setFormula(test::sampleWorksheet(3)); }));
    ASSERT_EQ(outcome, PrintOutcome::Exported);
    const QJsonObject book = test::readXls(ProgramFolder::filePath(QStringLiteral("Worksheet.xls")));
    EXPECT_EQ(book[QStringLiteral("log")].toString(), QString());
    EXPECT_EQ(book[QStringLiteral("cells")].toArray().first().toArray()[3].toString(),
              QStringLiteral("Formula Worksheet -- Velmoran"));
}

// The tools that end in "x" set the export flag but find the same procedure and file as their
// plain forms; tools a view lacks give null.
TEST(ReportCommands, ToolsFindTheirProcedureAndExportFile)
{
    const struct {
        const char* view;
        const char* tool;
        const char* tag;  // null: no such tool
        bool exportFlag;
        const char* file;
    } cases[] = {
        {"frmFormula", "mnuWorksheet", "frmFormula:printFormula", false, "Worksheet.xls"},
        {"frmFormula", "mnuWorksheetx", "frmFormula:printFormula", true, "Worksheet.xls"},
        {"frmCurrFormula", "mnuWorksheet", "frmCurrFormula:printFormula", false, "Worksheet.xls"},
        {"frmCurrFormula", "mnuWorksheetx", "frmCurrFormula:printFormula", true, "Worksheet.xls"},
        {"frmLog", "mnuFormulaLogx", "frmLog:printLog", true, "FormulaLog.xls"},
        {"frmLog", "mnuLabel", "frmLog:printLabels", false, "LogAvery8160.xls"},
        {"frmLog", "mnuReportx", "frmLog:printReport", true, "LogReport.xls"},
        {"frmLog", "mnuJarReport", "frmLog:printJarReport", false, "JarUsage.xls"},
        {"frmPatient", "mnuLabelx", "frmPatient:printRX", true, "RXLabel.xls"},
        {"frmPatient", "mnuReport", "frmPatient:printRXReport", false, "RXReport.xls"},
        {"frmChemical", "mnuReportx", "frmChemical:printChemicals", true, "Chemicals.xls"},
        {"frmChemical", "mnuLabel", nullptr, false, ""},
        {"frmLog", "mnuWorksheet", nullptr, false, ""},
        {"frmLog", "", nullptr, false, ""},
    };
    for (const auto& c : cases) {
        // Starts opposite to the expected value, so a match proves that findReportCommand wrote
        // the flag.
        bool exportFlag = !c.exportFlag;
        const ReportCommand* command =
            findReportCommand(QString::fromLatin1(c.view), QString::fromLatin1(c.tool), &exportFlag);
        // Rows with no tag expect no command, whatever the flag or file.
        if (!c.tag) {
            EXPECT_EQ(command, nullptr) << c.view << " " << c.tool;
            continue;
        }
        ASSERT_NE(command, nullptr) << c.view << " " << c.tool;
        EXPECT_EQ(command->tag(), QString::fromLatin1(c.tag));
        EXPECT_EQ(exportFlag, c.exportFlag) << c.tool;
        EXPECT_EQ(command->exportFile, QString::fromLatin1(c.file));
    }
}

// Each print procedure has its one row, found by the procedure itself.
TEST(ReportCommands, EachPrintProcedureHasItsOneRow)
{
    using P = PrintProcedure;
    const struct {
        P procedure;
        const char* tag;
    } cases[] = {
        {P::FormulaWorksheet, "frmFormula:printFormula"},
        {P::CurrentWorksheet, "frmCurrFormula:printFormula"},
        {P::CurrentMakeWorksheet, "frmCurrFormula:makeFormula"},
        {P::InitialsMakeWorksheet, "frmInitials:makeFormula"},
        {P::LogSheet, "frmLog:printLog"},
        {P::LogLabels, "frmLog:printLabels"},
        {P::LogReport, "frmLog:printReport"},
        {P::JarReport, "frmLog:printJarReport"},
        {P::RXLabels, "frmPatient:printRX"},
        {P::RXReport, "frmPatient:printRXReport"},
        {P::ChemicalList, "frmChemical:printChemicals"},
    };
    // Equal sizes together with the count below mean each command has exactly one procedure row
    // and none is left out.
    ASSERT_EQ(std::size(cases), reportCommands().size());
    for (const auto& c : cases) {
        EXPECT_EQ(reportCommand(c.procedure).tag(), QString::fromLatin1(c.tag));
        // A count of one also rules out two rows sharing a procedure.
        EXPECT_EQ(std::count_if(reportCommands().begin(), reportCommands().end(),
                                [&](const ReportCommand& row) { return row.id == c.procedure; }),
                  1)
            << c.tag;
    }
}
