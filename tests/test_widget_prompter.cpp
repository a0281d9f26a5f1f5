// The real message box: the text it shows has one kind of line break,
// whatever its parts were joined with.
#include "modal.h"
#include "widget_prompter.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace vlm;
using test::onModal;

namespace {

// Each case pairs a message as given with the text the box must show; `what` names the case in
// failure output through SCOPED_TRACE.
struct LineBreakCase {
    const char* what;
    QString given;
    QString shown;
};

// A CR LF pair becomes one LF, and a lone CR or lone LF stays one break, so "one\n\rtwo" shows two
// breaks while "one\r\n\r\ntwo" shows "one\n\ntwo"; tabs and accented letters pass through
// unchanged.
const LineBreakCase kLineBreakCases[] = {
    {"a name joined by CR LF to a text broken by CR",
     QStringLiteral("Ketoprofen\r\nis currently used in a formula,\rit can not be deleted."),
     QStringLiteral("Ketoprofen\nis currently used in a formula,\nit can not be deleted.")},
    {"lines ending in CR LF, a space before one",
     QStringLiteral("It does not appear that the Velmoran is on.\r\nVerify the port is defined \r\nunder options."),
     QStringLiteral("It does not appear that the Velmoran is on.\nVerify the port is defined \nunder options.")},
    {"LF alone", QStringLiteral("This mix could not be logged.\ndatabase is locked"),
     QStringLiteral("This mix could not be logged.\ndatabase is locked")},
    {"empty lines kept", QStringLiteral("one\r\n\r\ntwo\r\rthree\n\nfour"),
     QStringLiteral("one\n\ntwo\n\nthree\n\nfour")},
    {"LF CR is two breaks", QStringLiteral("one\n\rtwo"), QStringLiteral("one\n\ntwo")},
    {"breaks at both ends", QStringLiteral("\r\nCrème 1,5 %\tà 2\r"), QStringLiteral("\nCrème 1,5 %\tà 2\n")},
    {"no break", QStringLiteral("Delete Zinc oxide?"), QStringLiteral("Delete Zinc oxide?")},
};

}  // namespace

TEST(WidgetPrompter, ABoxBreaksItsLinesOneWay)
{
    WidgetPrompter widgets;
    // The calls go through the Prompter reference, so they are dispatched through that interface
    // rather than straight to WidgetPrompter.
    Prompter& prompter = widgets;
    for (const LineBreakCase& c : kLineBreakCases) {
        SCOPED_TRACE(c.what);
        // Both message (first button the default) and ask (No named as default) run for each case,
        // so each entry point must normalise the breaks itself.
        for (const bool named : {false, true}) {
            SCOPED_TRACE(named ? "a default button named" : "the first button the default");
            QString shown;
            QString title;
            // The callback gets the box the prompter opens, copies its text and title, then clicks
            // No, which closes the box so the prompter call can return.
            auto answer = onModal<QMessageBox>([&](QMessageBox& box) {
                shown = box.text();
                title = box.windowTitle();
                box.button(QMessageBox::No)->click();
            });
            // Both calls ask for YesNo buttons, so the No button the callback clicks exists.
            const MsgResult result =
                named ? prompter.ask(c.given, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Velmoran"),
                                     MsgResult::No)
                      : prompter.message(c.given, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Velmoran"));
            // fired() fails the case if no box ever opened, rather than leaving only empty text
            // and title as the clue.
            EXPECT_TRUE(answer->fired());
            EXPECT_EQ(result, MsgResult::No);
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(title, QStringLiteral("Velmoran"));
        }
    }
}
