#pragma once

#include "prompter.h"

class QWidget;

namespace vlm {

// Real message boxes (QMessageBox), modal to `parent` or to the application.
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
