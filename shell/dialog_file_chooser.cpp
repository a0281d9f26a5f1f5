/*
 * Opens a file through Qt's standard modal open-file dialog, passing every argument straight
 * through.
 */
#include "dialog_file_chooser.h"

#include <QFileDialog>

namespace vlm::app {

QString DialogFileChooser::openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

}  // namespace vlm::app
