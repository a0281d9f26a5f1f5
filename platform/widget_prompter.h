#pragma once

#include "prompter.h"

class QWidget;

namespace vlm {

// Real message boxes (QMessageBox), modal to `parent` or to the application.
// The text's lines are broken at "\n"; a "\r\n" or a lone "\r" in it is
// shown as one line break too.
class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    MsgResult ask(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                  MsgResult defaultButton) override;

private:
    QWidget* m_parent;
};

}  // namespace vlm
