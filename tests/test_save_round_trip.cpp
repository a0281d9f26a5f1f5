// A save changes only what was typed: each record view and grid on the test
// host, over a real database file holding amounts with four decimals and
// quantities with three.  Every column of every row is read straight from
// the file (its type and its value as stored) before Edit and after Save.
#include "database.h"
#include "held_database.h"
#include "record_grid.h"
#include "record_views_fixture.h"
#include "told_once.h"
#include "view_controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <functional>
#include <map>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

const char* const kHydroCreamMix =
    "<CustomMix PreGrind=\"1\" FreeSpin=\"2\">"
    "<Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:01:00\" Cycles=\"0\"/>"
    "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:00\" Cycles=\"6\"/></CustomMix>";

const char* const kTables[] = {"Formula", "Chemical", "FormChem", "Log", "LogChem", "Patient", "RXs"};

// Every column of every row as "<table> <rowid> <column>" -> "<type>:<value>",
// a REAL with every digit it has.
std::map<QString, QString> wholeDatabase(const QSqlDatabase& db)
{
    std::map<QString, QString> cells;
    for (const char* table : kTables) {
        QStringList columns;
        QSqlQuery info = execSql(db, QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)));
        while (info.next())
            columns << info.value(1).toString();
        QStringList select{QStringLiteral("rowid")};
        for (const QString& c : columns)
            select << QStringLiteral("typeof(%1), %1").arg(c);
        QSqlQuery rows =
            execSql(db,
                    QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), QLatin1String(table)));
        while (rows.next()) {
            for (int c = 0; c < columns.size(); ++c) {
                const QString type = rows.value(1 + 2 * c).toString();
                const QVariant v = rows.value(2 + 2 * c);
                const QString value =
                    type == QLatin1String("real") ? QString::number(v.toDouble(), 'g', 17) : v.toString();
                cells[QStringLiteral("%1 %2 %3").arg(QLatin1String(table), rows.value(0).toString(), columns[c])] =
                    type + QLatin1Char(':') + value;
            }
        }
    }
    return cells;
}

// The cells that differ, as "<table> <rowid> <column>: <before> -> <after>".
QStringList changes(const std::map<QString, QString>& before, const std::map<QString, QString>& after)
{
    QStringList out;
    for (const auto& [cell, value] : after) {
        const auto was = before.find(cell);
        if (was == before.end() || was->second != value)
            out << cell + QStringLiteral(": ") + (was == before.end() ? QStringLiteral("(none)") : was->second)
                       + QStringLiteral(" -> ") + value;
    }
    return out;
}

struct Pharmacy;

struct Case {
    const char* name;
    ViewNumber view;  // the view typed into
    // Types into the view after Edit (nothing when null).
    std::function<void(Pharmacy&)> type;
    // The cells that may change, as "<table> <rowid> <column>".
    QStringList changed;
    // Changes the rows first, as an older file may hold them.
    const char* before = nullptr;
    // The case's name in the test's messages.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Chemicals Menthol (1) and Zinc oxide (2); the formula Hydro cream (1) with
// a line of each (1, 2); its log (1) with the snapshot of Menthol (1); the
// patient Smith (1) with a prescription of that log (1).
struct Pharmacy : RecordViewsFixture {
    // Lays the rows down; `before` changes them first, as an older file may
    // hold them.
    void start(const char* before = nullptr)
    {
        ctx.gOptions->setDefCurrency(QStringLiteral("$"));
        const QSqlDatabase db = ctx.openDB();
        auto run = [&](const char* sql, const QVariantList& values = {}) { execSql(db, QLatin1String(sql), values); };
        run("INSERT INTO Chemical (chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, "
            "chm_Form, chm_GUID, chm_Supplier) VALUES ('Menthol', 'GMS', 'L-7', '0042-11', 12575, 450, "
            "'keep dry', 'PWD', 'G-1', 'Acme')");
        run("INSERT INTO Chemical (chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, "
            "chm_Form, chm_GUID, chm_Supplier) VALUES ('Zinc oxide', 'GMS', 'Z-1', '0042-12', 33333, 7, '', "
            "'PWD', 'G-2', 'Acme')");
        run("INSERT INTO Formula (frm_Name, frm_Desc, frm_Strength, frm_Units, frm_Instructions, "
            "frm_Quantity, frm_JarSize, frm_FormType, frm_NDC, frm_GUID, frm_Mix) VALUES ('Hydro cream', "
            "'for dry skin', '2%', 'GMS', 'Mix well', 100, 3, 9, '0099-01', 'F-1', ?)",
            {QLatin1String(kHydroCreamMix)});
        run("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty, fch_QS, fch_Active) VALUES (1, 1, 0.125, "
            "0, 1)");
        run("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty, fch_QS, fch_Active) VALUES (1, 2, 12.345, "
            "1, 1)");
        run("INSERT INTO Log (FormulaID, log_Name, log_Strength, log_Desc, log_Units, log_FormType, "
            "log_Quantity, log_JarSize, log_NDC, log_Date, log_Lot, log_Initials, log_Verified, "
            "log_Results, log_Version, log_AWP, log_Cost, log_Notes, log_Mix) VALUES (1, 'Hydro cream', "
            "'2%', 'for dry skin', 'GMS', 9, 100, 3, '0099-01', '2025-04-30 14:05:00', 'B-12', 'AB', 'CD', "
            "'<Results Value=\"03050000A\"/>', '2.1', 123457, 98765, 'first batch', ?)",
            {QLatin1String(kHydroCreamMix)});
        run("INSERT INTO LogChem (LogID, ChemicalID, lch_Name, lch_Units, lch_Lot, lch_NDC, lch_Cost, "
            "lch_AWP, lch_Supplier, lch_Form, lch_GUID, lch_QTY) VALUES (1, 1, 'Menthol', 'GMS', 'L-7', "
            "'0042-11', 12575, 450, 'Acme', 'PWD', 'G-1', 0.125)");
        run("INSERT INTO Patient (pat_FName, pat_LName, pat_Address1, pat_City, pat_State, pat_Zip, "
            "pat_Country, pat_BDay, pat_Phone, pat_Fax, pat_Notes) VALUES ('John', 'Smith', '1 Main St', "
            "'Tulsa', 'OK', '74101', 'USA', '1970-05-04 00:00:00', '405-111', '405-112', 'no latex')");
        run("INSERT INTO RXs (LogID, PatientID, rxs_Date, rxs_QTY, rxs_Cost, rxs_Price, rxs_Consult, "
            "rxs_Doctor) VALUES (1, 1, '2025-05-01 00:00:00', 12.345, 12575, 450, 'Apply thinly', "
            "'Dr. Mill')");
        if (before)
            run(before);
        // The formula's AWP is the total of its lines, as a save stores it.
        run("UPDATE Formula SET frm_AWP = (SELECT CAST(ROUND(SUM(chm_AWP * fch_Qty)) AS INTEGER) FROM "
            "Chemical INNER JOIN FormChem ON Chemical.ChemicalID = FormChem.ChemicalID)");
    }
    // Loads the view and selects it as the main window's switch does, shown
    // as in the main window.
    void show(ViewNumber number)
    {
        load(number).resize(1100, 640);
        select(number);
        views[number]->show();
    }
    void cmd(const char* name) { host.press(QLatin1String(name)); }

    // Opens the editor of a grid cell, types `text` when given (else leaves
    // what the editor shows), and ends the edit.
    static void editCell(RecordGrid* grid, int row, const char* column, const char* text = nullptr)
    {
        const QModelIndex cell = grid->gridModel()->index(row, grid->gridModel()->column(QLatin1String(column)));
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << column;
        if (text)
            editor->setText(QLatin1String(text));
        grid->commitPending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void toggleFlag(RecordGrid* grid, int row, const char* column)
    {
        GridModel* model = grid->gridModel();
        const QModelIndex cell = model->index(row, model->column(QLatin1String(column)));
        const bool on = model->data(cell, Qt::CheckStateRole).toInt() == Qt::Checked;
        ASSERT_TRUE(model->setData(cell, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
    }
    RecordGrid* ingredients()
    {
        auto* v = view<frmFormula>(ViewFormulas);
        v->tabFormula->setCurrentIndex(frmFormula::PageIngredients);
        return v->grdIngredients;
    }
    RecordGrid* prescriptions()
    {
        auto* v = view<frmPatient>(ViewPatients);
        v->tabPatient->setCurrentIndex(1);
        return v->grdRXs;
    }
};

struct RoundTrip : Pharmacy, ::testing::WithParamInterface<Case> {};

const Case kCases[] = {
    {"ChemicalNothingTyped", ViewChemicals, nullptr, {}},
    {"ChemicalLotTyped",
     ViewChemicals,
     [](Pharmacy& t) { t.view<frmChemical>(ViewChemicals)->txtchm_Lot->setText(QStringLiteral("L-8")); },
     {"Chemical 1 chm_Lot"}},
    {"ChemicalCostTyped",
     ViewChemicals,
     [](Pharmacy& t) { t.view<frmChemical>(ViewChemicals)->txtchm_Cost->setText(QStringLiteral("$ 1.2576")); },
     {"Chemical 1 chm_Cost"}},
    {"FormulaNothingTyped", ViewFormulas, nullptr, {}},
    // A formula stored without a mixing program cannot be made: a save
    // stores the one the editor shows (its settings, no steps).
    {"FormulaWithoutMixNothingTyped", ViewFormulas, nullptr, {"Formula 1 frm_Mix"}, "UPDATE Formula SET frm_Mix = ''"},
    {"FormulaNameTyped",
     ViewFormulas,
     [](Pharmacy& t) { t.view<frmFormula>(ViewFormulas)->txtfrm_Name->setText(QStringLiteral("Hydro gel")); },
     {"Formula 1 frm_Name"}},
    {"FormulaQuantityTyped",
     ViewFormulas,
     [](Pharmacy& t) { t.view<frmFormula>(ViewFormulas)->txtfrm_Quantity->setText(QStringLiteral("250")); },
     {"Formula 1 frm_Quantity"}},
    {"IngredientQuantityOpenedNotTyped",
     ViewFormulas,
     [](Pharmacy& t) {
         Pharmacy::editCell(t.ingredients(), 0, "fch_Qty");
         Pharmacy::editCell(t.ingredients(), 1, "fch_Qty");
     },
     {}},
    // The formula's AWP is the total of its lines.
    {"IngredientQuantityTyped",
     ViewFormulas,
     [](Pharmacy& t) { Pharmacy::editCell(t.ingredients(), 0, "fch_Qty", "0.375"); },
     {"FormChem 1 fch_Qty", "Formula 1 frm_AWP"}},
    {"IngredientQSTicked",
     ViewFormulas,
     [](Pharmacy& t) { Pharmacy::toggleFlag(t.ingredients(), 0, "fch_QS"); },
     {"FormChem 1 fch_QS"}},
    {"PatientNothingTyped", ViewPatients, nullptr, {}},
    {"PatientFaxTyped",
     ViewPatients,
     [](Pharmacy& t) { t.view<frmPatient>(ViewPatients)->txtpat_Fax->setText(QStringLiteral("405-113")); },
     {"Patient 1 pat_Fax"}},
    {"PrescriptionOpenedNotTyped",
     ViewPatients,
     [](Pharmacy& t) {
         for (const char* column : {"rxs_QTY", "rxs_Cost", "rxs_Price"})
             Pharmacy::editCell(t.prescriptions(), 0, column);
     },
     {}},
    {"PrescriptionQuantityTyped",
     ViewPatients,
     [](Pharmacy& t) { Pharmacy::editCell(t.prescriptions(), 0, "rxs_QTY", "7.125"); },
     {"RXs 1 rxs_QTY"}},
    {"PrescriptionPriceTyped",
     ViewPatients,
     [](Pharmacy& t) { Pharmacy::editCell(t.prescriptions(), 0, "rxs_Price", "0.0451"); },
     {"RXs 1 rxs_Price"}},
    {"PrescriptionDoctorTyped",
     ViewPatients,
     [](Pharmacy& t) { Pharmacy::editCell(t.prescriptions(), 0, "rxs_Doctor", "Dr. Hill"); },
     {"RXs 1 rxs_Doctor"}},
    // Cells without a value, and days with a time of day, opened in the
    // grid and left as they were.
    {"IngredientWithoutQuantityOpenedNotTyped",
     ViewFormulas,
     [](Pharmacy& t) { Pharmacy::editCell(t.ingredients(), 1, "fch_Qty"); },
     {},
     "UPDATE FormChem SET fch_Qty = NULL WHERE FormChemID = 2"},
    {"PrescriptionWithoutValuesOpenedNotTyped",
     ViewPatients,
     [](Pharmacy& t) {
         for (const char* column : {"rxs_QTY", "rxs_Cost", "rxs_Price", "rxs_Date", "rxs_Consult", "rxs_Doctor"})
             Pharmacy::editCell(t.prescriptions(), 0, column);
     },
     {},
     "UPDATE RXs SET rxs_QTY = NULL, rxs_Cost = NULL, rxs_Price = NULL, rxs_Consult = NULL, rxs_Doctor = NULL, "
     "rxs_Date = NULL"},
    // One cell typed in a row whose other cells hold no value, as in older
    // files: those cells stay without a value.
    {"IngredientQSTickedWithoutQuantity",
     ViewFormulas,
     [](Pharmacy& t) { Pharmacy::toggleFlag(t.ingredients(), 1, "fch_QS"); },
     {"FormChem 2 fch_QS"},
     "UPDATE FormChem SET fch_Qty = NULL WHERE FormChemID = 2"},
    {"IngredientActiveTickedWithoutQuantity",
     ViewFormulas,
     [](Pharmacy& t) { Pharmacy::toggleFlag(t.ingredients(), 1, "fch_Active"); },
     {"FormChem 2 fch_Active"},
     "UPDATE FormChem SET fch_Qty = NULL WHERE FormChemID = 2"},
    {"PrescriptionDoctorTypedOthersWithoutValues",
     ViewPatients,
     [](Pharmacy& t) { Pharmacy::editCell(t.prescriptions(), 0, "rxs_Doctor", "Dr. Hill"); },
     {"RXs 1 rxs_Doctor"},
     "UPDATE RXs SET rxs_QTY = NULL, rxs_Cost = NULL, rxs_Price = NULL, rxs_Consult = NULL, rxs_Date = NULL"},
    {"PrescriptionQuantityTypedOthersWithoutValues",
     ViewPatients,
     [](Pharmacy& t) { Pharmacy::editCell(t.prescriptions(), 0, "rxs_QTY", "7.125"); },
     {"RXs 1 rxs_QTY"},
     "UPDATE RXs SET rxs_Cost = NULL, rxs_Price = NULL, rxs_Consult = NULL, rxs_Doctor = NULL, rxs_Date = NULL"},
    {"PrescriptionCostTypedOthersWithoutValues",
     ViewPatients,
     [](Pharmacy& t) { Pharmacy::editCell(t.prescriptions(), 0, "rxs_Cost", "1.5"); },
     {"RXs 1 rxs_Cost"},
     "UPDATE RXs SET rxs_QTY = NULL, rxs_Price = NULL, rxs_Consult = NULL, rxs_Doctor = NULL, rxs_Date = NULL"},
    {"PrescriptionDayOpenedNotTyped",
     ViewPatients,
     [](Pharmacy& t) { Pharmacy::editCell(t.prescriptions(), 0, "rxs_Date"); },
     {},
     "UPDATE RXs SET rxs_Date = '2025-05-01 10:30:00'"},
    {"PatientBornAtATimeOfDayNothingTyped",
     ViewPatients,
     nullptr,
     {},
     "UPDATE Patient SET pat_BDay = '1970-05-04 08:30:00'"},
    {"LogNothingTyped", ViewLogs, nullptr, {}},
    {"LogNotesTyped",
     ViewLogs,
     [](Pharmacy& t) { t.view<frmLog>(ViewLogs)->txtlog_Notes->setPlainText(QStringLiteral("second batch")); },
     {"Log 1 log_Notes"}},
};

TEST_P(RoundTrip, EditAndSaveChangeOnlyWhatWasTyped)
{
    const Case& c = GetParam();
    start(c.before);
    show(c.view);
    const std::map<QString, QString> before = wholeDatabase(ctx.openDB());
    cmd("cmdEdit");
    if (c.type)
        c.type(*this);
    cmd("cmdSave");
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(host.caption.endsWith(QStringLiteral("  (Edit)")));  // saved
    const QStringList told = changes(before, wholeDatabase(ctx.openDB()));
    QStringList changed;
    for (const QString& change : told)
        changed << change.section(QLatin1Char(':'), 0, 0);
    QStringList expected = c.changed;
    expected.sort();
    changed.sort();
    EXPECT_EQ(changed, expected) << told.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachView, RoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Another program writing the same file (a second workstation, a stock
// import): a connection of its own, each statement its own transaction.
void anotherProgramRuns(const QString& path, const QStringList& statements)
{
    const QString name = QStringLiteral("another program");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        for (const QString& sql : statements)
            execSql(other, sql);
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Another program changes a record between Edit and Save.
struct Meanwhile {
    const char* name;
    ViewNumber view;
    QStringList other;                    // what the other program writes
    std::function<void(Pharmacy&)> type;  // what the user types (nothing when null)
    // Every cell that differs after the save from before Edit, as "<table>
    // <rowid> <column>" and "<type>:<value>".
    std::map<QString, QString> cells;
    // What the view shows after the save (the record as stored).
    std::function<void(Pharmacy&)> shows;
    // The case's name in the test's messages.
    friend void PrintTo(const Meanwhile& c, std::ostream* os) { *os << c.name; }
};

struct AnotherProgram : Pharmacy, ::testing::WithParamInterface<Meanwhile> {};

const Meanwhile kMeanwhile[] = {
    // Both changed the supplier: the user's is written.
    {"ChemicalNotesAndLotChangedElsewhere",
     ViewChemicals,
     {"UPDATE Chemical SET chm_Notes = 'moved to shelf 4', chm_Lot = 'L-9', chm_Supplier = 'Bolt' WHERE ChemicalID = "
      "1"},
     [](Pharmacy& t) {
         auto* v = t.view<frmChemical>(ViewChemicals);
         v->txtchm_Supplier->setText(QStringLiteral("Crane"));
         v->txtchm_Cost->setText(QStringLiteral("$ 1.30"));
     },
     {{"Chemical 1 chm_Notes", "text:moved to shelf 4"},
      {"Chemical 1 chm_Lot", "text:L-9"},
      {"Chemical 1 chm_Supplier", "text:Crane"},
      {"Chemical 1 chm_Cost", "integer:13000"}},
     [](Pharmacy& t) {
         auto* v = t.view<frmChemical>(ViewChemicals);
         EXPECT_EQ(v->txtchm_Lot->text(), QStringLiteral("L-9"));
         EXPECT_EQ(v->txtchm_Notes->toPlainText(), QStringLiteral("moved to shelf 4"));
         EXPECT_EQ(v->txtchm_Supplier->text(), QStringLiteral("Crane"));
     }},
    {"ChemicalNothingTypedChangedElsewhere",
     ViewChemicals,
     {"UPDATE Chemical SET chm_Notes = 'moved to shelf 4', chm_Lot = 'L-9' WHERE ChemicalID = 1"},
     nullptr,
     {{"Chemical 1 chm_Notes", "text:moved to shelf 4"}, {"Chemical 1 chm_Lot", "text:L-9"}},
     [](Pharmacy& t) { EXPECT_EQ(t.view<frmChemical>(ViewChemicals)->txtchm_Lot->text(), QStringLiteral("L-9")); }},
    // The mixing program shown in the editor is not written back over the
    // other program's.
    {"FormulaDescriptionAndMixChangedElsewhere",
     ViewFormulas,
     {"UPDATE Formula SET frm_Desc = 'for very dry skin', frm_Instructions = 'Mix slowly', frm_Strength = '3%', "
      "frm_Mix = '<CustomMix PreGrind=\"3\" FreeSpin=\"2\"/>' WHERE FormulaID = 1"},
     [](Pharmacy& t) {
         auto* v = t.view<frmFormula>(ViewFormulas);
         v->txtfrm_Strength->setText(QStringLiteral("2.5%"));
         v->txtfrm_Name->setText(QStringLiteral("Hydro gel"));
     },
     {{"Formula 1 frm_Desc", "text:for very dry skin"},
      {"Formula 1 frm_Instructions", "text:Mix slowly"},
      {"Formula 1 frm_Mix", "text:<CustomMix PreGrind=\"3\" FreeSpin=\"2\"/>"},
      {"Formula 1 frm_Strength", "text:2.5%"},
      {"Formula 1 frm_Name", "text:Hydro gel"}},
     [](Pharmacy& t) {
         auto* v = t.view<frmFormula>(ViewFormulas);
         EXPECT_EQ(v->txtfrm_Desc->text(), QStringLiteral("for very dry skin"));
         EXPECT_EQ(v->txtfrm_Strength->text(), QStringLiteral("2.5%"));
     }},
    // The line's flags and the chemical's AWP changed elsewhere, its quantity
    // typed here: the formula's AWP total follows the lines as stored.
    {"IngredientQuantityTypedWhileItsFlagsChangedElsewhere",
     ViewFormulas,
     {"UPDATE FormChem SET fch_QS = 1, fch_Active = 0 WHERE FormChemID = 1",
      "UPDATE Chemical SET chm_AWP = 900 WHERE ChemicalID = 1"},
     [](Pharmacy& t) { Pharmacy::editCell(t.ingredients(), 0, "fch_Qty", "0.375"); },
     {{"FormChem 1 fch_QS", "integer:1"},
      {"FormChem 1 fch_Active", "integer:0"},
      {"FormChem 1 fch_Qty", "real:0.375"},
      {"Chemical 1 chm_AWP", "integer:900"},
      {"Formula 1 frm_AWP", "integer:424"}},  // 900 x 0.375 + 7 x 12.345
     [](Pharmacy& t) {
         GridModel* lines = t.ingredients()->gridModel();
         EXPECT_EQ(lines->value(0, QStringLiteral("fch_QS")).toBool(), true);
         EXPECT_EQ(lines->value(0, QStringLiteral("fch_Active")).toBool(), false);
     }},
    {"LogNotesTypedWhileTheVerifierAndNotesChangedElsewhere",
     ViewLogs,
     {"UPDATE Log SET log_Verified = 'EF', log_Notes = 'checked twice' WHERE LogID = 1"},
     [](Pharmacy& t) {
         auto* v = t.view<frmLog>(ViewLogs);
         v->txtlog_Notes->setPlainText(QStringLiteral("second batch"));
         v->txtlog_Initials->setText(QStringLiteral("GH"));
     },
     {{"Log 1 log_Verified", "text:EF"}, {"Log 1 log_Notes", "text:second batch"}, {"Log 1 log_Initials", "text:GH"}},
     [](Pharmacy& t) { EXPECT_EQ(t.view<frmLog>(ViewLogs)->txtlog_Verified->text(), QStringLiteral("EF")); }},
    {"LogNothingTypedChangedElsewhere",
     ViewLogs,
     {"UPDATE Log SET log_Notes = 'checked twice' WHERE LogID = 1"},
     nullptr,
     {{"Log 1 log_Notes", "text:checked twice"}},
     [](Pharmacy& t) {
         EXPECT_EQ(t.view<frmLog>(ViewLogs)->txtlog_Notes->toPlainText(), QStringLiteral("checked twice"));
     }},
    {"PatientCityTypedWhileThePhoneAndCityChangedElsewhere",
     ViewPatients,
     {"UPDATE Patient SET pat_Phone = '918-222', pat_Notes = 'latex allergy confirmed', pat_City = 'Norman' "
      "WHERE PatientID = 1"},
     [](Pharmacy& t) {
         auto* v = t.view<frmPatient>(ViewPatients);
         v->txtpat_City->setText(QStringLiteral("Edmond"));
         v->txtpat_Fax->setText(QStringLiteral("405-113"));
     },
     {{"Patient 1 pat_Phone", "text:918-222"},
      {"Patient 1 pat_Notes", "text:latex allergy confirmed"},
      {"Patient 1 pat_City", "text:Edmond"},
      {"Patient 1 pat_Fax", "text:405-113"}},
     [](Pharmacy& t) { EXPECT_EQ(t.view<frmPatient>(ViewPatients)->txtpat_Phone->text(), QStringLiteral("918-222")); }},
    {"PrescriptionQuantityTypedWhileTheDoctorChangedElsewhere",
     ViewPatients,
     {"UPDATE RXs SET rxs_Doctor = 'Dr. Hill', rxs_Consult = 'Twice a day' WHERE RXsID = 1"},
     [](Pharmacy& t) {
         Pharmacy::editCell(t.prescriptions(), 0, "rxs_QTY", "7.125");
         Pharmacy::editCell(t.prescriptions(), 0, "rxs_Consult", "Apply at night");
     },
     {{"RXs 1 rxs_Doctor", "text:Dr. Hill"},
      {"RXs 1 rxs_Consult", "text:Apply at night"},
      {"RXs 1 rxs_QTY", "real:7.125"}},
     [](Pharmacy& t) {
         EXPECT_EQ(t.prescriptions()->gridModel()->value(0, QStringLiteral("rxs_Doctor")).toString(),
                   QStringLiteral("Dr. Hill"));
     }},
};

// A save writes only the fields the user changed since the record was shown:
// a field another program changed meanwhile and the user left alone keeps
// what the other program stored; a field both changed gets the user's value.
TEST_P(AnotherProgram, ASaveWritesOnlyWhatTheUserChanged)
{
    const Meanwhile& c = GetParam();
    start();
    show(c.view);
    const std::map<QString, QString> before = wholeDatabase(ctx.openDB());
    cmd("cmdEdit");
    anotherProgramRuns(ctx.gOptions->DBLocation(), c.other);
    if (c.type)
        c.type(*this);
    cmd("cmdSave");
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(host.caption.endsWith(QStringLiteral("  (Edit)")));  // saved
    const std::map<QString, QString> after = wholeDatabase(ctx.openDB());
    std::map<QString, QString> changed;
    for (const auto& [cell, value] : after) {
        const auto was = before.find(cell);
        if (was == before.end() || was->second != value)
            changed[cell] = value;
    }
    std::map<QString, QString> expected;
    for (const auto& [cell, value] : c.cells)
        expected[cell] = value;
    EXPECT_EQ(changed, expected) << changes(before, after).join(QLatin1Char('\n')).toStdString();
    c.shows(*this);
}

INSTANTIATE_TEST_SUITE_P(EachView, AnotherProgram, ::testing::ValuesIn(kMeanwhile),
                         [](const ::testing::TestParamInfo<Meanwhile>& info) { return std::string(info.param.name); });

// A save of a record the user left as it was still writes to its row: a
// database held by another program and a record gone are told as by any
// save, and the view stays in the edit state.
TEST_F(Pharmacy, ASaveOfNothingTypedStillTellsAHeldDatabaseAndARecordGone)
{
    start();
    const struct {
        ViewNumber view;
        const char* told;
        QStringList gone;  // another program deletes the record
    } cases[] = {
        {ViewPatients,
         "The patient could not be saved.",
         {"DELETE FROM RXs WHERE PatientID = 1", "DELETE FROM Patient WHERE PatientID = 1"}},
        {ViewLogs,
         "The log could not be saved.",
         {"DELETE FROM LogChem WHERE LogID = 1", "DELETE FROM Log WHERE LogID = 1"}},
        {ViewFormulas,
         "The formula could not be saved.",
         {"DELETE FROM FormChem WHERE FormulaID = 1", "DELETE FROM Formula WHERE FormulaID = 1"}},
        {ViewChemicals,
         "The chemical could not be saved.",
         {"DELETE FROM FormChem WHERE ChemicalID = 1", "DELETE FROM LogChem WHERE ChemicalID = 1",
          "DELETE FROM Chemical WHERE ChemicalID = 1"}},
    };
    for (const auto& v : cases) {
        SCOPED_TRACE(switchOf(v.view));
        show(v.view);
        cmd("cmdEdit");
        prompter.shown.clear();
        runHeldIf(true, ctx.gOptions->DBLocation(), ctx.openDB(), [&] { cmd("cmdSave"); });
        expectToldOnce(prompter, v.told, "The database is busy: another program is using it.\n");
        EXPECT_FALSE(views[v.view]->formLocked());

        anotherProgramRuns(ctx.gOptions->DBLocation(), v.gone);
        prompter.shown.clear();
        cmd("cmdSave");
        expectToldOnce(prompter, v.told, "The record is no longer in the database.");
        EXPECT_FALSE(views[v.view]->formLocked());
    }
}

}  // namespace
