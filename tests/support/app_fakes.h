#pragma once

// Fakes for the main program's context: the shell's dialogs (the log-initials
// dialog among them) answered by the test, and a fixture holding a context
// over a temporary program folder.

#include "app_context.h"
#include "cls_formula.h"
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
