#pragma once

// The open-file box behind an interface, so that tests can answer it.

#include <QString>

class QWidget;

namespace vlm::app {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Shows a modal open-file box over `parent`, starting in `folder`, offering
    // the files that `filter` names ("Description (pattern ...)"), and returns
    // the full path of the chosen file; the empty text when it was cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) = 0;
};

}  // namespace vlm::app
