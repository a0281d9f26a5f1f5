#pragma once

#include "app_context.h"

namespace vlm::app {

// The program's real dialogs behind the interface the record store and the
// shell call (tests use fakes).
class frmMain;

class ProgramDialogs : public ShellDialogs {
public:
    // The main window whose device window the log-initials dialog presses OK
    // on; set once it exists.
    void setMainWindow(frmMain* main) { m_main = main; }

    void showOptions(AppContext& ctx) override;
    qint16 chooseLanguage(AppContext& ctx) override;
    std::unique_ptr<InitialsDialog> newInitialsDialog(AppContext& ctx) override;
    QuantityAnswer askQuantity(AppContext& ctx, double MakeQty, bool printWorksheet) override;
    QString inputBox(AppContext& ctx, const QString& prompt, const QString& title, const QString& defaultText) override;

private:
    frmMain* m_main = nullptr;
};

} // namespace vlm::app
