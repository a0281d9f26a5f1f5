// The General tab: the formula handed over by the program, the formula type
// and jar size combos, the speed cap and clearing the panel.
#include "control_fixture.h"

#include <QAbstractItemView>
#include <QTest>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

// The user picks an item from the combo's list.  False when the list does
// not open.
bool pick(QComboBox* combo, int index)
{
    // The popup of a locked combo does not open, so an invisible view after showPopup means the
    // user could not pick and nothing is selected; the test with a handed-over formula relies on
    // this false.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!view->isVisible())
        return false;
    // Highlighting the row and pressing Return commits it the way a user would, so the combo's own
    // activation handling runs instead of a direct setCurrentIndex on the combo.
    view->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    return true;
}

}  // namespace

// The jar size is derived from the quantity to make, and the holder, the combo's item data and the
// quantity label must all agree after each load.
TEST_F(ControlFixture, TheJarSizeFollowsTheQuantityToMake)
{
    init();
    const struct {
        int make;
        int jar;
    } cases[] = {{0, 1}, {15, 1}, {16, 2}, {20, 2}, {21, 3}, {1000, 9}, {1001, 4}, {-5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.make);
        panel.setFormulabyXML(formulaXml(3, 4, c.make));
        EXPECT_EQ(panel.state().g_Formula->frm_JarSize, c.jar);
        EXPECT_EQ(panel.cboJarSize->currentData().toInt(), c.jar);
        EXPECT_EQ(panel.lblMakeQTY->text(), QString::number(c.make));
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ControlFixture, AHandedOverFormulaIsShownAndItsTypeLocked)
{
    init();
    ASSERT_TRUE(powerOn());
    // A key beyond 16 bits is kept whole.
    panel.setFormulabyXML(formulaXml(9, 3, 40, kTwoSteps, QStringLiteral("70000")));
    const std::shared_ptr<clsFormula> f = panel.state().g_Formula;
    EXPECT_EQ(f->FormulaID, 70000);
    EXPECT_EQ(f->frm_Name, QStringLiteral("Cold cream"));
    EXPECT_EQ(f->frm_Quantity, 100);
    EXPECT_EQ(panel.lblFormName->text(), QStringLiteral("Cold cream"));
    EXPECT_EQ(panel.lblOrigQTY->text(), QStringLiteral("100"));
    // Type 9 is shown and locked: a pick fails and Key_Up leaves the index at 9.
    EXPECT_EQ(panel.cboFormType->currentIndex(), 9);
    EXPECT_TRUE(panel.cboFormType->isLocked());
    EXPECT_FALSE(pick(panel.cboFormType, 3));
    QTest::keyClick(panel.cboFormType, Qt::Key_Up);
    EXPECT_EQ(panel.cboFormType->currentIndex(), 9);
    EXPECT_TRUE(customTabEnabled());
    // kTwoSteps supplies the custom steps, so type 9 opens the Custom Mix tab with two rows.
    EXPECT_EQ(panel.custom->lstCustom->topLevelItemCount(), 2);
    EXPECT_EQ(panel.custom->lblSetFreeSpin->text(), QStringLiteral("2"));
    EXPECT_TRUE(panel.cmdOK->isEnabled());
    EXPECT_TRUE(panel.cmdClear->isEnabled());
    EXPECT_TRUE(panel.lblInstructions->text().startsWith(QStringLiteral("Press OK to")));
    // The jar size stays the user's to change.
    ASSERT_TRUE(pick(panel.cboJarSize, 8));
    EXPECT_EQ(f->frm_JarSize, 9);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char(' ')).toStdString();
}

// Type 0 is refused by a prompt with no icon; the combo falls back to no selection and its
// placeholder, while the holder still keeps 0.
TEST_F(ControlFixture, ACombinationMixIsRefused)
{
    init();
    ASSERT_TRUE(powerOn());
    panel.setFormulabyXML(formulaXml(0, 3, 30));
    ASSERT_EQ(world.prompter.shown.size(), 1u);
    EXPECT_EQ(world.prompter.shown[0].text, QStringLiteral("Combination Mix is unsupported at this time"));
    EXPECT_EQ(world.prompter.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(panel.cboFormType->currentIndex(), -1);
    EXPECT_EQ(panel.cboFormType->placeholderText(), QStringLiteral("Select Type"));
    EXPECT_TRUE(panel.cboFormType->isLocked());
    EXPECT_EQ(panel.state().g_Formula->frm_FormType, 0);
    EXPECT_FALSE(panel.cmdOK->isEnabled());

    // Picked by the user, the same.
    panel.cmdClear_Click();
    world.prompter.shown.clear();
    ASSERT_TRUE(pick(panel.cboJarSize, 2));
    ASSERT_TRUE(pick(panel.cboFormType, 0));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Combination Mix is unsupported at this time")});
    EXPECT_EQ(panel.cboFormType->currentIndex(), -1);
    EXPECT_FALSE(panel.cmdOK->isEnabled());
}

// Picks reach the holder even with the panel off, but OK, Clear and the Custom Mix tab wait for
// power; type 9 opens that tab and type 4 closes it again.
TEST_F(ControlFixture, PicksEnableOKOnlyWhileThePanelIsOn)
{
    init();
    ASSERT_TRUE(pick(panel.cboFormType, 3));
    ASSERT_TRUE(pick(panel.cboJarSize, 0));
    EXPECT_EQ(panel.state().g_Formula->frm_FormType, 3);
    EXPECT_EQ(panel.state().g_Formula->frm_JarSize, 1);
    EXPECT_FALSE(panel.cmdOK->isEnabled());
    EXPECT_FALSE(panel.cmdClear->isEnabled());
    EXPECT_FALSE(customTabEnabled());

    ASSERT_TRUE(powerOn());
    ASSERT_TRUE(pick(panel.cboFormType, 9));
    EXPECT_TRUE(customTabEnabled());
    EXPECT_TRUE(panel.cmdOK->isEnabled());
    EXPECT_TRUE(panel.cmdClear->isEnabled());
    ASSERT_TRUE(pick(panel.cboFormType, 4));
    EXPECT_FALSE(customTabEnabled());
}

TEST_F(ControlFixture, BadFormulaDocumentsAreReportedAndLeaveThePanelClear)
{
    init();
    struct Case {
        const char* name;
        QString xml;
        const char* tag;
        bool loaded;  // got as far as showing the formula
        // Each expected id is the bad document's own ID where it was read before the fault (1 for
        // "no Make", 7 for the generated ones), not the 5 loaded just before; unparseable XML
        // leaves 0.
        qint64 id;    // the fields read before the fault stay in the holder
    };
    const QString mix = QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>");
    const Case cases[] = {
        {"not XML", QStringLiteral("<Formula><ID>"), "ctlVelmoran:setFormulabyXML", false, 0},
        {"no Make",
         QStringLiteral("<Formula><ID>1</ID><Name>A</Name><QTY>1</QTY><Type>3</Type><Size>3</Size>%1"
                        "</Formula>")
             .arg(mix),
         "ctlVelmoran:setFormulabyXML", false, 1},
        {"QTY not a number", formulaXml(3, 3, 30).replace(QStringLiteral("<QTY>100"), QStringLiteral("<QTY>abc")),
         "ctlVelmoran:setFormulabyXML", false, 7},
        {"Type beyond 16 bits", formulaXml(40000, 3, 30), "ctlVelmoran:setFormulabyXML", false, 7},
        {"no CustomMix", formulaXml(3, 3, 30).replace(mix, QString()), "ctlVelmoran:setFormulabyXML", false, 7},
        {"type 12", formulaXml(12, 3, 30), "ctlVelmoran:refreshFormula", true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good formula with key 5 is loaded first, so each case starts from a shown, locked
        // formula and a changed ID proves the bad load wrote to the holder.
        panel.setFormulabyXML(formulaXml(3, 3, 30, {}, QStringLiteral("5")));
        // Counting reports beforehand isolates this load's tags; each bad document must raise
        // exactly one.
        const int before = static_cast<int>(panel.errorReporter().reports().size());
        panel.setFormulabyXML(c.xml);
        const QStringList tags = reports().mid(before);
        EXPECT_EQ(tags, QStringList{QString::fromLatin1(c.tag)});
        EXPECT_EQ(panel.cboFormType->currentIndex(), -1);
        // Only type 12 gets as far as locking the type combo, and it is reported by
        // refreshFormula; even then the name label and the selection end up cleared.
        EXPECT_EQ(panel.cboFormType->isLocked(), c.loaded);
        EXPECT_EQ(panel.lblFormName->text(), QString());
        EXPECT_EQ(panel.state().g_Formula->FormulaID, c.id);
    }
}

TEST_F(ControlFixture, TheJarSizeCapsTheMixSpeed)
{
    for (const short overspeed : {0, 1}) {
        SCOPED_TRACE(overspeed);
        // A separate world and panel per pass give each overspeed value its own Init_Control.
        ControlSim otherWorld;
        ctlVelmoran other;
        otherWorld.install(other);
        other.Init_Control(1, 0, overspeed, QString(), true);
        // Speed caps for jars 1 to 9; with overspeed on, every jar keeps 250.
        const int caps[] = {208, 208, 208, 191, 191, 191, 175, 175, 166};
        for (int jar = 1; jar <= 9; ++jar) {
            // Before the jar changes, the speed is as high as it goes.
            other.custom->updCustSpeed->setMaximum(250);
            other.custom->updCustSpeed->setValue(250);
            ASSERT_TRUE(pick(other.cboJarSize, jar - 1));
            const int cap = overspeed ? 250 : caps[jar - 1];
            EXPECT_EQ(other.custom->updCustSpeed->maximum(), cap) << jar;
            // The label shows the cap times 12, e.g. jar 4 caps at 191 and shows 2292.
            EXPECT_EQ(other.custom->lblCustSpeed->text(), QString::number(cap * 12)) << jar;
        }
    }
}

TEST_F(ControlFixture, ClearFormulaEmptiesThePanel)
{
    init();
    ASSERT_TRUE(powerOn());
    panel.setFormulabyXML(formulaXml(9, 3, 30, kTwoSteps));
    panel.custom->updFreeSpin->setValue(7);
    panel.custom->updPreGrind->setValue(4);
    QTest::mouseClick(panel.cmdClear, Qt::LeftButton);

    // Clearing resets both holder fields to 0 and both combos to no selection, and unlocks the
    // type combo.
    EXPECT_EQ(panel.state().g_Formula->frm_FormType, 0);
    EXPECT_EQ(panel.state().g_Formula->frm_JarSize, 0);
    EXPECT_EQ(panel.cboFormType->currentIndex(), -1);
    EXPECT_EQ(panel.cboJarSize->currentIndex(), -1);
    EXPECT_EQ(panel.cboJarSize->placeholderText(), QStringLiteral("Select Jar Size"));
    EXPECT_FALSE(panel.cboFormType->isLocked());
    EXPECT_EQ(panel.lblFormName->text(), QString());
    EXPECT_EQ(panel.custom->lstCustom->topLevelItemCount(), 0);
    EXPECT_FALSE(panel.cmdOK->isEnabled());
    EXPECT_FALSE(panel.cmdClear->isEnabled());
    // The start-up row runs after the clear: the Custom Mix tab is open.
    EXPECT_TRUE(customTabEnabled());
    EXPECT_EQ(panel.tabFormula->currentIndex(), 0);
    EXPECT_TRUE(panel.lblInstructions->text().startsWith(QStringLiteral("Please make selections")));
    // The labels show the defaults; the up-downs keep their values; the
    // labels are what a program takes.
    EXPECT_EQ(panel.custom->lblSetFreeSpin->text(), QStringLiteral("1"));
    EXPECT_EQ(panel.custom->lblSetPreGrind->text(), QStringLiteral("0"));
    EXPECT_EQ(panel.custom->updFreeSpin->value(), 7);
    // The generated CustomMix carries the label values 1 and 0, though updFreeSpin still reads 7
    // and updPreGrind 4.
    const XmlDoc mix = panel.custom->makeCustomXML();
    EXPECT_STREQ(mix->child("CustomMix").attribute("FreeSpin").value(), "1");
    EXPECT_STREQ(mix->child("CustomMix").attribute("PreGrind").value(), "0");
}
