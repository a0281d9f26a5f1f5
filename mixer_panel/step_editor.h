#pragma once

#include "control_state.h"
#include "mix_step_editor.h"
#include "results_doc.h"

#include <memory>

namespace vlm::ctl {

// The Custom Mix tab: PreGrind and FreeSpin, the step being edited and the
// list of steps of a manual formula (mix_step_editor.h), with the panel's
// catalogue, message box, error reporter ("ctlVelmoran:") and mix-time
// table.
class StepEditor : public MixStepEditor {
    Q_OBJECT
public:
    // The editor holds the state while it lives, and for as long as a box
    // or a drag of its own is open.
    explicit StepEditor(std::shared_ptr<ControlState> state, QWidget* parent = nullptr);

    void populateMix(const XmlDoc& doc) { MixStepEditor::populateMix(doc.get()); }
    // The panel's clear: FreeSpin "1", PreGrind "0", no rows; the up-downs
    // keep their values.
    void clearSteps();

protected:
    QString T(const char* english) const override;
    void tell(const QString& text, MsgIcon icon) override;
    void report(const char* procedure, const std::exception& e) const override;
    QString timeText(int code) const override;

private:
    const std::shared_ptr<ControlState> m_sharedState;
    ControlState& m_state;
};

}  // namespace vlm::ctl
