#pragma once

#include <QString>

namespace vlm {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Question, Warning, Critical };
// Values as the callers compare them (OK 1, Cancel 2, Yes 6, No 7, Retry 4).
enum class MsgResult { OK = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

// Every message box of both deliverables goes through this, so that tests can
// read and answer them.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) = 0;
    // The same box with the button that Enter presses named, for questions
    // whose safe answer is not the first button ("Delete ...?" defaults to
    // No).  A prompter that cannot show a default button asks plainly.
    virtual MsgResult ask(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                          MsgResult defaultButton)
    {
        (void)defaultButton;
        return message(text, buttons, icon, title);
    }
};

}  // namespace vlm
