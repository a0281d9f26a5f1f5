#include "custom_mix_editor.h"

#include "app_context.h"
#include "error_reporter.h"

#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace vlm::app {

CustomMixEditor::CustomMixEditor(AppContext& ctx, std::function<bool()> locked, QWidget* parent)
    : MixStepEditor({.lift = 1, .speed = 1, .freeSpin = 1}, new QGroupBox, parent),
      m_ctx(ctx),
      m_locked(std::move(locked))
{
    compactStepRow();
    translate();
}

QGroupBox* CustomMixEditor::frame() const
{
    return static_cast<QGroupBox*>(fraCustom);
}

void CustomMixEditor::translate()
{
    MixStepEditor::translate();
    frame()->setTitle(T("Optional precision settings"));
}

void CustomMixEditor::showProgram(const pugi::xml_document* doc)
{
    populateMix(doc);
    for (auto [upDown, label] : {std::pair{updPreGrind, lblSetPreGrind}, std::pair{updFreeSpin, lblSetFreeSpin}}) {
        // A stored text that is no whole number leaves the up-down at its
        // lowest value; one out of range at the nearest end.
        bool ok = false;
        const int value = label->text().trimmed().toInt(&ok);
        const QSignalBlocker keepText(upDown);
        upDown->setValue(ok ? std::clamp(value, upDown->minimum(), upDown->maximum()) : upDown->minimum());
    }
}

QString CustomMixEditor::T(const char* english) const
{
    return m_ctx.T(QString::fromUtf8(english));
}

void CustomMixEditor::tell(const QString& text, MsgIcon icon)
{
    m_ctx.message(text, MsgButtons::OK, icon, m_ctx.title);
}

void CustomMixEditor::report(const char* procedure, const std::exception& e) const
{
    m_ctx.gErr->report(QStringLiteral("frmFormula:") + QLatin1String(procedure), e);
}

QString CustomMixEditor::timeText(int code) const
{
    // Code 0 is no time at all, table or not.
    return m_ctx.gTimeIndexs.value(code, code == 0 ? QStringLiteral("00:00:00") : QString());
}

}  // namespace vlm::app
