#pragma once

// Fakes for the main program's context: the shell's dialogs answered by the
// test, and a fixture holding a context over a temporary program folder.

#include "app_context.h"
#include "error_reporter.h"
#include "fakes.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace vlm::test {

class FakeShellDialogs : public app::ShellDialogs {
public:
    void showOptions(app::AppContext& ctx) override
    {
        ++optionsShown;
        if (onOptions)
            onOptions(ctx);
    }
    qint16 chooseLanguage(app::AppContext&) override
    {
        ++wizardShown;
        return language;
    }
    std::unique_ptr<app::InitialsDialog> newInitialsDialog(app::AppContext& ctx) override
    {
        return newInitials ? newInitials(ctx) : nullptr;
    }
    QString inputBox(app::AppContext&, const QString& prompt, const QString& title, const QString& defaultText) override
    {
        inputs.push_back({prompt, title, defaultText});
        if (inputAnswers.empty())
            return {};  // Cancel
        const QString answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }

    // What the user does in the Options dialog (nothing: Cancel).
    std::function<void(app::AppContext&)> onOptions;
    std::function<std::unique_ptr<app::InitialsDialog>(app::AppContext&)> newInitials;
    qint16 language = 0;  // the wizard's answer
    // The input boxes shown (prompt, title, default) and the answers typed,
    // in order; Cancel once the answers are used up.
    std::vector<QStringList> inputs;
    std::deque<QString> inputAnswers;
    int optionsShown = 0;
    int wizardShown = 0;
};

// A program folder of its own, the error reporter, scripted message boxes,
// fake dialogs and a context over them.  endProgram only counts.
struct AppFixture {
    AppFixture() { ctx.endProgram = [this] { ++ended; }; }

    TempHome home;
    ErrorReporter err;
    ScriptedPrompter prompter;
    FakeShellDialogs dialogs;
    app::AppContext ctx{err, prompter, dialogs};
    int ended = 0;
};

// The number of the NumberedError that `f` throws; 0 when it throws none.
inline long errorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NumberedError& e) {
        return e.number();
    }
    return 0;
}

} // namespace vlm::test
