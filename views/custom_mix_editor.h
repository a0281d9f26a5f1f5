#pragma once

// The page "Mix Options" of the Formulas view: the custom mixing program of
// the formula shown, in the frame "Optional precision settings" (the editor
// the mixer panel's Custom Mix tab shares, mix_step_editor.h).  It shows the
// formula's CustomMix document, lets the user add, delete and drag steps while
// the view is unlocked, and makes the document the save stores.  Errors are
// reported as "frmFormula:<operation>".

#include "mix_step_editor.h"

#include <functional>

class QGroupBox;

namespace vlm::app {

class AppContext;

class CustomMixEditor : public MixStepEditor {
    Q_OBJECT
public:
    // `locked` tells whether the view is browsing: drags are then ignored.
    // The buttons and up-downs are in the view's lock list: disabled while
    // the view is locked.
    CustomMixEditor(AppContext& ctx, std::function<bool()> locked, QWidget* parent = nullptr);

    // Headings, captions and tooltips through the catalogue.
    void translate();
    // Shows the program of the formula shown (populateMix) and sets the
    // Pre Grind and Free Spin up-downs to its values, so that an arrow steps
    // from what is shown.  The texts shown stay as stored.
    void showProgram(const pugi::xml_document* doc);

    QGroupBox* frame() const;

protected:
    QString T(const char* english) const override;
    void tell(const QString& text, MsgIcon icon) override;
    void report(const char* procedure, const std::exception& e) const override;
    // Empty without the mixer panel's table: no timed step can then be added
    // (steps by cycles can).
    QString timeText(int code) const override;
    bool editable() const override { return !m_locked(); }

private:
    AppContext& m_ctx;
    std::function<bool()> m_locked;
};

}  // namespace vlm::app
