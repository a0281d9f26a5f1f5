#pragma once

// Fakes for the main program's context: the shell's dialogs answered by the
// test, and a fixture holding a context over a temporary program folder.  The
// quantity and log-initials dialogs the views ask are in fake_make_dialogs.h.

#include "app_context.h"
#include "cls_formula.h"
#include "cls_search.h"
#include "error_reporter.h"
#include "fakes.h"
#include "shell_dialogs.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace vlm::test {

// One pick list as it was shown: its caption, headers, the key of each row in
// order, where it was asked to stand.
struct PickListShown {
    QString caption;
    QStringList headers;
    std::vector<qint64> keys;
    qint32 left = 0;
    qint32 top = 0;
};

// The pick list as the user answers it: the test scripts the key of the row
// to take (0: Cancel).  A list that no test scripted fails the test and is
// cancelled; so does a scripted key that is not among the rows.
class FakeSearchDialog : public app::SearchDialog {
public:
    FakeSearchDialog(std::deque<qint64>& picks, std::vector<PickListShown>& shown) : m_picks(picks), m_shown(shown) {}

    void setRows(const QList<app::SearchColumn>& columns, app::SearchRowSource& rows, const QString&) override
    {
        for (const app::SearchColumn& column : columns)
            m_list.headers << column.name;
        while (rows.hasMore())
            for (const QList<QVariant>& row : rows.take(256))
                m_list.keys.push_back(row.value(0).toLongLong());
    }
    void place(qint32 left, qint32 top) override
    {
        m_list.left = left;
        m_list.top = top;
    }
    void setCaption(const QString& caption) override { m_list.caption = caption; }
    void showModal() override
    {
        m_shown.push_back(m_list);
        if (m_picks.empty()) {
            failTest("a pick list that the test did not answer: " + m_list.caption.toStdString());
            return;
        }
        const qint64 key = m_picks.front();
        m_picks.pop_front();
        if (key == 0)
            return;
        if (std::find(m_list.keys.begin(), m_list.keys.end(), key) == m_list.keys.end()) {
            failTest("the pick list has no row with the key " + std::to_string(key));
            return;
        }
        m_id = key;
    }
    bool Succeed() const override { return m_id.isValid(); }
    QVariant ID() const override { return m_id; }

private:
    std::deque<qint64>& m_picks;
    std::vector<PickListShown>& m_shown;
    PickListShown m_list;
    QVariant m_id;
};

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
    QString inputBox(app::AppContext&, const QString& prompt, const QString& title, const QString& defaultText) override
    {
        inputs.push_back({prompt, title, defaultText});
        if (onInput)
            onInput(prompt);
        if (inputAnswers.empty())
            return {};  // Cancel
        const QString answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    std::unique_ptr<app::SearchDialog> newSearchDialog(app::AppContext& ctx) override
    {
        if (newSearch)
            return newSearch(ctx);
        return std::make_unique<FakeSearchDialog>(picks, pickLists);
    }

    // What the user does in the Options dialog (nothing: Cancel).
    std::function<void(app::AppContext&)> onOptions;
    qint16 language = 0;  // the wizard's answer
    // The input boxes shown (prompt, title, default) and the answers typed,
    // in order; Cancel once the answers are used up.
    std::vector<QStringList> inputs;
    std::deque<QString> inputAnswers;
    // Called with each input box's prompt as the box is shown, before it is
    // answered (what happens meanwhile, such as another program taking the
    // database).
    std::function<void(const QString& prompt)> onInput;
    // The pick lists shown, and the key the user takes in each, in order (0:
    // Cancel).  newSearch, when set, makes the window instead (the real one).
    std::vector<PickListShown> pickLists;
    std::deque<qint64> picks;
    std::function<std::unique_ptr<app::SearchDialog>(app::AppContext&)> newSearch;
    int optionsShown = 0;
    int wizardShown = 0;
};

// A program folder of its own, the error reporter, scripted message boxes,
// fake dialogs, a clock that stands at 2 June 2025, 09:30 until a test moves
// it, and a context over them.  endProgram only counts.
struct AppFixture {
    AppFixture()
    {
        ctx.clock = &clock;
        ctx.endProgram = [this] { ++ended; };
    }

    ManualClock clock{9 * 3600 + 30 * 60, QDate(2025, 6, 2)};
    TempHome home;
    ErrorReporter err;
    ScriptedPrompter prompter;
    FakeShellDialogs dialogs;
    app::AppContext ctx{err, prompter, dialogs};
    int ended = 0;
};

// Runs `then` as each box is shown, before the answer of `inner` is given
// (another program lets the database go while the user reads, say).
struct AtQuestion : Prompter {
    AtQuestion(Prompter& inner, std::function<void()> then) : inner(inner), then(std::move(then)) {}
    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        then();
        return inner.message(text, buttons, icon, title);
    }
    MsgResult ask(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                  MsgResult defaultButton) override
    {
        then();
        return inner.ask(text, buttons, icon, title, defaultButton);
    }
    Prompter& inner;
    std::function<void()> then;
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

}  // namespace vlm::test
