/*
 * Checks and shapes the initials typed for a log: both present, capitals while typing, letters
 * only, each failure reported with the product's name as title.
 */
#include "log_initials.h"
#include "product_name.h"

#include "app_context.h"

#include <QLineEdit>

namespace vlm::app {

bool logInitialsGiven(AppContext& ctx, const QString& initials, const QString& verified)
{
    if (!initials.trimmed().isEmpty() && !verified.trimmed().isEmpty())
        return true;
    ctx.message(QStringLiteral("Must designate initials of compounder and verifier to log."), MsgButtons::OK,
                MsgIcon::Information, logInitialsTitle());
    return false;
}

void takeInitials(QLineEdit* box)
{
    box->setMaxLength(3);
    // textEdited fires only for the user's edits, not for setText, so the rewrite below does not
    // call this handler again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        QString upper;
        // Uppercases one code point at a time, one capital each, so a letter whose full uppercase
        // is longer, such as ß, is not expanded.
        for (const uint c : text.toUcs4())
            upper.append(QStringView(QChar::fromUcs4(QChar::toUpper(char32_t(c)))));
        if (text != upper) {
            const int at = box->cursorPosition();
            box->setText(upper);
            // setText moves the cursor to the end; putting it back keeps typing in the middle
            // where it was.
            box->setCursorPosition(at);
        }
    });
}

bool initialsAreLetters(const QString& initials)
{
    // Once any letter is seen, every later mark passes: "e" then U+0301 is accepted, a leading
    // mark or a digit is not, and an empty text returns true.
    bool afterLetter = false;
    for (const uint u : initials.toUcs4()) {
        const char32_t c = u;
        if (QChar::isLetter(c))
            afterLetter = true;
        else if (!(afterLetter && QChar::isMark(c)))
            return false;
    }
    return true;
}

bool initialsTaken(AppContext& ctx, QLineEdit* box, const QString& caption)
{
    if (initialsAreLetters(box->text()))
        return true;
    ctx.message(ctx.T(QStringLiteral("The initials in \"%1\" may be letters only.")).arg(caption), MsgButtons::OK,
                MsgIcon::Information, logInitialsTitle());
    box->setFocus();
    box->selectAll();
    return false;
}

QString logInitialsTitle()
{
    return productName();
}

}  // namespace vlm::app
