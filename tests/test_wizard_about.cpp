// The first-run language wizard and the About box, driven by their controls.
#include "frm_about.h"
#include "frm_wizard.h"
#include "modal.h"
#include "record_fixture.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace vlm;
using namespace vlm::test;

TEST(Wizard, AClickChoosesTheLanguageAndClosingChoosesEnglish)
{
    // Each caption maps to the index Language() must report once that radio button is clicked.
    const struct {
        const char* caption;
        int language;
    } cases[] = {{"Deutsch", 2}, {"Polish", 7}, {"English", 0}, {"Ruski", 4}};
    for (const auto& c : cases) {
        app::frmWizard wizard;
        QRadioButton* button = nullptr;
        // The button is found by its caption; if two buttons shared one, the last would be used.
        for (QRadioButton* b : wizard.findChildren<QRadioButton*>()) {
            if (b->text() == QLatin1String(c.caption))
                button = b;
        }
        ASSERT_NE(button, nullptr) << c.caption;
        // The click lands near the button's left edge at half its height; nothing else ends
        // exec(), so the click alone must choose and close the wizard.
        auto driver = onModal<app::frmWizard>(
            [&](app::frmWizard&) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2)); });
        wizard.exec();
        EXPECT_EQ(wizard.Language(), c.language) << c.caption;
    }
    // Closing the wizard without a choice leaves Language() at 0, the same index as English.
    app::frmWizard closed;
    auto driver = onModal<app::frmWizard>([](app::frmWizard& w) { w.close(); });
    closed.exec();
    EXPECT_EQ(closed.Language(), 0);
}

TEST(Wizard, ButtonsStandInTwoAlphabeticalColumns)
{
    app::frmWizard wizard;
    // Indices into optLanguage in alphabetical order of caption: even positions form the left
    // column, odd positions the right.
    const int order[] = {2, 0, 1, 3, 6, 7, 5, 4};  // Deutsch, English; Espanol, Francais; ...
    for (int pos = 0; pos < 8; ++pos) {
        const QRect r = wizard.optLanguage[size_t(order[pos])]->geometry();
        // order[pos % 2] heads the column that pos belongs to; for pos 5 that is order[1], index
        // 0, whose left edge index 5 must share.
        const QRect first = wizard.optLanguage[size_t(order[pos % 2])]->geometry();
        EXPECT_EQ(r.left(), first.left()) << pos;
        if (pos >= 2) {
            const QRect above = wizard.optLanguage[size_t(order[pos - 2])]->geometry();
            // Each button sits below the one two positions earlier, which is the one above it in
            // the same column.
            EXPECT_GT(r.top(), above.top()) << pos;
        }
    }
    // English (index 0) stands in the right column, to the right of Deutsch (index 2).
    EXPECT_GT(wizard.optLanguage[0]->geometry().left(), wizard.optLanguage[2]->geometry().left());
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Velmoran Language"));
}

namespace {
struct About : RecordFixture {};
}  // namespace

TEST_F(About, ShowsTheProgramAndDatabaseVersionsAndClosesOnAClick)
{
    // A known database version, so the DB label can be checked against 5.
    run(QStringLiteral("UPDATE Options SET opt_Version = 5"));
    app::frmAbout about(ctx);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Velmoran"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version: 1.0.0"));
    EXPECT_EQ(about.lblDBVersion->text(), QStringLiteral("DB Version: 5"));
    about.show();
    // A click anywhere on the box hides it and accepts the dialog.
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// Escape closes the box as a click does, when the box is shown as the
// router shows it (modal).
TEST_F(About, EscapeClosesTheBox)
{
    app::frmAbout about(ctx);
    auto driver = onModal<app::frmAbout>([](app::frmAbout& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    about.exec();
    EXPECT_TRUE(driver->fired());
    EXPECT_FALSE(about.isVisible());
}

TEST_F(About, AFailedVersionQueryKeepsTheDesignTexts)
{
    // Dropping Options makes the version query fail: both labels keep their design texts, and
    // exactly one error is logged under the frmAbout:Form_Load tag.
    run(QStringLiteral("DROP TABLE Options"));
    app::frmAbout about(ctx);
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version:"));
    EXPECT_EQ(about.lblDBVersion->text(), QStringLiteral("DB Version:"));
    EXPECT_EQ(err.tags(), QStringList({"frmAbout:Form_Load"}));
}
