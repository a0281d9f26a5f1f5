// The emulated display: every page on two real labels.
#include "cls_display.h"
#include "cls_language.h"
#include "error_reporter.h"
#include "fakes.h"
#include "twips.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vlm;
using namespace vlm::ctl;

namespace {

// Builds a Results document with the given revolutions, preparation number and hardware version.
// The lifting cycles and the Results value are fixed, and EXPECT_TRUE flags any text that fails to
// parse.
XmlDoc results(const char* revolutions, const char* preparation, const char* version)
{
    auto doc = std::make_shared<pugi::xml_document>();
    const std::string xml = std::string("<Results Value=\"03040001A\" Desc=\"d\">") + "<TotalMixingRevolutions Value=\""
                            + revolutions + "\"/><LiftingCycles Value=\"261\"/>" + "<PreparationNumber Value=\""
                            + preparation + "\"/><HardwareVersion Value=\"" + version + "\"/>" + "</Results>";
    EXPECT_TRUE(doc->load_string(xml.c_str()));
    return doc;
}

// Places both labels on panel in twips: the upper one 10 twips from the top and the lower one at
// 1165, each 1140 high and 5580 wide. panel owns the labels and deletes them.
struct DisplayFixture : ::testing::Test {
    DisplayFixture()
    {
        upper = new QLabel(&panel);
        lower = new QLabel(&panel);
        upper->setGeometry(0, px(10), px(5580), px(1140));
        lower->setGeometry(0, px(1165), px(5580), px(1140));
        display.setInstructions(upper);
        display.setStatus(lower);
    }

    // Converts with twipsToPixels' default direction and widget.
    static int px(int twips) { return twipsToPixels(twips); }

    ErrorReporter err;
    ControlState state;
    QWidget panel;
    QLabel* upper = nullptr;
    QLabel* lower = nullptr;
    // Declared after state, which it is built from, and destroyed before panel and its labels.
    clsDisplay display{state};
};

const QString kHeader = QStringLiteral("Quilo-Velmoran\n====2000====");
// Expected text as written, padding included: turns are zero-padded to six digits, formtype to
// five, and lifting cycles stay at the fixed 261.
const QString kResultsPage =
    QStringLiteral("Mixing Datas:\nturns             :001234\ncycles           :261\nformtype       :00261\n"
                   "version         :1.23A\nidentnr.         :03040001A");

}  // namespace

TEST_F(DisplayFixture, TwipsFollowTheLogicalResolution)
{
    // 1440 twips is one inch, so the result equals the label's logical DPI in each direction.
    EXPECT_EQ(twipsToPixels(1440, Qt::Vertical, upper), upper->logicalDpiY());
    EXPECT_EQ(twipsToPixels(1440, Qt::Horizontal, upper), upper->logicalDpiX());
    EXPECT_EQ(twipsToPixels(0), 0);
}

// Every page, painted over the results page (the page that changes the
// layout most): the prompts bring the layout back, the others only write.
TEST_F(DisplayFixture, EveryPageOverTheResultsPage)
{
    enum class Align { Centre, Left };
    struct Case {
        const char* name;
        std::function<void(clsDisplay&)> paint;
        QString upperText;
        QString lowerText;
        Align align;
        bool lowerShown;
        int upperHeight;
        int upperTop;  // twips
    };
    // Every case starts with the upper label moved here, so the expected top shows which pages put
    // it back at 10.
    const int moved = 500;  // the upper label's top before each page
    // The four prompts show kHeader in a visible lower label and keep the upper label 1140 twips
    // high. The running, break, ready and results pages hide the lower label and stretch the upper
    // one to 2300 twips.
    const Case cases[] = {
        {"select prompt", [](clsDisplay& d) { d.showSelectPrompt(); },
         "Please make selections\nbelow or to the left\nand press OK.", kHeader, Align::Centre, true, 1140, moved},
        {"press OK", [](clsDisplay& d) { d.showPressOK(); }, "Press OK to\nbegin the mix.", kHeader, Align::Centre,
         true, 1140, moved},
        {"mount jar", [](clsDisplay& d) { d.showMountJar(); }, "\nMount jar and press OK", kHeader, Align::Centre, true,
         1140, 10},
        {"calculating", [](clsDisplay& d) { d.showCalculating(); }, "Calculation of data\nplease wait", kHeader,
         Align::Centre, true, 1140, 10},
        {"main mix running", [](clsDisplay& d) { d.showMainMixRunning(); }, "\nPlease wait...",
         "\nMain mix is running.", Align::Left, false, 2300, moved},
        {"main mix break", [](clsDisplay& d) { d.showMainMixBreak(); }, "\nPress OK to resume mixing.",
         "\nBreak of Main Mix", Align::Left, false, 2300, moved},
        {"pregrind running", [](clsDisplay& d) { d.showPregrindRunning(); }, "\nPlease wait...",
         "\nPregrind is running.", Align::Left, false, 2300, moved},
        {"pregrind break", [](clsDisplay& d) { d.showPregrindBreak(); }, "Press escape to end.\nPress OK to restart.",
         "\nBreak of pregrind", Align::Left, false, 2300, moved},
        {"pregrind ready", [](clsDisplay& d) { d.showPregrindReady(); },
         "pregrind is ready\n\ngoto main mix        :OK\nrepeat pregrind      :(+)", "", Align::Left, false, 2300,
         moved},
        {"results", [](clsDisplay& d) { d.showMixingData(results("1234", "261", "1.23A")); }, kResultsPage, "",
         Align::Left, false, 2300, moved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lower->clear();
        // The results page is painted first because it leaves the layout most changed: the lower
        // label hidden and the upper one stretched.
        display.showMixingData(results("1234", "261", "1.23A"));
        // Cleared after the results page, so an empty lower text means this page wrote none.
        lower->clear();
        upper->move(0, px(moved));

        c.paint(display);

        EXPECT_EQ(upper->text(), c.upperText);
        EXPECT_EQ(lower->text(), c.lowerText);
        EXPECT_EQ(upper->alignment() & Qt::AlignHorizontal_Mask,
                  c.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
        // Shown and enabled go together: a hidden lower label is also disabled.
        EXPECT_EQ(!lower->isHidden(), c.lowerShown);
        EXPECT_EQ(lower->isEnabled(), c.lowerShown);
        EXPECT_EQ(upper->height(), px(c.upperHeight));
        EXPECT_EQ(upper->y(), px(c.upperTop));
        EXPECT_EQ(upper->width(), px(5580));
        if (c.lowerShown) {
            EXPECT_EQ(lower->y(), px(1165));
            EXPECT_EQ(lower->height(), px(1140));
        }
        EXPECT_EQ(upper->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(upper->font().pointSize(), 14);
        EXPECT_TRUE(upper->font().bold());
        // Plain text, so any markup in a translation or an XML value is shown literally.
        EXPECT_EQ(upper->textFormat(), Qt::PlainText);
    }
}

// Revolutions are padded to six digits and preparation numbers to five, and longer values are kept
// whole. An empty or non-numeric value gives all zeros, and the version is copied as given, even
// when empty.
TEST_F(DisplayFixture, ResultsPageNumbers)
{
    struct Case {
        const char* revolutions;
        const char* preparation;
        const char* version;
        const char* turnsLine;
        const char* formtypeLine;
        const char* versionLine;
    };
    const Case cases[] = {
        {"10000", "261", "1.23A", "turns             :010000", "formtype       :00261", "version         :1.23A"},
        {"1234567", "123456", "", "turns             :1234567", "formtype       :123456", "version         :"},
        {"", "x", "2.07C", "turns             :000000", "formtype       :00000", "version         :2.07C"},
    };
    for (const Case& c : cases) {
        display.showMixingData(results(c.revolutions, c.preparation, c.version));
        const QStringList lines = upper->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 6);
        EXPECT_EQ(lines[1], QLatin1String(c.turnsLine));
        EXPECT_EQ(lines[3], QLatin1String(c.formtypeLine));
        EXPECT_EQ(lines[4], QLatin1String(c.versionLine));
    }
}

TEST_F(DisplayFixture, TranslationsKeepTheirOwnSpaces)
{
    test::TempHome home;
    // The English keys include the padding, as in "turns             :", so the lookup matches the
    // padded label; the translations carry their own trailing blanks.
    test::writeAll(home.file(QStringLiteral("GermanTranslation.xml")),
                   "<Translations Language=\"German\">"
                   "<Translate English=\"Press OK to\" Translated=\"Mit OK \"/>"
                   "<Translate English=\"begin the mix.\" Translated=\"mischen.\"/>"
                   "<Translate English=\"turns             :\" Translated=\"Umdrehungen: \"/>"
                   "</Translations>");
    clsLanguage lang(LanguageBuild::Control, &err, home.path());
    lang.setLanguage(2);
    // A raw pointer to the local lang, which outlives every display call in this test.
    state.g_Lang = &lang;

    display.showPressOK();
    EXPECT_EQ(upper->text(), QStringLiteral("Mit OK \nmischen."));
    display.showMixingData(results("5", "1", "v"));
    // The padded number follows the translated label directly, and the translation's trailing
    // blank is kept.
    EXPECT_EQ(upper->text().split(QLatin1Char('\n'))[1], QStringLiteral("Umdrehungen: 000005"));
}

TEST_F(DisplayFixture, FailuresLeaveTheLabelsAlone)
{
    display.showMountJar();
    const QString shown = upper->text();

    // A Results document without the preparation number.
    auto partial = std::make_shared<pugi::xml_document>();
    partial->load_string("<Results Value=\"1\"><TotalMixingRevolutions Value=\"1\"/></Results>");
    EXPECT_THROW(display.showMixingData(partial), std::exception);
    EXPECT_THROW(display.showMixingData(nullptr), std::exception);
    // Both throws leave the mount-jar page untouched: the upper text is the same and the lower
    // label is still shown.
    EXPECT_EQ(upper->text(), shown);
    EXPECT_FALSE(lower->isHidden());

    // Labels gone, or never bound.
    delete lower;
    EXPECT_THROW(display.showMainMixRunning(), std::exception);
    EXPECT_EQ(upper->text(), shown);
    // A display whose labels were never set throws instead of painting.
    clsDisplay unbound(state);
    EXPECT_THROW(unbound.showSelectPrompt(), std::exception);
}
