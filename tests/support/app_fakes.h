#pragma once

// Fakes for the main program's context: the shell's dialogs (the log-initials
// dialog among them) answered by the test, and a fixture holding a context
// over a temporary program folder.

#include "app_context.h"
#include "cls_formula.h"
#include "cls_search.h"
#include "error_reporter.h"
#include "fakes.h"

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

    void setRows(const QList<app::SearchColumn>& columns, const app::SearchRows& rows, const QString&) override
    {
        for (const app::SearchColumn& column : columns)
            m_list.headers << column.name;
        for (const QList<QVariant>& row : rows)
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
    std::unique_ptr<app::InitialsDialog> newInitialsDialog(app::AppContext& ctx) override
    {
        if (real)
            return real->newInitialsDialog(ctx);
        return newInitials ? newInitials(ctx) : nullptr;
    }
    app::QuantityAnswer askQuantity(app::AppContext& ctx, double MakeQty, bool printWorksheet) override
    {
        quantityPresets.push_back({MakeQty, printWorksheet});
        if (real)
            return real->askQuantity(ctx, MakeQty, printWorksheet);
        if (quantityAnswers.empty())
            return {};  // Cancel
        const app::QuantityAnswer answer = quantityAnswers.front();
        quantityAnswers.pop_front();
        return answer;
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
    std::unique_ptr<app::SearchDialog> newSearchDialog(app::AppContext& ctx) override
    {
        if (newSearch)
            return newSearch(ctx);
        return std::make_unique<FakeSearchDialog>(picks, pickLists);
    }

    // When set, the log-initials and quantity dialogs are these real ones
    // (driven by the test through their controls).
    app::ShellDialogs* real = nullptr;
    // What the user does in the Options dialog (nothing: Cancel).
    std::function<void(app::AppContext&)> onOptions;
    std::function<std::unique_ptr<app::InitialsDialog>(app::AppContext&)> newInitials;
    qint16 language = 0;  // the wizard's answer
    // The input boxes shown (prompt, title, default) and the answers typed,
    // in order; Cancel once the answers are used up.
    std::vector<QStringList> inputs;
    std::deque<QString> inputAnswers;
    // The quantity dialogs shown (their presets) and the answers given, in
    // order; Cancel once the answers are used up.
    std::vector<app::QuantityAnswer> quantityPresets;
    std::deque<app::QuantityAnswer> quantityAnswers;
    // The pick lists shown, and the key the user takes in each, in order (0:
    // Cancel).  newSearch, when set, makes the window instead (the real one).
    std::vector<PickListShown> pickLists;
    std::deque<qint64> picks;
    std::function<std::unique_ptr<app::SearchDialog>(app::AppContext&)> newSearch;
    int optionsShown = 0;
    int wizardShown = 0;
};

// The log-initials dialog as the shell's one behaves towards addLog: it opens
// the formula of the document's ID, takes the document's Type, scales it to
// Make, takes Size and the CustomMix; then the user types the initials and
// presses OK (or Cancel).
class FakeInitials : public app::InitialsDialog {
public:
    struct Script {
        QString initials;
        QString verified;
        bool cancel = false;
        QString lotShown;
        int shown = 0;
        int acknowledged = 0;
        // Runs as the mixer panel's OK (after the log is written).
        std::function<void()> onAcknowledge = nullptr;
    };
    FakeInitials(app::AppContext& ctx, Script& script) : m_ctx(ctx), m_script(script) {}

    void setFormula(const pugi::xml_document& doc) override
    {
        auto text = [&doc](const char* path) { return QString::fromUtf8(doc.select_node(path).node().text().get()); };
        const qint64 key = text("//Formula/ID").toLongLong();
        if (key < 1)
            return;
        m_formula = app::clsFormula(m_ctx).openFormula(key);
        m_formula->frm_FormType = qint16(text("//Formula/Type").toInt());
        m_formula->setMakeQuantity(qint16(text("//Formula/Make").toInt()));
        m_formula->frm_JarSize = qint16(text("//Formula/Size").toInt());
        m_formula->frm_Mix = app::newXmlDoc();
        m_formula->frm_Mix->append_copy(doc.select_node("//Formula/CustomMix").node());
    }
    void setLog_Lot(const QString& lot) override { m_script.lotShown = lot; }
    void showModal() override { ++m_script.shown; }
    void acknowledge() override
    {
        ++m_script.acknowledged;
        if (m_script.onAcknowledge)
            m_script.onAcknowledge();
    }
    std::shared_ptr<app::clsFormula> getFormula() override
    {
        return m_script.cancel || !m_formula || m_formula->FormulaID == 0 ? nullptr : m_formula;
    }
    QString initials() const override { return m_script.initials; }
    QString verified() const override { return m_script.verified; }

private:
    app::AppContext& m_ctx;
    Script& m_script;
    std::shared_ptr<app::clsFormula> m_formula;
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
