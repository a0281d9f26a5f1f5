#include "program_dialogs.h"

#include "frm_wizard.h"

#include <QInputDialog>

namespace vlm::app {

void ProgramDialogs::showOptions(AppContext&) {}

qint16 ProgramDialogs::chooseLanguage(AppContext&)
{
    frmWizard wizard;
    wizard.exec();
    return wizard.Language();
}

std::unique_ptr<InitialsDialog> ProgramDialogs::newInitialsDialog(AppContext&)
{
    return nullptr;
}

QString ProgramDialogs::inputBox(AppContext&, const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

} // namespace vlm::app
