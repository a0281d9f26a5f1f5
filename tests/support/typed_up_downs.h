#pragma once

// Numbers typed with the keys into the up-downs of a step editor, as both
// step editors' tests do: every up-down, with a table of typed texts, each
// edit ended with Enter, then what the box, its label and the step or the
// CustomMix document hold, and what the user was told.

#include "fakes.h"
#include "mix_step_editor.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace vlm::test {

// Types `text` over what the up-down holds, as after tabbing to it (an
// empty text: the box is emptied).
inline void typeOver(UpDown* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

// The editor's window active, so that the focus moves as the user moves it.
inline void activate(QWidget& window)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The refusal of a text is told once the up-down's event is over.
inline void letItBeTold()
{
    QApplication::sendPostedEvents();
}

// What an up-down takes and tells.
struct UpDownKind {
    UpDown* box;
    QLabel* label;
    int start;                         // a start value that makes a valid step
    std::function<QString(int)> text;  // what its label shows for a value
    const char* refusal;               // what is told, with its range as %1 and %2
    int column;                        // its column in a step row; -1: a program setting
    const char* attribute;             // its attribute of the CustomMix element, if a program setting
};

// The six up-downs of `editor`; `timeText` gives the mix-time table's text
// of a code.
inline std::vector<UpDownKind> upDownKinds(MixStepEditor& e, std::function<QString(int)> timeText)
{
    auto number = [](int value) { return QString::number(value); };
    return {
        {e.updCustRPM, e.lblCustRPM, 50, [](int v) { return QString::number(v * 24); },
         "The lift speed must be a whole number from %1 to %2 (steps of 24 RPM).", 0, nullptr},
        {e.updCustSpeed, e.lblCustSpeed, 100, [](int v) { return QString::number(v * 12); },
         "The mix speed must be a whole number from %1 to %2 (steps of 12 RPM).", 1, nullptr},
        {e.updCustTime, e.lblCustTime, 5, std::move(timeText),
         "The mix time must be a whole number from %1 to %2 (codes of the mix-time table).", 2, nullptr},
        {e.updCustCycles, e.lblCustCycles, 3, number, "The cycles must be a whole number from %1 to %2.", 3, nullptr},
        {e.updPreGrind, e.lblSetPreGrind, 2, number, "Pre Grind must be a whole number from %1 to %2.", -1, "PreGrind"},
        {e.updFreeSpin, e.lblSetFreeSpin, 4, number, "Free Spin must be a whole number from %1 to %2.", -1, "FreeSpin"},
    };
}

// Puts the editor at the kinds' start values (a step by time when `kind` is
// the time, by cycles otherwise) with an empty list.
inline void startAt(MixStepEditor& e, const std::vector<UpDownKind>& kinds, const UpDownKind& kind)
{
    e.clearList();
    for (const UpDownKind& k : kinds)
        k.box->setValue(k.start);
    (kind.box == e.updCustTime ? e.updCustCycles : e.updCustTime)->setValue(0);
}

// What the editor stores for `kind`: the cell of the step Add makes, or the
// attribute of the document; null when Add made no step.
inline std::optional<QString> stored(MixStepEditor& e, const UpDownKind& kind)
{
    if (kind.column >= 0) {
        QTest::mouseClick(e.cmdAddMix, Qt::LeftButton);
        const std::vector<MixStep> steps = e.lstCustom->steps();
        if (steps.empty())
            return std::nullopt;
        const MixStep& s = steps.back();
        const QString cells[] = {s.LiftRPM, s.MixRPM, s.MixTime, s.Cycles};
        return cells[kind.column];
    }
    const std::shared_ptr<pugi::xml_document> doc = e.makeCustomXML();
    return QString::fromUtf8(doc->child("CustomMix").attribute(kind.attribute).value());
}

// Every up-down of `editor` keeps what is typed until the edit ends; then a
// whole number in its range is taken as typed, and anything else is refused
// with what it takes, the value, label and stored step or setting staying as
// they were.  The editor tells through `prompter`.
inline void expectTypedNumbersTakenOrRefused(MixStepEditor& editor, std::function<QString(int)> timeText,
                                             ScriptedPrompter& prompter)
{
    const std::vector<UpDownKind> kinds = upDownKinds(editor, std::move(timeText));
    for (const UpDownKind& kind : kinds) {
        const int max = kind.box->maximum();
        const struct {
            QString typed;
            bool taken;
        } cases[] = {
            {QStringLiteral("1.5"), false},
            {QStringLiteral("-5"), false},
            {QStringLiteral("12a"), false},
            {QString(), false},
            {QString::number(max) + QLatin1Char('0'), false},  // the maximum's digits and one more
            {QString::number(max + 1), false},
            {QString::number(max), true},
            {QStringLiteral("7"), true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(kind.box->objectName().toStdString() + " \"" + c.typed.toStdString() + "\"");
            startAt(editor, kinds, kind);
            prompter.shown.clear();
            typeOver(kind.box, c.typed);
            EXPECT_EQ(kind.box->text(), c.typed) << "every keystroke is kept";
            QTest::keyClick(kind.box, Qt::Key_Return);
            letItBeTold();
            const int value = c.taken ? c.typed.toInt() : kind.start;
            EXPECT_EQ(kind.box->value(), value);
            EXPECT_EQ(kind.box->text(), QString::number(value));
            EXPECT_EQ(kind.label->text(), kind.text(value));
            const QStringList refusal{QString::fromLatin1(kind.refusal).arg(kind.box->minimum()).arg(max)};
            EXPECT_EQ(prompter.texts(), c.taken ? QStringList() : refusal);
            prompter.shown.clear();
            EXPECT_EQ(stored(editor, kind), kind.text(value));
            EXPECT_TRUE(prompter.texts().isEmpty());
        }
    }
}

// However the edit ends, what is typed is taken or refused, never dropped:
// by leaving the up-down, by an arrow (stepping from what was taken only), by
// Add (which adds no step after a refusal), by making the document, by
// hiding the editor (its page or tab left).
inline void expectEveryEndOfAnEditTakesOrRefuses(MixStepEditor& editor, std::function<QString(int)> timeText,
                                                 ScriptedPrompter& prompter)
{
    const std::vector<UpDownKind> kinds = upDownKinds(editor, std::move(timeText));
    const UpDownKind& cycles = kinds[3];
    const UpDownKind& preGrind = kinds[4];
    enum End { Leaving, Arrow, Add, Document, Hiding };
    const struct {
        End end;
        const char* typed;
        std::optional<QString> stored;  // null: no step added
        bool told;
    } cases[] = {
        {Leaving, "9", QStringLiteral("9"), false},  {Leaving, "1.5", QStringLiteral("3"), true},
        {Arrow, "9", QStringLiteral("10"), false},   {Arrow, "1.5", QStringLiteral("3"), true},
        {Add, "9", QStringLiteral("9"), false},      {Add, "1.5", std::nullopt, true},
        {Document, "9", QStringLiteral("9"), false}, {Document, "1.5", QStringLiteral("2"), true},
        {Hiding, "9", QStringLiteral("9"), false},   {Hiding, "1.5", QStringLiteral("3"), true},
    };
    for (const auto& c : cases) {
        const char* const ends[] = {"leaving", "arrow", "Add", "document", "hiding"};
        SCOPED_TRACE(testing::Message() << ends[c.end] << " \"" << c.typed << "\"");
        const UpDownKind& kind = c.end == Document ? preGrind : cycles;
        startAt(editor, kinds, kind);
        prompter.shown.clear();
        typeOver(kind.box, QString::fromLatin1(c.typed));
        if (c.end == Leaving)
            editor.lstCustom->setFocus();
        else if (c.end == Arrow)
            QTest::keyClick(kind.box, Qt::Key_Up);
        if (c.end == Hiding) {
            editor.hide();
            EXPECT_EQ(kind.box->value(), c.told ? kind.start : 9);
            editor.show();
            activate(editor);
        }
        const std::optional<QString> result = stored(editor, kind);
        letItBeTold();
        EXPECT_EQ(result, c.stored);
        EXPECT_EQ(prompter.texts().size(), c.told ? 1 : 0);
        EXPECT_EQ(kind.label->text(), c.told ? QString::number(kind.start) : *c.stored);
    }

    // A number typed is shown and stored as typed also when the up-down holds
    // it already and its label shows another (a document shown since).
    startAt(editor, kinds, preGrind);
    pugi::xml_document shown;
    ASSERT_TRUE(shown.load_string(R"(<CustomMix PreGrind="5" FreeSpin="4"/>)"));
    editor.populateMix(&shown);
    ASSERT_EQ(preGrind.label->text(), QStringLiteral("5"));
    typeOver(preGrind.box, QString::number(preGrind.start));
    QTest::keyClick(preGrind.box, Qt::Key_Return);
    EXPECT_EQ(preGrind.label->text(), QString::number(preGrind.start));
    EXPECT_EQ(stored(editor, preGrind), QString::number(preGrind.start));
}

}  // namespace vlm::test
