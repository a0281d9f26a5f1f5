// Every action that reads the database for the user, while another program
// holds it: each report and export of the views, the Make of the Formulas
// and Patients views, the Current Formula view's search, browsing the record
// views, Cancel, a formula's name typed in the log-initials dialog, and the
// Add of an ingredient line or a prescription.  Each tells the user once,
// with the reason, shows and writes nothing (an earlier export stays byte for
// byte, the record shown and its row stay), and works once the database is
// free.  The views on the test host, with the Current Formula view as the
// host's, over a real database file that a second connection (for the Adds,
// a second process) holds.
#include "fake_make_dialogs.h"
#include "frm_curr_formula.h"
#include "held_database.h"
#include "label_fixture.h"
#include "mix_document.h"
#include "mix_logging.h"
#include "record_grid.h"
#include "record_views_fixture.h"
#include "xml_file.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

const DateRangeAnswer kMayAnswer = DateRangeAnswer::ok({2025, 5, 1}, {2025, 5, 31});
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
        // A second record of each view, after the first, to browse to.
        chemical(QStringLiteral("Titanium dioxide"), QStringLiteral("52"), QStringLiteral("T-1"), 9000);
        formula(QStringLiteral("Zirconium lotion"), QStringLiteral("F-2"), 60);
        log(QStringLiteral("Urea cream"), QStringLiteral("F-3"), QStringLiteral("L-2"));
        patient(QStringLiteral("Moe"), QStringLiteral("Bob"));
        for (ViewNumber n : {ViewFormulas, ViewChemicals, ViewLogs, ViewPatients})
            load(n);
        host.dialogs.newInitials = [this](AppContext&) { return std::make_unique<FakeInitials>(initials); };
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
    void holdFormula() { current->setFormula(clsFormula(ctx).openFormula(cream).value()); }
    // The record a view shows: its name box and its row in the key set, and
    // whether the caption names another record or the view is in edit.
    QString onScreen(ViewNumber n)
    {
        const QLineEdit* box = nullptr;
        switch (n) {
        case ViewFormulas: box = view<frmFormula>(n)->txtfrm_Name; break;
        case ViewChemicals: box = view<frmChemical>(n)->txtchm_Name; break;
        case ViewLogs: box = view<frmLog>(n)->txtlog_Name; break;
        case ViewPatients: box = view<frmPatient>(n)->txtpat_LName; break;
        case ViewCurrent: return {};
        }
        QString shown = box->text() + QStringLiteral(" @") + QString::number(views[n]->position());
        if (!host.caption.contains(box->text()))
            shown += QStringLiteral(", caption ") + host.caption;
        if (!views[n]->formLocked())
            shown += QStringLiteral(", in edit");
        return shown;
    }
    // A finished mix that names no formula, logged: the log-initials dialog
    // asks for the formula's name, and `initials` types it.
    void logMixOfNoFormula()
    {
        pugi::xml_document document;
        loadXmlText(document, QStringLiteral("<Formula><ID>0</ID><Type>3</Type><Size>4</Size><Make>50</Make>"
                                             "</Formula>"));
        logMix(ctx, host, MixDocument::read(document), nullptr);
    }
    // What the log-initials dialog came to: the name its box shows, and the
    // logs there are.
    QString initialsOutcome() { return initials.nameShown + QStringLiteral(" / ") + QString::number(count("Log")); }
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
    FakeInitials::Script initials{QStringLiteral("AB"), QStringLiteral("CD"), false, QString(), 0};
    qint64 cream = 0;
    EnglishNames english;
};

}  // namespace

TEST_F(HeldDatabaseActions, EachActionIsToldOnceKeepsTheEarlierExportAndWorksOnceTheDatabaseIsFree)
{
    const char* const report = "The report could not be made.";
    const char* const unread = "The formula could not be read from the database.";
    const char* const search = "The search could not be run.";
    const char* const record = "The record could not be read.";
    // Browsing starts on a view's first or last row.
    const auto from = [](ViewNumber n, void (RecordView::*move)()) {
        return [n, move](HeldDatabaseActions& f) { (f.views[n].get()->*move)(); };
    };
    const auto onScreen = [](ViewNumber n) { return [n](HeldDatabaseActions& f) { return f.onScreen(n); }; };
    const struct {
        const char* what;
        ViewNumber view;
        const char* tool;
        const char* exportFile;                             // "": nothing is exported
        const char* told;                                   // the opening line; null: reads nothing, works while held
        std::function<void(HeldDatabaseActions&)> prepare;  // before each run: the dialogs' answers
        bool makes = false;                                 // hands a formula to the mixer panel
        const char* searched = "";
        // What the action shows instead of a preview, an export or a make,
        // held and once free; null for those.
        std::function<QString(HeldDatabaseActions&)> shown = nullptr;
        const char* shownHeld = "";
        const char* shownFree = "";
        // Done instead of pressing the tool.
        std::function<void(HeldDatabaseActions&)> act = nullptr;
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
        {"log report", ViewLogs, "mnuReport", "", report, [](auto& f) { f.host.dateRanges.answers = {kMayAnswer}; }},
        {"log report export", ViewLogs, "mnuReportx", "LogReport.xls", report,
         [](auto& f) { f.host.dateRanges.answers = {kMayAnswer}; }},
        {"jar report", ViewLogs, "mnuJarReport", "", report, [](auto& f) { f.host.dateRanges.answers = {kMayAnswer}; }},
        {"jar report export", ViewLogs, "mnuJarReportx", "JarUsage.xls", report,
         [](auto& f) { f.host.dateRanges.answers = {kMayAnswer}; }},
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
         [](auto& f) { f.host.dateRanges.answers = {kMayAnswer}; }},
        {"prescription report export", ViewPatients, "mnuReportx", "RXReport.xls", report,
         [](auto& f) { f.host.dateRanges.answers = {kMayAnswer}; }},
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
        // Browsing: the record shown and its row stay, and the same move
        // tried again works once the database is free.
        {"Next in the Formulas view", ViewFormulas, "cmdNext", "", record, from(ViewFormulas, &RecordView::moveFirst),
         false, "", onScreen(ViewFormulas), "Zinc cream @0", "Zirconium lotion @1"},
        {"Previous in the Formulas view", ViewFormulas, "cmdPrevious", "", record,
         from(ViewFormulas, &RecordView::moveLast), false, "", onScreen(ViewFormulas), "Zirconium lotion @1",
         "Zinc cream @0"},
        {"Next in the Chemicals view", ViewChemicals, "cmdNext", "", record,
         from(ViewChemicals, &RecordView::moveFirst), false, "", onScreen(ViewChemicals), "Zinc oxide @0",
         "Titanium dioxide @1"},
        {"Last in the Chemicals view", ViewChemicals, "cmdLast", "", record,
         from(ViewChemicals, &RecordView::moveFirst), false, "", onScreen(ViewChemicals), "Zinc oxide @0",
         "Titanium dioxide @1"},
        {"Next in the Logs view", ViewLogs, "cmdNext", "", record, from(ViewLogs, &RecordView::moveFirst), false, "",
         onScreen(ViewLogs), "Zinc cream @0", "Urea cream @1"},
        {"First in the Logs view", ViewLogs, "cmdFirst", "", record, from(ViewLogs, &RecordView::moveLast), false, "",
         onScreen(ViewLogs), "Urea cream @1", "Zinc cream @0"},
        {"Next in the Patients view", ViewPatients, "cmdNext", "", record, from(ViewPatients, &RecordView::moveFirst),
         false, "", onScreen(ViewPatients), "Lee @0", "Moe @1"},
        {"Previous in the Patients view", ViewPatients, "cmdPrevious", "", record,
         from(ViewPatients, &RecordView::moveLast), false, "", onScreen(ViewPatients), "Moe @1", "Lee @0"},
        // Cancel of an edit reads the record again; held, the record shows
        // as it was last read.
        {"Cancel in the Chemicals view", ViewChemicals, "cmdCancel", "", record,
         [](HeldDatabaseActions& f) {
             f.views[ViewChemicals]->moveFirst();
             f.host.press(QStringLiteral("cmdEdit"));
             f.view<frmChemical>(ViewChemicals)->txtchm_Name->setText(QStringLiteral("Zinc oxide, typed"));
         },
         false, "", onScreen(ViewChemicals), "Zinc oxide @0", "Zinc oxide @0"},
        // A finished mix that names no formula: the name typed in the
        // log-initials dialog stays in its box to be tried again, and nothing
        // is logged.
        {"a formula's name typed in the log-initials dialog", ViewLogs, "", "", search,
         [](HeldDatabaseActions& f) {
             f.initials.typed = QStringLiteral("zinc");
             f.initials.nameShown = QStringLiteral("zinc");
             f.host.dialogs.quantityAnswers = {kMakeFifty};
         },
         false, "", [](HeldDatabaseActions& f) { return f.initialsOutcome(); }, "zinc / 2", "Zinc cream / 3",
         [](HeldDatabaseActions& f) { f.logMixOfNoFormula(); }},
    };
    const auto perform = [](HeldDatabaseActions& f, const auto& a) {
        if (a.act)
            a.act(f);
        else
            f.host.press(QLatin1String(a.tool), QLatin1String(a.searched));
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
            perform(*this, a);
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
            if (a.shown) {
                EXPECT_EQ(a.shown(*this), QString::fromUtf8(a.shownHeld));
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
        perform(*this, a);
        EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
        if (a.shown) {
            EXPECT_EQ(a.shown(*this), QString::fromUtf8(a.shownFree));
            EXPECT_EQ(outputs(), freeBefore);
        } else if (a.makes) {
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

namespace {

// The pick list as the user answers it, with a step of its own as it opens:
// another program takes the database while the user chooses.
class PickListOpening : public FakeSearchDialog {
public:
    PickListOpening(std::deque<qint64>& picks, std::vector<PickListShown>& shown, std::function<void()> opening)
        : FakeSearchDialog(picks, shown), m_opening(std::move(opening))
    {
    }
    void showModal() override
    {
        m_opening();
        FakeSearchDialog::showModal();
    }

private:
    std::function<void()> m_opening;
};

}  // namespace

// Add of the Formulas view (a chemical, then its quantity, then the line)
// and Add Prescription of the Patients view (a log, then the prescription),
// with another program in a process of its own taking the database at a
// moment of the command: told once with the reason; nothing added, saved or
// shown otherwise (the grid, the fields typed and the edit stay); then, the
// database free, the same command adds the line or the prescription and
// tells nothing.
TEST_F(HeldDatabaseActions, AnAddOfALineOrAPrescriptionIsToldWhenHeldAndWorksOnceFree)
{
    const char* const pickList = "the pick list";
    const qint64 titanium =
        value(QStringLiteral("SELECT ChemicalID FROM Chemical WHERE chm_Name = 'Titanium dioxide'")).toLongLong();
    const qint64 urea = value(QStringLiteral("SELECT LogID FROM Log WHERE log_Lot = 'L-2'")).toLongLong();
    const struct {
        const char* what;
        ViewNumber view;
        const char* heldAt;  // the input box whose prompt shows, or the pick list opening
        QStringList answers;
        qint64 pick;  // the row taken in the pick list; 0: none is shown
        const char* addedName;
    } adds[] = {
        {"Add of the Formulas view, held at its search",
         ViewFormulas,
         "Enter all or part of chemical name",
         {QStringLiteral("titanium"), QStringLiteral("2.5")},
         0,
         "Titanium dioxide"},
        {"Add of the Formulas view, held while its pick list is open",
         ViewFormulas,
         pickList,
         {QStringLiteral("?"), QStringLiteral("2.5")},
         titanium,
         "Titanium dioxide"},
        {"Add of the Formulas view, held at its quantity",
         ViewFormulas,
         "Input desired quantity for chemical",
         {QStringLiteral("titanium"), QStringLiteral("2.5")},
         0,
         "Titanium dioxide"},
        {"Add Prescription, held at its search",
         ViewPatients,
         "Enter all or part of Log name",
         {QStringLiteral("?L-2")},
         0,
         "Urea cream"},
        {"Add Prescription, held while its pick list is open",
         ViewPatients,
         pickList,
         {QStringLiteral("?L-")},
         urea,
         "Urea cream"},
    };
    // Another program takes the database at the moment `holdAt` names (an
    // input box's prompt, or the pick list opening), when it names one.
    std::optional<HoldingProgram> other;
    const char* holdAt = nullptr;
    const auto holdIf = [&](const QString& moment) {
        if (holdAt && moment == QLatin1String(holdAt) && !other)
            other.emplace(QStringLiteral(HOLDING_WRITER_PATH), ctx.gOptions->DBLocation(), ctx.openDB());
    };
    dialogs.newSearch = [&](AppContext&) {
        return std::make_unique<PickListOpening>(dialogs.picks, dialogs.pickLists,
                                                 [&] { holdIf(QLatin1String(pickList)); });
    };
    dialogs.onInput = holdIf;
    for (const auto& a : adds) {
        SCOPED_TRACE(a.what);
        const bool formulas = a.view == ViewFormulas;
        frmFormula* f = view<frmFormula>(ViewFormulas);
        frmPatient* p = view<frmPatient>(ViewPatients);
        RecordGrid* grid = formulas ? f->grdIngredients : p->grdRXs;
        QPushButton* add = formulas ? f->cmdAdd : p->cmdAddRX;
        QLineEdit* typedBox = formulas ? f->txtfrm_Desc : p->txtpat_City;
        const QString table = QLatin1String(formulas ? "FormChem" : "RXs");
        const QString storedTyped = formulas ? QStringLiteral("SELECT frm_Desc FROM Formula WHERE FormulaID = ?")
                                             : QStringLiteral("SELECT pat_City FROM Patient WHERE PatientID = ?");
        const QString nameColumn = QLatin1String(formulas ? "chm_Name" : "log_Name");
        const auto gridRows = [grid, nameColumn] {
            QStringList rows;
            for (int r = 0; r < grid->gridModel()->rowCount(); ++r)
                rows << grid->gridModel()->value(r, nameColumn).toString();
            return rows;
        };
        show(a.view);
        views[a.view]->moveFirst();
        host.press(QStringLiteral("cmdEdit"));
        const qint64 record = formulas ? f->formula().FormulaID : p->patient().PatientID;
        const QString typed = QStringLiteral("typed before the Add");
        typedBox->setText(typed);
        const QString stored = value(storedTyped, {record}).toString();
        const QStringList rowsBefore = gridRows();
        const qint64 rowsStored = count(table);
        const QString captionBefore = host.caption;
        const auto perform = [&](const char* heldAt) {
            prompter.shown.clear();
            dialogs.inputAnswers.assign(a.answers.begin(), a.answers.end());
            if (a.pick != 0)
                dialogs.picks = {a.pick};
            holdAt = heldAt;
            add->click();
            holdAt = nullptr;
        };

        const qsizetype reported = err.tags().size();
        perform(a.heldAt);
        ASSERT_TRUE(other.has_value()) << "the database was never held";
        other.reset();
        EXPECT_EQ(prompter.shown.size(), 1u) << prompter.texts().join(QLatin1Char('|')).toStdString();
        const QString told = prompter.shown.empty() ? QString() : prompter.shown[0].text;
        EXPECT_TRUE(told.startsWith(
            QStringLiteral("The record could not be added.\nThe database is busy: another program is using it.\n")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String("database is locked"))) << told.toStdString();
        EXPECT_TRUE(!prompter.shown.empty() && prompter.shown[0].icon == MsgIcon::Warning);
        EXPECT_EQ(err.tags().mid(reported),
                  QStringList{QLatin1String(formulas ? "clsFormula:addChemical" : "clsPatient:addRX")});
        // Nothing added or saved, and the view as it was: the same rows, the
        // field typed still in its box and unsaved, still in edit.
        EXPECT_EQ(count(table), rowsStored);
        EXPECT_EQ(gridRows(), rowsBefore);
        EXPECT_EQ(typedBox->text(), typed);
        EXPECT_EQ(value(storedTyped, {record}).toString(), stored);
        EXPECT_FALSE(views[a.view]->formLocked());
        EXPECT_EQ(host.caption, captionBefore);
        dialogs.picks.clear();

        // Free: the same command adds, with the fields typed, and tells
        // nothing.
        perform(nullptr);
        EXPECT_FALSE(other.has_value());
        EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(dialogs.inputAnswers.empty() && dialogs.picks.empty()) << "an answer the Add did not take";
        EXPECT_EQ(count(table), rowsStored + 1);
        EXPECT_EQ(gridRows().size(), rowsBefore.size() + 1);
        EXPECT_TRUE(gridRows().contains(QLatin1String(a.addedName))) << gridRows().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(value(storedTyped, {record}).toString(), typed);
        EXPECT_EQ(err.tags().size() - reported, 1);

        host.press(QStringLiteral("cmdCancel"));
    }
    dialogs.onInput = nullptr;
    dialogs.newSearch = nullptr;
}
