#pragma once

#include "app_context.h"
#include "frm_options.h"

#include <memory>

namespace vlm::app {

class FileChooser;
class frmMain;

// The program's real dialogs behind the interface the record store and the
// shell call (tests use fakes).
class ProgramDialogs : public ShellDialogs {
public:
    // The system's open-file box and printers.
    ProgramDialogs();
    // The Options dialog asks `chooser` for the database file and `printers`
    // for the installed printers; the chooser outlives this object.
    ProgramDialogs(FileChooser& chooser, frmOptions::PrinterList printers);
    ~ProgramDialogs() override;

    // The main window whose device window the log-initials dialog presses OK
    // on; set once it exists.
    void setMainWindow(frmMain* main) { m_main = main; }

    void showOptions(AppContext& ctx) override;
    qint16 chooseLanguage(AppContext& ctx) override;
    std::unique_ptr<InitialsDialog> newInitialsDialog(AppContext& ctx) override;
    QuantityAnswer askQuantity(AppContext& ctx, double MakeQty, bool printWorksheet) override;
    QString inputBox(AppContext& ctx, const QString& prompt, const QString& title, const QString& defaultText) override;
    std::unique_ptr<SearchDialog> newSearchDialog(AppContext& ctx) override;

private:
    frmMain* m_main = nullptr;
    std::unique_ptr<FileChooser> m_ownChooser;
    FileChooser* m_chooser;
    frmOptions::PrinterList m_printers;
};

}  // namespace vlm::app
