// The Formulas view on the test host, driven through the toolbar and its own
// controls, over a real database file.
#include "cls_formula.h"
#include "custom_mix_editor.h"
#include "database.h"
#include "formulas_view_fixture.h"
#include "frm_formula.h"
#include "grid_typing.h"
#include "held_database.h"
#include "model_check.h"
#include "record_fixture.h"
#include "record_grid.h"
#include "told_once.h"
#include "typed_up_downs.h"
#include "view_controls.h"
#include "view_test_host.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// The view on the test host, over the rows of FormulaRows.
struct FormulasView : RecordFixture, FormulaRows {
    // Shows the Formulas view.
    void start(bool seedRows = true)
    {
        ctx.gOptions->setDefCurrency(QStringLiteral("$"));
        ctx.gOptions->setDefPrinter(QStringLiteral("Counter printer"));
        panelLists(ctx);
        if (seedRows)
            seed(ctx.openDB());
        view = std::make_unique<frmFormula>(ctx, host);
        view->Form_Load();
        host.select(*view, QStringLiteral("cmdFormulas"));
    }

    // Presses a tool of the toolbar or the File menu; Find and the search
    // box search for `search`.
    void cmd(const char* name, const QString& search = QString()) { host.press(QLatin1String(name), search); }
    bool offered(const char* name) { return host.enabled(QLatin1String(name)); }
    // A choice in a drop-down list, as the user makes it.
    static void pick(PickBox* list, int position)
    {
        list->setCurrentIndex(position);
        emit list->activated(position);
    }
    // Shows the formula of that name (the key set is in name order).
    void show(const char* name)
    {
        cmd("cmdFirst");
        for (int i = 0; i < 5 && view->formula().frm_Name != QLatin1String(name); ++i)
            cmd("cmdNext");
        ASSERT_EQ(view->formula().frm_Name, QLatin1String(name));
    }
    QVariant one(const QString& sql, const QVariantList& values = {}) { return value(sql, values); }
    QVariant stored(const char* column, qint64 key) { return field("Formula", column, key); }
    qint64 count(const char* table) { return RecordFixture::count(QLatin1String(table)); }
    QStringList steps() const
    {
        QStringList out;
        for (const MixStep& s : view->mixEditor->lstCustom->steps())
            out << QStringList{s.LiftRPM, s.MixRPM, s.MixTime, s.Cycles}.join(QLatin1Char('/'));
        return out;
    }
    QStringList gridNames() const
    {
        QStringList out;
        const GridModel* m = view->grdIngredients->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, QStringLiteral("chm_Name")).toString();
        return out;
    }
    void selectGridRow(int row) { view->grdIngredients->selectRow(row); }

    ViewTestHost host;
    std::unique_ptr<frmFormula> view;
};

}  // namespace

TEST_F(FormulasView, BrowsesTheFormulasByNameOnThreePages)
{
    start();
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Aloe gel"));
    EXPECT_EQ(host.caption, QStringLiteral("Velmoran Control Panel: Formulas  :  Aloe gel"));
    EXPECT_EQ(view->cbofrm_JarSize->currentText(), QStringLiteral("1000 ml"));
    EXPECT_FALSE(view->tabFormula->isTabEnabled(frmFormula::PageMixOptions));  // a Gel

    cmd("cmdNext");
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Hydro cream"));
    EXPECT_EQ(view->cbofrm_Type->currentIndex(), 9);
    EXPECT_EQ(view->cbofrm_JarSize->currentText(), QStringLiteral("30 ml"));
    EXPECT_EQ(view->txtfrm_Quantity->text(), QStringLiteral("100"));
    EXPECT_EQ(view->txtfrm_Units->text(), QStringLiteral("GMS"));
    EXPECT_EQ(view->txtfrm_Cost->text(), QStringLiteral("$ 25.25"));
    EXPECT_EQ(view->txtfrm_AWP->text(), QStringLiteral("$ 55.75"));
    EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("Zinc oxide"), QStringLiteral("Lanolin")}));
    EXPECT_EQ(view->grdIngredients->gridModel()->display(1, 2), QStringLiteral("10.500"));
    EXPECT_TRUE(view->tabFormula->isTabEnabled(frmFormula::PageMixOptions));
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("1200/1200/00:01:00/0"), QStringLiteral("480/600/00:00:00/6")}));
    EXPECT_EQ(view->mixEditor->lblSetFreeSpin->text(), QStringLiteral("2"));
    // Locked: nothing can be typed or pressed.
    EXPECT_TRUE(view->txtfrm_Name->isReadOnly());
    EXPECT_TRUE(view->cbofrm_Type->isLocked());
    EXPECT_FALSE(view->grdIngredients->allowUpdate());
    EXPECT_FALSE(view->cmdAdd->isEnabled());
    EXPECT_FALSE(view->mixEditor->cmdAddMix->isEnabled());
    EXPECT_FALSE(view->mixEditor->updCustSpeed->isEnabled());
    for (const char* tool : {"cmdCopy", "cmdMake", "cmdEdit", "mnuWorksheet", "mnuWorksheetx"})
        EXPECT_TRUE(offered(tool)) << tool;
    EXPECT_FALSE(offered("cmdSave"));
    EXPECT_FALSE(offered("mnuReport"));

    // A search by name; one that finds nothing shows a blank formula.
    cmd("cmdSearch", QStringLiteral("Zinc"));
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Zinc salve"));
    EXPECT_EQ(view->cbofrm_JarSize->currentIndex(), -1);  // stored without a jar size
    cmd("cmdSearch", QStringLiteral("Nothing"));
    EXPECT_EQ(view->txtfrm_Name->text(), QString());
    EXPECT_TRUE(gridNames().isEmpty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(FormulasView, BlanksTypedAroundASearchAreNotSearched)
{
    start();
    execSql(ctx.openDB(), QStringLiteral("UPDATE Formula SET frm_NDC = '12-345' WHERE FormulaID = ?"), {salve});
    const char* const cases[] = {" Zinc", "Zinc ", "  zinc sal  ", "# 12", " #12 ", " # 12-3 "};
    for (const char* typed : cases) {
        SCOPED_TRACE(typed);
        cmd("cmdFirst");
        ASSERT_EQ(view->txtfrm_Name->text(), QStringLiteral("Aloe gel"));
        cmd("txtSearch", QLatin1String(typed));
        EXPECT_EQ(view->formula().FormulaID, salve);
        EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Zinc salve"));
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Cost and AWP are the ingredient lines' totals: they take no typing, also
// while the rest of the formula is being edited.
TEST_F(FormulasView, CostAndAWPAreTotalsThatTakeNoTyping)
{
    start();
    show("Hydro cream");
    cmd("cmdEdit");
    EXPECT_FALSE(view->txtfrm_Name->isReadOnly());
    for (MoneyBox* box : {view->txtfrm_Cost, view->txtfrm_AWP}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(box->isReadOnly());
        const QString total = box->text();
        QTest::keyClicks(box, QStringLiteral("99"));
        EXPECT_EQ(box->text(), total);
    }
    cmd("cmdCancel");
    EXPECT_TRUE(view->txtfrm_Cost->isReadOnly());
    EXPECT_TRUE(view->txtfrm_AWP->isReadOnly());
}

// The Combination message answers the user's choice of that type; a formula
// stored with it is shown without a word, however often it is shown.
TEST_F(FormulasView, TheCombinationMessageComesOncePerChoiceNotWhileBrowsing)
{
    start();
    execSql(ctx.openDB(), QStringLiteral("UPDATE Formula SET frm_FormType = 0 WHERE FormulaID = ?"), {aloe});
    for (const char* step : {"cmdFirst", "cmdNext", "cmdPrevious", "cmdLast", "cmdFirst", "cmdEdit", "cmdCancel"})
        cmd(step);
    ASSERT_EQ(view->formula().FormulaID, aloe);
    EXPECT_EQ(view->cbofrm_Type->currentIndex(), 0);  // shown as stored
    EXPECT_FALSE(view->tabFormula->isTabEnabled(frmFormula::PageMixOptions));
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();

    show("Zinc salve");
    cmd("cmdEdit");
    const QString said = QStringLiteral("Combination Mix is unsupported at this time");
    pick(view->cbofrm_Type, 0);
    EXPECT_EQ(prompter.texts(), QStringList({said}));
    EXPECT_EQ(view->cbofrm_Type->currentIndex(), -1);
    pick(view->cbofrm_Type, 3);
    pick(view->cbofrm_Type, 0);
    EXPECT_EQ(prompter.texts(), QStringList({said, said}));
    cmd("cmdCancel");
    show("Aloe gel");
    EXPECT_EQ(prompter.texts(), QStringList({said, said}));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Cancelling the quantity box of Add is the user's choice: nothing is added
// and nothing is written to the error log.
TEST_F(FormulasView, ACancelledQuantityOfAnAddIsNoError)
{
    start();
    show("Hydro cream");
    cmd("cmdEdit");
    dialogs.inputAnswers = {QStringLiteral("Ment")};  // then Cancel at the quantity
    view->cmdAdd->click();
    ASSERT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_EQ(dialogs.inputs[1][0], QStringLiteral("Input desired quantity for chemical"));
    EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("Zinc oxide"), QStringLiteral("Lanolin")}));
    EXPECT_EQ(count("FormChem"), 4);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(err.logPath()));
    EXPECT_TRUE(prompter.shown.empty());
}

// A quantity of Add that is not a number is told and asked again, with what
// was typed, for the chemical already picked: neither the search nor the
// pick is thrown away, and the user's typing is no error of the program.
TEST_F(FormulasView, ABadQuantityOfAnAddIsAskedAgainForThePickedChemical)
{
    DefaultLocale locale{QLocale(QStringLiteral("en_US"))};
    start();
    const qint64 lactate = insertedKey(
        execSql(ctx.openDB(),
                QStringLiteral("INSERT INTO Chemical (chm_Name, chm_GUID) VALUES ('Menthyl lactate', 'ML')")));
    const QString told =
        QStringLiteral("Quantity: \"1,5x\"\nThis is not a number as numbers are written here, for example: 1,234.50");
    const QString ask = QStringLiteral("Input desired quantity for chemical");
    show("Hydro cream");
    cmd("cmdEdit");

    // Cancel at the second ask: nothing is added.
    dialogs.inputAnswers = {QStringLiteral("Ment"), QStringLiteral("1,5x")};
    dialogs.picks = {lactate};
    view->cmdAdd->click();
    ASSERT_EQ(dialogs.inputs.size(), 3u);
    EXPECT_EQ(dialogs.inputs[1], (QStringList{ask, ctx.title, QString()}));
    EXPECT_EQ(dialogs.inputs[2], (QStringList{ask, ctx.title, QStringLiteral("1,5x")}));
    EXPECT_EQ(prompter.texts(), QStringList{told});
    EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("Zinc oxide"), QStringLiteral("Lanolin")}));
    EXPECT_EQ(count("FormChem"), 4);

    // A number at the second ask: the line of the chemical picked.
    dialogs.inputs.clear();
    prompter.shown.clear();
    dialogs.inputAnswers = {QStringLiteral("Ment"), QStringLiteral("1,5x"), QStringLiteral("1.5")};
    dialogs.picks = {menthol};
    view->cmdAdd->click();
    ASSERT_EQ(dialogs.pickLists.size(), 2u);
    EXPECT_EQ(dialogs.pickLists[1].keys, (std::vector<qint64>{menthol, lactate}));
    EXPECT_EQ(dialogs.inputs.size(), 3u);
    EXPECT_EQ(prompter.texts(), QStringList{told});
    EXPECT_EQ(gridNames(),
              (QStringList{QStringLiteral("Zinc oxide"), QStringLiteral("Lanolin"), QStringLiteral("Menthol")}));
    EXPECT_EQ(one(QStringLiteral("SELECT fch_Qty FROM FormChem WHERE FormulaID = ? AND ChemicalID = ?"),
                  {hydro, menthol})
                  .toDouble(),
              1.5);
    cmd("cmdSave");
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(err.logPath()));
}

TEST_F(FormulasView, AnEmptyTableShowsTheListPromptsAndOffersOnlyNew)
{
    start(false);
    EXPECT_EQ(view->cbofrm_Type->currentIndex(), -1);
    EXPECT_EQ(view->cbofrm_Type->placeholderText(), QStringLiteral("Select Type"));
    EXPECT_EQ(view->cbofrm_JarSize->placeholderText(), QStringLiteral("Select Jar Size"));
    EXPECT_TRUE(view->formLocked());
    for (const GovernedTool& t : governedTools())
        EXPECT_EQ(host.enabled(QLatin1String(t.tool)), QLatin1String(t.tool) == QLatin1String("cmdNew")) << t.tool;
}

TEST_F(FormulasView, ASaveNeedsANameAQuantityATypeAndAJarSize)
{
    start();
    cmd("cmdNew");
    const qint64 added = view->formula().FormulaID;
    EXPECT_EQ(count("Formula"), 4);
    EXPECT_FALSE(view->formLocked());
    EXPECT_TRUE(host.caption.endsWith(QStringLiteral("  (Edit)")));
    EXPECT_EQ(view->txtfrm_Units->text(), QStringLiteral("MLS"));
    EXPECT_EQ(view->cbofrm_Type->currentIndex(), 3);
    EXPECT_EQ(view->cbofrm_JarSize->currentData().toInt(), 3);

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* message;
    };
    const Step steps[] = {
        {"no name", [] {}, "Formula Name is required"},
        // Blanks only would be stored as no name at all.
        {"blank name", [&] { view->txtfrm_Name->setText(QStringLiteral("   ")); }, "Formula Name is required"},
        {"no quantity", [&] { view->txtfrm_Name->setText(QStringLiteral("Cold cream")); }, "Quantity is required"},
        // More than a formula's quantity can hold.
        {"too large a quantity", [&] { view->txtfrm_Quantity->setText(QStringLiteral("40000")); },
         "The quantity must be a whole number from 1 to 32767."},
        {"combination type",
         [&] {
             view->txtfrm_Quantity->setText(QStringLiteral("50"));
             pick(view->cbofrm_Type, 0);
         },
         "Formula Type is required"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        prompter.shown.clear();
        s.change();
        cmd("cmdSave");
        EXPECT_EQ(prompter.texts().last(), QLatin1String(s.message));
        EXPECT_FALSE(view->formLocked());
        // Nothing reached the database: the row is as New inserted it.
        EXPECT_EQ(stored("frm_Name", added).toString(), QString());
        EXPECT_EQ(stored("frm_FormType", added).toInt(), 3);
        EXPECT_EQ(stored("frm_JarSize", added).toInt(), 3);
    }
    pick(view->cbofrm_Type, 2);
    pick(view->cbofrm_JarSize, 4);
    view->txtfrm_AWP->setText(QStringLiteral("99"));  // replaced by the lines' total
    cmd("cmdSave");
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(stored("frm_Name", added).toString(), QStringLiteral("Cold cream"));
    EXPECT_EQ(stored("frm_Quantity", added).toInt(), 50);
    EXPECT_EQ(stored("frm_FormType", added).toInt(), 2);
    EXPECT_EQ(stored("frm_JarSize", added).toInt(), 5);
    EXPECT_EQ(stored("frm_Mix", added).toString(), QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>"));
    EXPECT_EQ(view->txtfrm_AWP->text(), QStringLiteral("$ 0.00"));

    // New, then Cancel: the new row goes again, without a question.
    cmd("cmdNew");
    EXPECT_EQ(count("Formula"), 5);
    cmd("cmdCancel");
    EXPECT_EQ(count("Formula"), 4);
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Aloe gel"));

    // A formula stored without a jar size keeps it until one is chosen.
    show("Zinc salve");
    cmd("cmdEdit");
    cmd("cmdSave");
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Jar Size is required"));
    EXPECT_EQ(stored("frm_JarSize", salve).toInt(), 0);
    pick(view->cbofrm_JarSize, 5);
    cmd("cmdSave");
    EXPECT_EQ(stored("frm_JarSize", salve).toInt(), 6);
}

// A save that writes nothing tells the user once why, and keeps the edits.
TEST_F(FormulasView, ASaveThatWritesNothingTellsTheUserWhyAndKeepsTheEdits)
{
    start();
    show("Hydro cream");
    const struct {
        const char* what;
        std::function<void()> arrange;
        bool held;  // another program holds the database meanwhile
        const char* why;
    } cases[] = {
        {"the database refusing the write",
         [&] {
             run(QStringLiteral("CREATE TRIGGER NoWrites BEFORE UPDATE ON Formula "
                                "BEGIN SELECT RAISE(ABORT, 'closed for stock-taking'); END"));
         },
         false, "closed for stock-taking"},
        {"the database held by another program", [&] { run(QStringLiteral("DROP TRIGGER NoWrites")); }, true,
         "The database is busy: another program is using it.\n"},
        // Someone else deleted the formula meanwhile.
        {"the formula deleted meanwhile",
         [&] {
             run(QStringLiteral("DELETE FROM FormChem WHERE FormulaID = ?"), {hydro});
             run(QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {hydro});
         },
         false, "The record is no longer in the database."},
    };
    cmd("cmdEdit");
    view->txtfrm_Desc->setText(QStringLiteral("keep cool"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        prompter.shown.clear();
        runHeldIf(c.held, ctx.gOptions->DBLocation(), ctx.openDB(), [&] { cmd("cmdSave"); });
        expectToldOnce(prompter, "The formula could not be saved.", c.why);
        EXPECT_FALSE(view->formLocked());
        EXPECT_EQ(view->txtfrm_Desc->text(), QStringLiteral("keep cool"));
    }
    EXPECT_EQ(count("Formula"), 2);
}

TEST_F(FormulasView, CancelShowsTheStoredTypeAndJarSizeAgain)
{
    start();
    show("Hydro cream");
    cmd("cmdEdit");
    pick(view->cbofrm_JarSize, 8);  // 1000 ml
    pick(view->cbofrm_Type, 3);
    EXPECT_EQ(view->mixEditor->updCustSpeed->maximum(), 166);
    EXPECT_FALSE(view->tabFormula->isTabEnabled(frmFormula::PageMixOptions));
    cmd("cmdCancel");
    EXPECT_EQ(view->cbofrm_JarSize->currentText(), QStringLiteral("30 ml"));
    EXPECT_EQ(view->cbofrm_Type->currentIndex(), 9);
    EXPECT_EQ(view->formula().frm_JarSize, 3);
    EXPECT_EQ(view->formula().frm_FormType, 9);
    EXPECT_EQ(view->mixEditor->updCustSpeed->maximum(), 208);
    EXPECT_TRUE(view->tabFormula->isTabEnabled(frmFormula::PageMixOptions));
    EXPECT_EQ(stored("frm_JarSize", hydro).toInt(), 3);
}

TEST_F(FormulasView, TheJarSizeCapsTheMixSpeedUnlessSpeedIsOverridden)
{
    start();
    show("Hydro cream");
    cmd("cmdEdit");
    const int caps[] = {208, 208, 208, 191, 191, 191, 175, 175, 166};
    for (bool overspeed : {false, true}) {
        ctx.gOptions->setOverrideSpeed(overspeed ? 1 : 0);  // takes effect at once
        for (int position = 0; position < 9; ++position) {
            pick(view->cbofrm_JarSize, position);
            view->mixEditor->updCustSpeed->setValue(250);
            const int cap = overspeed ? 250 : caps[position];
            EXPECT_EQ(view->mixEditor->updCustSpeed->value(), cap) << overspeed << " " << position;
            EXPECT_EQ(view->mixEditor->lblCustSpeed->text(), QString::number(cap * 12)) << overspeed << " " << position;
        }
    }
}

TEST_F(FormulasView, AStepAboveTheJarsCapCannotBeSaved)
{
    start();
    // Loaded: the stored step of 2400 RPM is above the 1000 ml jar's 1992.
    cmd("cmdEdit");
    cmd("cmdSave");
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("These steps mix faster than the jar size allows: 1"));
    EXPECT_FALSE(view->formLocked());
    pick(view->cbofrm_JarSize, 0);  // 15 ml: up to 2496 RPM
    cmd("cmdSave");
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(stored("frm_JarSize", aloe).toInt(), 1);

    // Left over from a jar change: a step added at the 30 ml jar's top
    // speed, then the 1000 ml jar chosen.
    show("Hydro cream");
    cmd("cmdEdit");
    view->mixEditor->updCustSpeed->setValue(250);  // brought down to the cap, 208
    view->mixEditor->updCustCycles->setValue(2);
    QTest::mouseClick(view->mixEditor->cmdAddMix, Qt::LeftButton);
    EXPECT_EQ(steps().last(), QStringLiteral("1200/2496/00:00:00/2"));
    pick(view->cbofrm_JarSize, 8);
    cmd("cmdSave");
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("These steps mix faster than the jar size allows: 3"));
    EXPECT_EQ(stored("frm_JarSize", hydro).toInt(), 3);
    // The row deleted, the formula saves with the big jar.
    view->mixEditor->lstCustom->setCurrentItem(view->mixEditor->lstCustom->topLevelItem(2));
    QTest::mouseClick(view->mixEditor->cmdDelete, Qt::LeftButton);
    cmd("cmdSave");
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(stored("frm_JarSize", hydro).toInt(), 9);
    EXPECT_EQ(stored("frm_Mix", hydro).toString(), QLatin1String(kTwoSteps));
}

TEST_F(FormulasView, TheTypeDecidesWhetherTheStepsCanBeEditedNotWhetherTheyAreKept)
{
    start();
    show("Hydro cream");
    cmd("cmdEdit");
    view->tabFormula->setCurrentIndex(frmFormula::PageMixOptions);
    pick(view->cbofrm_Type, 0);
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Combination Mix is unsupported at this time"));
    EXPECT_EQ(view->cbofrm_Type->currentIndex(), -1);
    EXPECT_TRUE(view->tabFormula->isTabEnabled(frmFormula::PageMixOptions));  // keeps its state
    pick(view->cbofrm_Type, 3);
    EXPECT_FALSE(view->tabFormula->isTabEnabled(frmFormula::PageMixOptions));
    EXPECT_NE(view->tabFormula->currentIndex(), int(frmFormula::PageMixOptions));
    cmd("cmdSave");
    EXPECT_EQ(stored("frm_FormType", hydro).toInt(), 3);
    EXPECT_EQ(stored("frm_Mix", hydro).toString(), QLatin1String(kTwoSteps));
    EXPECT_EQ(steps().size(), 2);
}

TEST_F(FormulasView, CopyMakesAnEditableCopyWithItsLinesAndProgram)
{
    start();
    show("Hydro cream");
    cmd("cmdCopy");
    EXPECT_EQ(count("Formula"), 4);
    EXPECT_FALSE(view->formLocked());
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Copy of Hydro cream"));
    const qint64 copy = view->formula().FormulaID;
    EXPECT_NE(copy, hydro);
    EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("Zinc oxide"), QStringLiteral("Lanolin")}));
    EXPECT_EQ(one(QStringLiteral("SELECT group_concat(ChemicalID || ':' || fch_Qty, ',') FROM FormChem WHERE "
                                 "FormulaID = ?"),
                  {copy})
                  .toString(),
              QStringLiteral("%1:20.0,%2:10.5").arg(zinc).arg(lanolin));
    EXPECT_EQ(stored("frm_Mix", copy).toString(), QLatin1String(kTwoSteps));
    EXPECT_EQ(steps().size(), 2);
    EXPECT_EQ(view->txtfrm_Cost->text(), QStringLiteral("$ 25.25"));
    // Cancel keeps the copy; Next goes on from it.
    cmd("cmdCancel");
    EXPECT_EQ(count("Formula"), 4);
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Copy of Hydro cream"));
    cmd("cmdNext");
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Hydro cream"));
}

TEST_F(FormulasView, IngredientLinesAreAddedRemovedAndEditedOnTheirOwnColumns)
{
    start();
    test::ModelCheck modelCheck(view->grdIngredients->gridModel());
    show("Hydro cream");
    cmd("cmdEdit");
    view->txtfrm_Name->setText(QStringLiteral("Hydro cream 2"));

    // A cancelled Add changes nothing: no search, no save.
    view->cmdAdd->click();
    EXPECT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0], (QStringList{QStringLiteral("Enter all or part of chemical name"),
                                              QStringLiteral("Search Chemical"), QString()}));
    EXPECT_TRUE(dialogs.pickLists.empty());
    EXPECT_EQ(stored("frm_Name", hydro).toString(), QStringLiteral("Hydro cream"));
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Hydro cream 2"));

    // An Add with a chemical and a quantity: the line, then the formula saved.
    dialogs.inputAnswers = {QStringLiteral("Ment"), QStringLiteral("2.5")};
    view->cmdAdd->click();
    EXPECT_EQ(gridNames(),
              (QStringList{QStringLiteral("Zinc oxide"), QStringLiteral("Lanolin"), QStringLiteral("Menthol")}));
    EXPECT_EQ(stored("frm_Name", hydro).toString(), QStringLiteral("Hydro cream 2"));
    EXPECT_EQ(view->txtfrm_Cost->text(), QStringLiteral("$ 30.25"));
    EXPECT_FALSE(view->formLocked());

    // Only the line's own columns can be edited, and only while unlocked.
    GridModel* model = view->grdIngredients->gridModel();
    EXPECT_FALSE(model->flags(model->index(0, model->column(QStringLiteral("chm_Name")))) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, model->column(QStringLiteral("chm_Units")))) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(model->index(1, model->column(QStringLiteral("fch_Qty"))), 12.125));
    EXPECT_TRUE(
        model->setData(model->index(1, model->column(QStringLiteral("fch_QS"))), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(one(QStringLiteral(
                      "SELECT fch_Qty || '/' || fch_QS FROM FormChem WHERE FormulaID = ? AND ChemicalID = ?"),
                  {hydro, lanolin})
                  .toString(),
              QStringLiteral("12.125/1"));
    EXPECT_EQ(view->txtfrm_Cost->text(), QStringLiteral("$ 31.06"));

    // Remove acts on the selected row, after the question.
    view->grdIngredients->clearSelection();
    view->cmdRemove->click();
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Please select the ingredient to remove."));
    EXPECT_EQ(gridNames().size(), 3);
    selectGridRow(0);
    prompter.answers = {MsgResult::No};
    view->cmdRemove->click();
    EXPECT_EQ(gridNames().size(), 3);
    selectGridRow(0);
    prompter.answers = {MsgResult::Yes};
    view->cmdRemove->click();
    EXPECT_EQ(prompter.shown.back().title, QStringLiteral("Delete Chemical"));
    EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("Lanolin"), QStringLiteral("Menthol")}));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM FormChem WHERE FormulaID = ?"), {hydro}).toInt(), 2);

    cmd("cmdSave");
    EXPECT_FALSE(model->allowUpdate());
    EXPECT_FALSE(model->setData(model->index(0, model->column(QStringLiteral("fch_Qty"))), 1.0));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Remove answered No leaves the formula as it was: its lines and its stored
// fields, and what was typed stays unsaved, so Cancel still undoes it.
TEST_F(FormulasView, RemoveAnsweredNoChangesNothing)
{
    start();
    show("Hydro cream");
    cmd("cmdEdit");
    view->txtfrm_Name->setText(QStringLiteral("Hydro cream 2"));
    view->txtfrm_Strength->setText(QStringLiteral("5%"));
    selectGridRow(1);
    prompter.answers = {MsgResult::No};
    view->cmdRemove->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Are you sure?")});
    EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("Zinc oxide"), QStringLiteral("Lanolin")}));
    EXPECT_EQ(count("FormChem"), 4);
    EXPECT_EQ(stored("frm_Name", hydro).toString(), QStringLiteral("Hydro cream"));
    EXPECT_EQ(stored("frm_Strength", hydro).toString(), QString());
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Hydro cream 2"));
    EXPECT_EQ(view->txtfrm_Strength->text(), QStringLiteral("5%"));
    EXPECT_FALSE(view->formLocked());

    cmd("cmdCancel");
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Hydro cream"));
    EXPECT_EQ(view->txtfrm_Strength->text(), QString());
    EXPECT_EQ(stored("frm_Name", hydro).toString(), QStringLiteral("Hydro cream"));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(FormulasView, DeletingAFormulaThatALogNamesKeepsTheLog)
{
    start();
    show("Zinc salve");
    prompter.answers = {MsgResult::No};
    cmd("cmdDelete");
    EXPECT_EQ(count("Formula"), 3);
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Aloe gel"));  // the first, locked
    EXPECT_TRUE(view->formLocked());

    show("Zinc salve");
    prompter.answers = {MsgResult::Yes};
    cmd("cmdDelete");
    EXPECT_EQ(prompter.shown.back().text, QStringLiteral("Delete Zinc salve?"));
    EXPECT_EQ(count("Formula"), 2);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM FormChem WHERE FormulaID = ?"), {salve}).toInt(), 0);
    // The log and its snapshot stay, with the key of the formula it was made from.
    EXPECT_EQ(one(QStringLiteral("SELECT FormulaID FROM Log")).toLongLong(), salve);
    EXPECT_EQ(count("LogChem"), 1);
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Aloe gel"));
    EXPECT_EQ(view->keySet(), (std::vector<qint64>{aloe, hydro}));
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(FormulasView, TheWorksheetOfTheStoredFormulaIsPreviewedAndExported)
{
    start();
    show("Hydro cream");
    cmd("cmdEdit");
    view->txtfrm_Name->setText(QStringLiteral("Typed, not saved"));

    // Cancelled at the quantity: no report; the typed name stays.
    cmd("mnuWorksheet");
    ASSERT_EQ(host.dialogs.quantityPresets.size(), 1u);
    EXPECT_EQ(host.dialogs.quantityPresets[0].MakeQty, 100);
    EXPECT_TRUE(host.dialogs.quantityPresets[0].printWorksheet);
    EXPECT_TRUE(host.presenter->previews.empty());
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Typed, not saved"));

    // Previewed at 50: the stored formula, scaled, on the settings' printer.
    host.dialogs.quantityAnswers = {{50, false}};
    cmd("mnuWorksheet");
    ASSERT_EQ(host.presenter->previews.size(), 1u);
    EXPECT_EQ(host.presenter->previews[0].settings.printerName, QStringLiteral("Counter printer"));
    const QStringList texts = reportTexts(*host.presenter->previews[0].report);
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("Hydro cream"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Typed")));
    EXPECT_TRUE(texts.contains(QStringLiteral("10.000")));  // 20 of zinc oxide for 100, 10 for 50
    EXPECT_EQ(view->formula().makeQuantity(), 0);           // the view's formula is not scaled
    cmd("cmdCancel");

    // Exported twice: Worksheet.xls in the program folder, replaced.
    host.dialogs.quantityAnswers = {{30, false}, {40, false}};
    cmd("mnuWorksheetx");
    cmd("mnuWorksheetx");
    EXPECT_EQ(host.presenter->exported,
              (QStringList{home.file(QStringLiteral("Worksheet.xls")), home.file(QStringLiteral("Worksheet.xls"))}));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Worksheet.xls"))));
    EXPECT_EQ(host.presenter->previews.size(), 1u);

    // A formula written for no quantity cannot be scaled: said, not asked.
    cmd("cmdNew");
    host.dialogs.quantityPresets.clear();
    cmd("mnuWorksheet");
    EXPECT_TRUE(host.dialogs.quantityPresets.empty());
    EXPECT_TRUE(prompter.texts().last().startsWith(QStringLiteral("The formula's quantity is 0")));
    cmd("cmdCancel");
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// The formula's quantity and an ingredient's quantity are read as the user's
// locale writes numbers; a quantity that is no whole number from 1 to 32767
// names that range instead of asking for a quantity.
TEST_F(FormulasView, QuantitiesAreReadAsTheLocaleWritesNumbersAndNameWhatIsWrong)
{
    const QString range = QStringLiteral("The quantity must be a whole number from 1 to 32767.");
    const QString required = QStringLiteral("Quantity is required");
    const struct {
        const char* locale;
        const char* typed;
        int stored;  // frm_Quantity afterwards
        const QString* told;
    } cases[] = {
        {"en_US", "32768", 100, &range},   {"en_US", "12.5", 100, &range},     {"en_US", "-5", 100, &range},
        {"en_US", "abc", 100, &range},     {"en_US", "", 100, &required},      {"en_US", "0", 100, &required},
        {"en_US", "1,000", 1000, nullptr}, {"en_US", " 250 ", 250, nullptr},   {"de_DE", "12,5", 250, &range},
        {"de_DE", "1.000", 1000, nullptr}, {"de_DE", "32767", 32767, nullptr},
    };
    start();
    show("Hydro cream");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed + '"');
        DefaultLocale locale{QLocale(QLatin1String(c.locale))};
        cmd("cmdEdit");
        view->txtfrm_Quantity->setText(QString::fromUtf8(c.typed));
        prompter.shown.clear();
        cmd("cmdSave");
        EXPECT_EQ(prompter.texts(), c.told ? QStringList{*c.told} : QStringList());
        if (c.told)
            cmd("cmdCancel");
        EXPECT_TRUE(view->formLocked());
        EXPECT_EQ(stored("frm_Quantity", hydro).toInt(), c.stored);
    }

    // The quantity of a new ingredient line, typed into the input box.
    const QString notANumber =
        QStringLiteral("Quantity: \"2,5\"\nThis is not a number as numbers are written here, for example: 1,234.50");
    for (const char* localeName : {"en_US", "de_DE"}) {
        SCOPED_TRACE(localeName);
        DefaultLocale locale{QLocale(QLatin1String(localeName))};
        execSql(ctx.openDB(), QStringLiteral("DELETE FROM FormChem WHERE ChemicalID = ?"), {menthol});
        cmd("cmdEdit");
        prompter.shown.clear();
        dialogs.inputAnswers = {QStringLiteral("Ment"), QStringLiteral("2,5")};
        view->cmdAdd->click();
        const QVariant added =
            one(QStringLiteral("SELECT fch_Qty FROM FormChem WHERE FormulaID = ? AND ChemicalID = ?"),
                {hydro, menthol});
        if (QLatin1String(localeName) == QLatin1String("de_DE")) {
            EXPECT_EQ(added.toDouble(), 2.5);
            EXPECT_EQ(prompter.texts(), QStringList());
        } else {
            EXPECT_FALSE(added.isValid());  // not 25
            EXPECT_EQ(prompter.texts(), QStringList{notANumber});
        }
        cmd("cmdCancel");
    }
}

// Cancel closes a cell still being edited without writing it; a line written
// before stays, and the formula's totals, shown and stored, are its lines'.
TEST_F(FormulasView, CancelDropsTheCellBeingEditedAndShowsTheStoredLines)
{
    start();
    show("Hydro cream");
    view->resize(900, 600);
    view->show();
    activate(*view);
    view->tabFormula->setCurrentIndex(frmFormula::PageIngredients);
    cmd("cmdEdit");
    RecordGrid* grid = view->grdIngredients;
    const int qty = grid->gridModel()->column(QStringLiteral("fch_Qty"));
    auto type = [&](int row, const char* text, bool enter) {
        typeIntoCell(*grid, grid->gridModel()->index(row, qty), QLatin1String(text), enter);
    };
    auto lineQty = [&](qint64 chemical) {
        return one(QStringLiteral("SELECT fch_Qty FROM FormChem WHERE FormulaID = ? AND ChemicalID = ?"),
                   {hydro, chemical})
            .toDouble();
    };
    type(1, "12", true);  // Lanolin 10.5 -> 12, written at once
    EXPECT_EQ(lineQty(lanolin), 12.0);
    type(0, "30", false);  // Zinc oxide 20 -> 30, still being edited
    cmd("cmdCancel");
    EXPECT_TRUE(view->formLocked());
    EXPECT_EQ(lineQty(zinc), 20.0);
    EXPECT_EQ(lineQty(lanolin), 12.0);
    EXPECT_EQ(grid->gridModel()->display(0, qty), QStringLiteral("20.000"));
    EXPECT_EQ(grid->gridModel()->display(1, qty), QStringLiteral("12.000"));
    // 20 x 1.00 + 12 x 0.50 and 20 x 2.00 + 12 x 1.50.
    EXPECT_EQ(view->txtfrm_Cost->text(), QStringLiteral("$ 26.00"));
    EXPECT_EQ(view->txtfrm_AWP->text(), QStringLiteral("$ 58.00"));
    EXPECT_EQ(stored("frm_AWP", hydro).toLongLong(), 580000);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// Pre Grind and Free Spin step from what is shown for the formula shown,
// never from the formula shown before.
TEST_F(FormulasView, TheUpDownsHoldTheValuesOfTheFormulaShown)
{
    start();
    view->show();
    auto values = [&] {
        return QStringLiteral("%1/%2 %3/%4")
            .arg(view->mixEditor->lblSetPreGrind->text())
            .arg(view->mixEditor->updPreGrind->value())
            .arg(view->mixEditor->lblSetFreeSpin->text())
            .arg(view->mixEditor->updFreeSpin->value());
    };
    show("Aloe gel");
    EXPECT_EQ(values(), QStringLiteral("1/1 1/1"));
    cmd("cmdSearch", QStringLiteral("Hydro"));
    EXPECT_EQ(values(), QStringLiteral("0/0 2/2"));
    cmd("cmdEdit");
    view->tabFormula->setCurrentIndex(frmFormula::PageMixOptions);
    QTest::keyClick(view->mixEditor->updFreeSpin, Qt::Key_Up);
    QTest::keyClick(view->mixEditor->updPreGrind, Qt::Key_Up);
    EXPECT_EQ(values(), QStringLiteral("1/1 3/3"));
    cmd("cmdCancel");
    EXPECT_EQ(values(), QStringLiteral("0/0 2/2"));
    show("Aloe gel");
    EXPECT_EQ(values(), QStringLiteral("1/1 1/1"));
    cmd("cmdSearch", QStringLiteral("Nothing"));  // no program: as a new formula's
    EXPECT_EQ(values(), QStringLiteral("0/0 1/1"));
}

// A search that found nothing shows the blank formula: it can be left, or a
// new one made, but nothing is edited, copied, deleted, made or printed from
// it, also when the command comes all the same.
TEST_F(FormulasView, NothingIsMadeFromTheBlankFormula)
{
    start();
    cmd("cmdSearch", QStringLiteral("Nothing"));
    EXPECT_EQ(view->formula().FormulaID, 0);
    for (const char* tool : {"cmdFirst", "cmdNext", "cmdSearch", "txtSearch", "cmdNew"})
        EXPECT_TRUE(offered(tool)) << tool;
    for (const char* tool : {"cmdEdit", "cmdCopy", "cmdDelete", "cmdMake", "cmdPrint", "cmdExport", "mnuWorksheet",
                             "mnuWorksheetx", "cmdSave", "cmdCancel"})
        EXPECT_FALSE(offered(tool)) << tool;
    for (const char* tool : {"cmdCopy", "cmdDelete", "cmdEdit", "mnuWorksheet"})
        host.bus().raise(QLatin1String(tool), QString());
    EXPECT_EQ(count("Formula"), 3);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(view->formLocked());
    EXPECT_TRUE(host.dialogs.quantityPresets.empty());  // no worksheet asked for
    cmd("cmdFirst");
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Aloe gel"));
    EXPECT_TRUE(offered("cmdCopy"));
}
