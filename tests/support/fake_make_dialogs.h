#pragma once

// Fakes of the quantity and log-initials dialogs that the views ask of their
// host (MakeDialogs): answered by the test, or passed on to the real ones.

#include "initials_dialog.h"
#include "make_dialogs.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlm::test {

class FakeMakeDialogs : public app::MakeDialogs {
public:
    std::unique_ptr<app::InitialsDialog> newInitialsDialog(app::AppContext& ctx) override
    {
        if (real)
            return real->newInitialsDialog(ctx);
        return newInitials ? newInitials(ctx) : nullptr;
    }
    app::QuantityAnswer askQuantity(app::AppContext& ctx, const app::clsFormula& formula, double MakeQty,
                                    bool printWorksheet) override
    {
        quantityPresets.push_back({MakeQty, printWorksheet});
        if (real)
            return real->askQuantity(ctx, formula, MakeQty, printWorksheet);
        if (quantityAnswers.empty())
            return {};  // Cancel
        const app::QuantityAnswer answer = quantityAnswers.front();
        quantityAnswers.pop_front();
        return answer;
    }

    // When set, the log-initials and quantity dialogs are these real ones
    // (driven by the test through their controls).
    app::MakeDialogs* real = nullptr;
    // Makes the log-initials dialog (none: the log of a mix reports that).
    std::function<std::unique_ptr<app::InitialsDialog>(app::AppContext&)> newInitials;
    // The quantity dialogs shown (their presets) and the answers given, in
    // order; Cancel once the answers are used up.
    std::vector<app::QuantityAnswer> quantityPresets;
    std::deque<app::QuantityAnswer> quantityAnswers;
};

// The log-initials dialog as the test answers it: it records what it was
// handed, types the name the script gives (when the dialog asks one), and
// closes with the script's initials, or with Cancel.
class FakeInitials : public app::InitialsDialog {
public:
    struct Script {
        QString initials;
        QString verified;
        bool cancel = false;
        QString lotShown;
        int shown = 0;
        // Runs while the dialog is shown, as what happens meanwhile.
        std::function<void()> onShow = nullptr;
        // The formula shown by name; empty when the dialog asked for one.
        QString formulaShown = {};
        // The dialog asked for the formula's name, with this hint.
        bool formulaAsked = false;
        QString hint = {};
        // Typed as the formula's name (and Enter pressed) when one is asked;
        // the box then shows `nameShown`.
        QString typed = {};
        QString nameShown = {};
        // Typed next in the same box (and Enter pressed), after
        // `beforeTypedAgain` has run; the box then shows `nameShown`.
        QString typedAgain = {};
        std::function<void()> beforeTypedAgain = nullptr;
    };
    explicit FakeInitials(Script& script) : m_script(script) {}

    void showFormula(const QString& name) override
    {
        m_script.formulaShown = name;
        m_script.formulaAsked = false;
    }
    void askFormula(const QString& hint, Chooser choose) override
    {
        m_script.formulaShown.clear();
        m_script.formulaAsked = true;
        m_script.hint = hint;
        m_choose = std::move(choose);
    }
    void setLog_Lot(const QString& lot) override { m_script.lotShown = lot; }
    bool showModal() override
    {
        ++m_script.shown;
        if (m_script.formulaAsked && !m_script.typed.isEmpty() && m_choose) {
            if (const std::optional<Choice> choice = m_choose(m_script.typed))
                m_script.nameShown = choice->shown;
            if (!m_script.typedAgain.isEmpty()) {
                if (m_script.beforeTypedAgain)
                    m_script.beforeTypedAgain();
                if (const std::optional<Choice> choice = m_choose(m_script.typedAgain))
                    m_script.nameShown = choice->shown;
            }
        }
        if (m_script.onShow)
            m_script.onShow();
        return !m_script.cancel;
    }
    QString initials() const override { return m_script.initials; }
    QString verified() const override { return m_script.verified; }

private:
    Script& m_script;
    Chooser m_choose;
};

}  // namespace vlm::test
