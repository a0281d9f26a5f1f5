// The Formulas view in the main window with the program's real views, for
// what the main window adds: the start-up without a database, the hand-over
// to the Current Formula view and its mixer panel (the recording stand-in),
// and the pictures.  The view's own behaviour is tested on the test host
// (test_frm_formula.cpp).
#include "formulas_view_fixture.h"
#include "frm_curr_formula.h"
#include "frm_formula.h"
#include "shell_fixture.h"
#include "toolbar_states.h"
#include "view_controls.h"
#include "view_factory.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabWidget>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

struct FormulasInMainWindow : ShellFixture, FormulaRows {
    // Starts the program with the real views; the Formulas view is shown.
    void start()
    {
        prepare(
            [](clsOptions& o) {
                o.setShowPatients(0);
                o.setDefCurrency(QStringLiteral("$"));
            },
            [&](AppContext& boot) { seed(boot.openDB()); });
        viewFactory = [this](ViewNumber n, frmMain& m) { return makeRecordView(ctx, n, m); };
        started();
        view = dynamic_cast<frmFormula*>(main->view(ViewFormulas));
        ASSERT_NE(view, nullptr);
    }

    void cmd(const char* name) { pressTool(*main, QStringLiteral("MainBar"), QLatin1String(name)); }
    void menu(const char* band, const char* name) { pressTool(*main, QLatin1String(band), QLatin1String(name)); }
    bool offered(const char* name) { return main->ActiveBar().tool(QLatin1String(name)).enabled(); }
    // Shows the formula of that name (the key set is in name order).
    void show(const char* name)
    {
        cmd("cmdFirst");
        for (int i = 0; i < 5 && view->formula().frm_Name != QLatin1String(name); ++i)
            cmd("cmdNext");
        ASSERT_EQ(view->formula().frm_Name, QLatin1String(name));
    }
    void picture(int page, const char* file)
    {
        view->tabFormula->setCurrentIndex(page);
        main->resize(1100, 640);
        main->show();
        QApplication::processEvents();
        main->grab().save(QStringLiteral(SCREENSHOT_DIR "/") + QLatin1String(file));
    }

    frmFormula* view = nullptr;
};

}  // namespace

// The three pages of the Formulas view in the main window, browsing and
// editing "Hydro cream".
TEST_F(FormulasInMainWindow, PictureTheThreePages)
{
    start();
    ASSERT_EQ(main->currentView(), int(ViewFormulas));
    show("Hydro cream");
    picture(frmFormula::PageGeneral, "formulas-general.png");
    picture(frmFormula::PageIngredients, "formulas-ingredients.png");
    cmd("cmdEdit");
    picture(frmFormula::PageMixOptions, "formulas-mix-options.png");
    cmd("cmdCancel");
}

// Without its database file the program tells so at start-up (reading the
// version, updating, loading the views) and starts nothing it cannot finish:
// New, which cannot add its record, leaves the view as it was, and the
// program ends without a question.
TEST_F(FormulasInMainWindow, WithoutADatabaseNothingHalfStarts)
{
    const QString gone = home.file(QStringLiteral("gone.db"));
    prepare([&](clsOptions& o) {
        o.setShowPatients(1);
        o.setDBLocation(gone);
    });
    viewFactory = [this](ViewNumber n, frmMain& m) { return makeRecordView(ctx, n, m); };
    started();
    view = dynamic_cast<frmFormula*>(main->view(ViewFormulas));
    ASSERT_NE(view, nullptr);
    // Told once in all of start-up, with the file it looked for.
    const QString notFound = QStringLiteral("Database file not found. Please set in options\n") + gone;
    EXPECT_EQ(prompter.texts(), QStringList({notFound}));

    prompter.shown.clear();
    cmd("cmdNew");
    EXPECT_TRUE(view->formLocked());
    EXPECT_FALSE(view->isNewRecord());
    EXPECT_FALSE(main->windowTitle().endsWith(QStringLiteral("  (Edit)")));
    for (const GovernedTool& t : governedTools())
        EXPECT_EQ(main->ActiveBar().tool(QLatin1String(t.band), QLatin1String(t.tool)).enabled(),
                  QLatin1String(t.tool) == QLatin1String("cmdNew"))
            << t.tool;
    EXPECT_EQ(prompter.texts(), QStringList{notFound});

    prompter.shown.clear();
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(FormulasInMainWindow, MakeHandsTheFormulaToTheCurrentFormulaViewWhichAsksTheQuantity)
{
    start();
    show("Hydro cream");
    makeDialogs.quantityAnswers = {{50, false}};
    cmd("cmdMake");
    EXPECT_EQ(main->currentView(), int(ViewCurrent));
    ASSERT_EQ(makeDialogs.quantityPresets.size(), 1u);
    EXPECT_EQ(makeDialogs.quantityPresets[0].MakeQty, 100);
    EXPECT_FALSE(makeDialogs.quantityPresets[0].printWorksheet);
    const QString sent = recordedCalls().filter(QStringLiteral("setFormulabyXML")).join(QString());
    EXPECT_TRUE(sent.contains(QStringLiteral("<ID>%1</ID>").arg(hydro))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("<Make>50</Make>"))) << sent.toStdString();
    EXPECT_EQ(dynamic_cast<frmCurrFormula&>(*main->view(ViewCurrent)).txtfrm_Name->text(),
              QStringLiteral("Hydro cream"));
    // The Current Formula view's own toolbar table is in force.
    EXPECT_FALSE(offered("cmdMake"));
    EXPECT_FALSE(offered("cmdCopy"));
    // Back in the Formulas view, the same formula, locked.
    menu("FormBar", "cmdFormulas");
    EXPECT_EQ(view->txtfrm_Name->text(), QStringLiteral("Hydro cream"));
    EXPECT_TRUE(offered("cmdMake"));
}
