#pragma once

// Fakes of the quantity and log-initials dialogs that the views ask of their
// host (MakeDialogs): answered by the test, or passed on to the real ones.

#include "app_context.h"
#include "cls_formula.h"
#include "initials_dialog.h"
#include "make_dialogs.h"
#include "record_support.h"

#include <deque>
#include <functional>
#include <memory>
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

// The log-initials dialog as the shell's one behaves towards the log of a
// mix: it opens the formula of the document's ID, takes the document's Type,
// scales it to Make, takes Size and the CustomMix; then the user types the
// initials and presses OK (or Cancel).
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
        // Runs while the dialog is shown, as what happens meanwhile.
        std::function<void()> onShow = nullptr;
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
    void showModal() override
    {
        ++m_script.shown;
        if (m_script.onShow)
            m_script.onShow();
    }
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

}  // namespace vlm::test
