// The command router: every tool reaches ActiveBar_ToolClick, which switches
// views where the tool says so and then passes the command on to the
// listening windows.
#include "shell_fixture.h"

#include <QLineEdit>

using namespace vlm;
using namespace vlm::test;

namespace {

// Each route is one tool press: the band and tool to press, the view expected afterwards, the view
// expected to journal the command, and the window caption, where a null caption means the caption
// is not checked.
struct Route {
    const char* band;
    const char* tool;
    int view;             // current view afterwards
    const char* listens;  // the view that received the command
    const char* caption;
};

// Order matters: rows without a caption expect the Formulas view, which the mnuFormulas row before
// them has just selected, or which the loop restores after each of them.
const Route kRoutes[] = {
    {"FormBar", "cmdCurrent", app::ViewCurrent, "Current", "Velmoran Control Panel: Current Formula"},
    {"mnuForms", "mnuCurrentFormula", app::ViewCurrent, "Current", "Velmoran Control Panel: Current Formula"},
    {"FormBar", "cmdChemicals", app::ViewChemicals, "Chemicals",
     "Velmoran Control Panel: Chemicals  :  record of Chemicals"},
    {"mnuForms", "mnuChemicals", app::ViewChemicals, "Chemicals",
     "Velmoran Control Panel: Chemicals  :  record of Chemicals"},
    {"FormBar", "cmdLogs", app::ViewLogs, "Logs", "Velmoran Control Panel: Logs  :  record of Logs"},
    {"mnuForms", "mnuLogs", app::ViewLogs, "Logs", "Velmoran Control Panel: Logs  :  record of Logs"},
    {"FormBar", "cmdPatients", app::ViewPatients, "Patients",
     "Velmoran Control Panel: Patients  :  record of Patients"},
    {"mnuForms", "mnuPatients", app::ViewPatients, "Patients",
     "Velmoran Control Panel: Patients  :  record of Patients"},
    {"mnuForms", "mnuFormulas", app::ViewFormulas, "Formulas",
     "Velmoran Control Panel: Formulas  :  record of Formulas"},
    // Commands that switch nothing go to the view that listens.
    {"MainBar", "cmdNext", app::ViewFormulas, "Formulas", nullptr},
    {"MainBar", "cmdMake", app::ViewFormulas, "Formulas", nullptr},
    {"mnuPrint", "mnuWorksheet", app::ViewFormulas, "Formulas", nullptr},
    {"mnuExport", "mnuJarReportx", app::ViewFormulas, "Formulas", nullptr},
    {"mnuHelp", "mnuUpdate", app::ViewFormulas, "Formulas", nullptr},
};

struct Router : ShellFixture {
    app::frmMain& start()
    {
        // With patients shown, all five views exist. With 0, the Patients slot of views stays
        // null, as the last test checks.
        prepare([](app::clsOptions& o) { o.setShowPatients(1); });
        return started();
    }
};

}  // namespace

TEST_F(Router, SwitchesViewsAndRaisesBtnClickForTheListeners)
{
    app::frmMain& w = start();
    for (const Route& r : kRoutes) {
        SCOPED_TRACE(r.tool);
        // Cleared per route, so each press must leave exactly one "view:tool|text" entry. The text
        // after the bar is empty for these tools.
        journal.clear();
        // Every view's window is disabled: the refresh enables the listener's.
        for (FakeView* v : views)
            v->setEnabled(false);
        pressTool(w, QString::fromLatin1(r.band), QString::fromLatin1(r.tool));

        EXPECT_EQ(w.currentView(), r.view);
        const QString listener = QString::fromLatin1(r.listens);
        EXPECT_EQ(journal, QStringList({listener + QLatin1Char(':') + QLatin1String(r.tool) + QLatin1Char('|')}));
        // Exactly one view, the current one, is the listener and enabled. Index n follows the
        // order of the buttons and bands arrays below.
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(views[n]->Listener(), n == r.view) << n;
            EXPECT_EQ(views[n]->isEnabled(), n == r.view) << n;
        }
        const char* const buttons[] = {"cmdCurrent", "cmdFormulas", "cmdChemicals", "cmdPatients", "cmdLogs"};
        // Only the current view's FormBar button stays pressed and only its band is shown, so
        // switching also clears the previous view's button and band.
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(w.ActiveBar().tool(QStringLiteral("FormBar"), QString::fromLatin1(buttons[n])).pressed(),
                      n == r.view);
        }
        const char* const bands[] = {"CurrentFormula", "Formulas", "Chemicals", "Patients", "Logs"};
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(w.ActiveBar().band(QString::fromLatin1(bands[n])).shown(), n == r.view) << bands[n];
        }
        if (r.caption) {
            EXPECT_EQ(w.windowTitle(), QString::fromUtf8(r.caption));
        }
        // The Formulas view is restored before the next row, whose journal clearing drops this
        // extra entry.
        if (r.view == app::ViewFormulas && !r.caption)
            pressTool(w, QStringLiteral("FormBar"), QStringLiteral("cmdFormulas"));  // back to the start
    }
    EXPECT_TRUE(err.reports().empty());
    // The device window receives each command, and no recorded call shows it acting on any of
    // them.
    EXPECT_TRUE(recordedCalls().isEmpty());  // the device window listens but does nothing
}

TEST_F(Router, ReselectingAViewDeliversOnce)
{
    app::frmMain& w = start();
    pressTool(w, QStringLiteral("FormBar"), QStringLiteral("cmdFormulas"));
    // Selecting the view that is already current delivers the command once, not once for the
    // switch and again for the command.
    EXPECT_EQ(journal, QStringList({"Formulas:cmdFormulas|"}));
    EXPECT_TRUE(views[app::ViewFormulas]->Listener());
}

TEST_F(Router, TheSearchToolsCarryTheTextOfTheSearchBox)
{
    app::frmMain& w = start();
    app::Tool& box = w.ActiveBar().tool(QStringLiteral("txtSearch"));
    // The apostrophe checks that the text passes through routing unchanged.
    box.lineEdit()->setText(QStringLiteral("O'Neil"));
    pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdSearch"));
    EXPECT_EQ(box.text(), QStringLiteral("O'Neil"));  // the button keeps the text

    // Enter in the box searches and empties it; another key does nothing.
    int other = 65;
    // A key other than Enter adds nothing to the journal.
    w.ActiveBar_ToolKeyPress(box, other);
    emit box.lineEdit()->returnPressed();
    EXPECT_EQ(box.text(), QString());
    emit box.lineEdit()->returnPressed();  // an empty box searches with ""
    pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdSearch"));
    // cmdSearch sends the box text and leaves the box alone, while Enter sends txtSearch with the
    // text and then empties the box. Both search with an empty box send an empty text.
    EXPECT_EQ(journal, QStringList({"Formulas:cmdSearch|O'Neil", "Formulas:txtSearch|O'Neil", "Formulas:txtSearch|",
                                    "Formulas:cmdSearch|"}));
}

TEST_F(Router, MakeSwitchesToTheCurrentFormulaViewWhichAlsoReceivesTheMake)
{
    app::frmMain& w = start();
    // Switching views from inside the Make handler: the journal shows the switch delivered to
    // Current, and then the same Make delivered again to the new listener.
    views[app::ViewFormulas]->onCommand = [&](const QString& key) {
        if (key == QLatin1String("cmdMake"))
            pressTool(w, QStringLiteral("FormBar"), QStringLiteral("cmdCurrent"));
    };
    pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdMake"));
    EXPECT_EQ(journal, QStringList({"Formulas:cmdMake|", "Current:cmdCurrent|", "Current:cmdMake|"}));
    EXPECT_EQ(w.currentView(), int(app::ViewCurrent));
}

TEST_F(Router, ExitWithCancelKeepsRoutingAndAnAcceptedExitEndsIt)
{
    app::frmMain& w = start();
    // Answer 2 cancels: Formulas is asked to close, the exit is still routed to it, and the
    // program does not end.
    views[app::ViewFormulas]->closeAnswer = 2;
    pressTool(w, QStringLiteral("mnuFile"), QStringLiteral("mnuExit"));
    EXPECT_EQ(journal, QStringList({"Formulas:closeForm", "Formulas:mnuExit|"}));
    EXPECT_EQ(ended, 0);

    journal.clear();
    // Answer 7 accepts: every existing view is asked to close, in the order Formulas, Chemicals,
    // Logs, Patients. The program ends, Kill_Control is called, and no mnuExit entry is
    // journalled.
    views[app::ViewFormulas]->closeAnswer = 7;
    pressTool(w, QStringLiteral("mnuFile"), QStringLiteral("mnuExit"));
    EXPECT_EQ(ended, 1);
    // Nothing is routed once the program has ended.
    pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdNext"));
    EXPECT_EQ(journal,
              QStringList({"Formulas:closeForm", "Chemicals:closeForm", "Logs:closeForm", "Patients:closeForm"}));
    EXPECT_EQ(recordedCalls(), QStringList({"Kill_Control"}));
}

TEST_F(Router, ClosingFromInsideAHandlerEndsWithoutRoutingFurther)
{
    app::frmMain& w = start();
    views[app::ViewFormulas]->onCommand = [&](const QString& key) {
        if (key == QLatin1String("cmdSave"))
            w.close();
    };
    pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdSave"));
    EXPECT_EQ(ended, 1);
    journal.clear();
    pressTool(w, QStringLiteral("FormBar"), QStringLiteral("cmdLogs"));
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_EQ(w.currentView(), int(app::ViewFormulas));
}

TEST_F(Router, WithoutThePatientsViewEverySwitchRunsWithoutIt)
{
    prepare([](app::clsOptions& o) { o.setShowPatients(0); });
    app::frmMain& w = started();
    // The Patients switch is not offered; the router copes with it all the same.
    EXPECT_FALSE(w.ActiveBar().tool(QStringLiteral("FormBar"), QStringLiteral("cmdPatients")).enabled());
    w.clickTool(QStringLiteral("FormBar"), QStringLiteral("cmdPatients"));
    for (const char* tool : {"cmdLogs", "cmdCurrent", "cmdFormulas"})
        pressTool(w, QStringLiteral("FormBar"), QString::fromLatin1(tool));
    w.Form_Activate();
    EXPECT_TRUE(err.reports().empty());
    EXPECT_EQ(views[app::ViewPatients], nullptr);
    EXPECT_FALSE(w.ActiveBar().band(QStringLiteral("Patients")).shown());
}
