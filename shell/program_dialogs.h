#pragma once

#include "frm_options.h"
#include "shell_dialogs.h"

#include <memory>

namespace vlm::app {

class FileChooser;

// The program's real dialogs behind the interface the record store and the
// shell call (tests use fakes).  The quantity and log-initials dialogs the
// views ask are ProgramMakeDialogs.
class ProgramDialogs : public ShellDialogs {
public:
    // The system's open-file box and printers.
    ProgramDialogs();
    // The Options dialog asks `chooser` for the database file and `printers`
    // for the installed printers; the chooser outlives this object.
    ProgramDialogs(FileChooser& chooser, frmOptions::PrinterList printers);
    ~ProgramDialogs() override;

    void showOptions(AppContext& ctx) override;
    qint16 chooseLanguage(AppContext& ctx) override;
    QString inputBox(AppContext& ctx, const QString& prompt, const QString& title, const QString& defaultText) override;
    std::unique_ptr<SearchDialog> newSearchDialog(AppContext& ctx) override;

private:
    std::unique_ptr<FileChooser> m_ownChooser;
    FileChooser* m_chooser;
    frmOptions::PrinterList m_printers;
};

}  // namespace vlm::app
