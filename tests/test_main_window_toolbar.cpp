// The main window's toolbar under the views' toolbar tables: a table sets
// the tools it governs and no other, and the tests' own guard that a test
// presses only a tool the main window offers.
#include "shell_fixture.h"
#include "tool_bands.h"
#include "toolbar_states.h"

#include <QLineEdit>

#include <gtest/gtest-spi.h>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

TEST_F(ShellFixture, TheTableSetsTheSharedToolsAndNothingElse)
{
    prepare();
    frmMain& w = started();
    ToolBands& bands = w.ActiveBar();
    bands.tool(QStringLiteral("MainBar"), QStringLiteral("cmdOptions")).setEnabled(false);
    applyToolTable(bands, ViewKind::Formulas, false, false);  // editing a formula
    EXPECT_FALSE(bands.tool(QStringLiteral("MainBar"), QStringLiteral("cmdPrint")).enabled());
    // The same report stays reachable through File, Print.
    EXPECT_TRUE(bands.tool(QStringLiteral("mnuPrint"), QStringLiteral("mnuWorksheet")).enabled());
    EXPECT_TRUE(bands.tool(QStringLiteral("mnuFile"), QStringLiteral("mnuPrint")).enabled());
    EXPECT_FALSE(bands.tool(QStringLiteral("MainBar"), QStringLiteral("cmdOptions")).enabled());
    EXPECT_FALSE(bands.tool(QStringLiteral("txtSearch")).lineEdit()->isEnabled());
}

// A test presses a tool as the user does, so a test that presses a tool the
// user is not offered fails there, and the command is not routed: in the
// main window (the views' test host has its own guard, tested with the
// views).  An offered tool passes.
TEST_F(ShellFixture, ATestThatPressesAToolTheUserIsNotOfferedFails)
{
    prepare();
    frmMain& w = started();
    w.ActiveBar().setToolEnabled(QStringLiteral("MainBar"), QStringLiteral("cmdSave"), false);
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdSave"));
        pressTool(w, QStringLiteral("MainBar"), QStringLiteral("cmdNext"));
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    const std::string said = failures.GetTestPartResult(0).message();
    EXPECT_NE(said.find("MainBar/cmdSave is not available"), std::string::npos) << said;
    EXPECT_EQ(journal, QStringList({"Formulas:cmdNext|"}));
}
