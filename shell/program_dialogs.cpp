/*
 * Implements the shell's dialogs with modal Qt dialogs, each made on the stack for a single call.
 * The default constructor owns its file chooser and uses the list of installed printers; the other
 * constructor borrows a chooser and leaves m_ownChooser empty. chooseLanguage returns 0 when the
 * wizard is closed without a click.
 */
#include "program_dialogs.h"

#include "app_context.h"
#include "dialog_file_chooser.h"
#include "frm_search_rs.h"
#include "frm_wizard.h"

#include <QInputDialog>

namespace vlm::app {

ProgramDialogs::ProgramDialogs()
    : m_ownChooser(std::make_unique<DialogFileChooser>()),
      m_chooser(m_ownChooser.get()),
      m_printers(&frmOptions::installedPrinters)
{
}

ProgramDialogs::ProgramDialogs(FileChooser& chooser, frmOptions::PrinterList printers)
    : m_chooser(&chooser), m_printers(std::move(printers))
{
}

ProgramDialogs::~ProgramDialogs() = default;

void ProgramDialogs::showOptions(AppContext& ctx)
{
    frmOptions options(ctx, *m_chooser, m_printers);
    options.exec();
}

qint16 ProgramDialogs::chooseLanguage(AppContext&)
{
    frmWizard wizard;
    wizard.exec();
    return wizard.Language();
}

QString ProgramDialogs::inputBox(AppContext&, const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // On cancel this returns an empty string, so cancelling looks the same as an empty entry.
    return ok ? text : QString();
}

}  // namespace vlm::app

namespace vlm::app {

std::unique_ptr<SearchDialog> ProgramDialogs::newSearchDialog(AppContext& ctx)
{
    return std::make_unique<frmSearchRS>(ctx);
}

}  // namespace vlm::app
