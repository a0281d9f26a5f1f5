/*
 * Shows prompts as modal QMessageBoxes on m_parent, converting the program's button, icon and
 * result values to Qt's and back. message() is ask() with the first button of the set as the
 * default, and every text has its line breaks turned into "\n" first.
 */
#include "widget_prompter.h"

#include <QMessageBox>

namespace vlm {

namespace {

// Gives NoButton for a value outside the five cases, so the box then has no default button set.
QMessageBox::StandardButton standardButton(MsgResult r)
{
    switch (r) {
    case MsgResult::OK: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Retry: return QMessageBox::Retry;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// The first button of each set: Yes for the Yes/No sets, Retry for RetryCancel, and OK for the
// sets that start with OK.
MsgResult firstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Retry;
    default: return MsgResult::OK;
    }
}

// The texts handed to a box join their lines with "\r\n", "\r" or "\n" (our
// own texts, and translations that keep the line breaks of their texts); a
// box breaks a line at "\n" alone.
QString withLineBreaks(QString text)
{
    // "\r\n" is replaced first; replacing a lone '\r' first would turn "\r\n" into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

MsgResult WidgetPrompter::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    return ask(text, buttons, icon, title, firstButton(buttons));
}

MsgResult WidgetPrompter::ask(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                              MsgResult defaultButton)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(withLineBreaks(text));
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case MsgButtons::OK: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    // The button that Enter presses.
    box.setDefaultButton(standardButton(defaultButton));
    // exec() blocks until the box closes and returns the button pressed; any result not matched
    // here counts as Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    default: return MsgResult::Cancel;
    }
}

}  // namespace vlm
