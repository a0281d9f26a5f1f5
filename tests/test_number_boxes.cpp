// Numbers typed into the record views' boxes and grid cells, one table for
// every view: an emptied or malformed cost, AWP, price or quantity is
// refused with the reason and stores nothing, "0" typed is 0, and a box the
// user cannot change stays as stored.  The boxes are typed into with the
// keyboard and saved with Save, on the test host over a real database file.
#include "record_grid.h"
#include "record_views_fixture.h"
#include "view_controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// Menthol at $1.2575, AWP $0.045; the formula Hydro cream of 100 with 0.125
// of it; its log of 100 costing $9.8765; the patient Smith with a
// prescription of that log (12.345 at $1.2575, price $0.045).
struct NumberBoxes : RecordViewsFixture {
    void SetUp() override
    {
        ctx.gOptions->setDefCurrency(QStringLiteral("$"));
        run(QStringLiteral("INSERT INTO Chemical (chm_Name, chm_Units, chm_Cost, chm_AWP, chm_GUID) VALUES "
                           "('Menthol', 'GMS', 12575, 450, 'G-1')"));
        run(QStringLiteral("INSERT INTO Formula (frm_Name, frm_Quantity, frm_JarSize, frm_FormType, frm_GUID, "
                           "frm_Mix) VALUES ('Hydro cream', 100, 3, 9, 'F-1', "
                           "'<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>')"));
        run(QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty, fch_QS, fch_Active) VALUES "
                           "(1, 1, 0.125, 0, 1)"));
        run(QStringLiteral("INSERT INTO Log (FormulaID, log_Name, log_Quantity, log_JarSize, log_FormType, "
                           "log_Date, log_Initials, log_Verified, log_Cost, log_AWP) VALUES (1, 'Hydro cream', 100, "
                           "3, 9, '2025-04-30 14:05:00', 'AB', 'CD', 98765, 123457)"));
        run(QStringLiteral("INSERT INTO Patient (pat_FName, pat_LName) VALUES ('John', 'Smith')"));
        run(QStringLiteral("INSERT INTO RXs (LogID, PatientID, rxs_Date, rxs_QTY, rxs_Cost, rxs_Price) VALUES "
                           "(1, 1, '2025-05-01 00:00:00', 12.345, 12575, 450)"));
        for (ViewNumber n : {ViewFormulas, ViewChemicals, ViewPatients, ViewLogs}) {
            load(n).resize(1100, 640);
            views[n]->show();
        }
    }
    void cmd(const char* name) { host.press(QLatin1String(name)); }

    // Replaces what a box holds with `text`, key by key: everything
    // selected, erased, then typed.  A read-only box takes none of it.
    static void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // The same in a grid cell's editor; the cell is then left.
    static void typeIntoCell(RecordGrid* grid, const char* column, const QString& text)
    {
        const QModelIndex cell = grid->gridModel()->index(0, grid->gridModel()->column(QLatin1String(column)));
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << column;
        typeInto(editor, text);
        grid->commitPending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(NumberBoxes, AnEmptiedOrMalformedNumberIsRefusedWithItsReasonAndZeroIsTaken)
{
    DefaultLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    const QString notANumber =
        QStringLiteral("\"\nThis is not a number as numbers are written here, for example: 1,234.50");
    const struct {
        ViewNumber view;
        const char* box;  // a box, or a grid column
        const char* typed;
        QString told;     // empty: saved without a word
        const char* sql;  // null: the total of the lines, whatever they are
        QVariant stored;  // afterwards
    } cases[] = {
        // The Chemicals view's money boxes.
        {ViewChemicals, "txtchm_Cost", "", QStringLiteral("Cost per Unit: \"\"\nPlease enter a number."),
         "SELECT chm_Cost FROM Chemical", qint64(12575)},
        {ViewChemicals, "txtchm_Cost", "$ ", QStringLiteral("Cost per Unit: \"\"\nPlease enter a number."),
         "SELECT chm_Cost FROM Chemical", qint64(12575)},
        {ViewChemicals, "txtchm_AWP", "  ", QStringLiteral("AWP per Unit: \"\"\nPlease enter a number."),
         "SELECT chm_AWP FROM Chemical", qint64(450)},
        {ViewChemicals, "txtchm_Cost", "1,5", QStringLiteral("Cost per Unit: \"1,5") + notANumber,
         "SELECT chm_Cost FROM Chemical", qint64(12575)},
        {ViewChemicals, "txtchm_AWP", "-1", QStringLiteral("AWP per Unit: \"-1\"\nThis cannot be less than 0."),
         "SELECT chm_AWP FROM Chemical", qint64(450)},
        {ViewChemicals, "txtchm_Cost", "0", {}, "SELECT chm_Cost FROM Chemical", qint64(0)},
        {ViewChemicals, "txtchm_AWP", "$ 0.00", {}, "SELECT chm_AWP FROM Chemical", qint64(0)},
        {ViewChemicals, "txtchm_Cost", "2.5", {}, "SELECT chm_Cost FROM Chemical", qint64(25000)},
        // The Formulas view: the quantity box, an ingredient's quantity; the
        // cost and AWP are the lines' and cannot be typed.
        {ViewFormulas, "txtfrm_Quantity", "", QStringLiteral("Quantity is required"),
         "SELECT frm_Quantity FROM Formula", qint64(100)},
        {ViewFormulas, "txtfrm_Quantity", "1.5", QStringLiteral("The quantity must be a whole number from 1 to 32767."),
         "SELECT frm_Quantity FROM Formula", qint64(100)},
        {ViewFormulas, "txtfrm_Quantity", "250", {}, "SELECT frm_Quantity FROM Formula", qint64(250)},
        {ViewFormulas, "fch_Qty", "", QStringLiteral("Qty: \"\"\nPlease enter a number."),
         "SELECT fch_Qty FROM FormChem", 0.125},
        {ViewFormulas, "fch_Qty", "0", {}, "SELECT fch_Qty FROM FormChem", 0.0},
        {ViewFormulas, "txtfrm_Cost", "", {}, nullptr, {}},
        // The Patients view's prescriptions.
        {ViewPatients, "rxs_Price", "", QStringLiteral("Price: \"\"\nPlease enter a number."),
         "SELECT rxs_Price FROM RXs", qint64(450)},
        {ViewPatients, "rxs_Cost", "", QStringLiteral("Cost: \"\"\nPlease enter a number."), "SELECT rxs_Cost FROM RXs",
         qint64(12575)},
        {ViewPatients, "rxs_QTY", "", QStringLiteral("Qty: \"\"\nPlease enter a number."), "SELECT rxs_QTY FROM RXs",
         12.345},
        {ViewPatients, "rxs_QTY", "two", QStringLiteral("Qty: \"two") + notANumber, "SELECT rxs_QTY FROM RXs", 12.345},
        {ViewPatients, "rxs_Price", "0", {}, "SELECT rxs_Price FROM RXs", qint64(0)},
        // The Logs view's numbers are the mix's: they take no typing.
        {ViewLogs, "txtlog_Cost", "", {}, "SELECT log_Cost FROM Log", qint64(98765)},
        {ViewLogs, "txtlog_AWP", "0", {}, "SELECT log_AWP FROM Log", qint64(123457)},
        {ViewLogs, "txtlog_Quantity", "", {}, "SELECT log_Quantity FROM Log", 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " \"" + c.typed + '"');
        select(c.view);
        RecordView& v = *views[c.view];
        cmd("cmdEdit");
        prompter.shown.clear();
        auto* box = v.findChild<QLineEdit*>(QLatin1String(c.box));
        if (box) {
            const QString shown = box->text();
            typeInto(box, QString::fromUtf8(c.typed));
            if (box->isReadOnly()) {
                EXPECT_EQ(box->text(), shown);
            }
        } else {
            RecordGrid* grid = nullptr;
            if (c.view == ViewFormulas) {
                view<frmFormula>(ViewFormulas)->tabFormula->setCurrentIndex(frmFormula::PageIngredients);
                grid = view<frmFormula>(ViewFormulas)->grdIngredients;
            } else {
                view<frmPatient>(ViewPatients)->tabPatient->setCurrentIndex(1);
                grid = view<frmPatient>(ViewPatients)->grdRXs;
            }
            typeIntoCell(grid, c.box, QString::fromUtf8(c.typed));
        }
        cmd("cmdSave");
        EXPECT_EQ(prompter.texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        // A box refused keeps the view in the edit state; a cell refused as
        // it is left does not hold up the save of the rest.
        EXPECT_EQ(v.formLocked(), c.told.isEmpty() || !box);
        if (c.sql) {
            EXPECT_EQ(value(QLatin1String(c.sql)), c.stored);
        }
        if (!v.formLocked())
            cmd("cmdCancel");
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

}  // namespace
