#pragma once

#include "app_context.h"

namespace vlm::app {

// The program's real dialogs behind the interface the record store and the
// shell call (tests use fakes).
class ProgramDialogs : public ShellDialogs {
public:
    void showOptions(AppContext& ctx) override;
    qint16 chooseLanguage(AppContext& ctx) override;
    std::unique_ptr<InitialsDialog> newInitialsDialog(AppContext& ctx) override;
    QString inputBox(AppContext& ctx, const QString& prompt, const QString& title, const QString& defaultText) override;
};

} // namespace vlm::app
