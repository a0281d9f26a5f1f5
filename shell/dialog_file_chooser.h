#pragma once

// The open-file box of the running program.

#include "file_chooser.h"

namespace vlm::app {

class DialogFileChooser : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
};

}  // namespace vlm::app
