/*
 * Adapts the generic mix step editor to the panel. Texts, messages, errors and mix-time labels all
 * come from the shared ControlState. The editor holds that state through a shared pointer and
 * lends it to the step list while a drag runs.
 */
#include "step_editor.h"

#include "cls_language.h"
#include "error_reporter.h"
#include "prompter.h"

#include <QFrame>
#include <QLabel>

#include <stdexcept>

namespace vlm::ctl {

StepEditor::StepEditor(std::shared_ptr<ControlState> state, QWidget* parent)
    : MixStepEditor({}, new QFrame, parent), m_sharedState(std::move(state)), m_state(*m_sharedState)
{
    lstCustom->holdWhileDragging(m_sharedState);
}

QString StepEditor::T(const char* english) const
{
    const QString text = QString::fromUtf8(english);
    // Without a catalogue the text is still trimmed the same way, so it looks alike with or
    // without translations.
    return m_state.g_Lang ? m_state.g_Lang->translateText(text) : clsLanguage::trimSpaces(text);
}

void StepEditor::report(const char* procedure, const std::exception& e) const
{
    if (m_state.g_Err)
        m_state.g_Err->report(QStringLiteral("ctlVelmoran:") + QLatin1String(procedure), e);
}

void StepEditor::tell(const QString& text, MsgIcon icon)
{
    // The copy keeps the state, and so m_state, alive until message returns, even if the editor is
    // deleted while the box is open.
    const std::shared_ptr<ControlState> held = m_sharedState;  // while the box is open
    if (m_state.prompter)
        m_state.prompter->message(text, MsgButtons::OK, icon, m_state.appTitle);
}

QString StepEditor::timeText(int code) const
{
    if (code < 0 || code >= static_cast<int>(m_state.g_TimeIndexs.size()))
        throw std::out_of_range("Subscript out of range");
    return m_state.g_TimeIndexs[static_cast<std::size_t>(code)];
}

void StepEditor::clearSteps()
{
    lblSetFreeSpin->setText(QStringLiteral("1"));
    lblSetPreGrind->setText(QStringLiteral("0"));
    clearList();
}

}  // namespace vlm::ctl
