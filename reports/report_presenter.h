#pragma once

// Where a rendered report goes: shown in a preview window or exported as a
// spreadsheet file.  The program uses PreviewPresenter (preview_presenter.h);
// tests put in one that records what it was given.

#include "report_design.h"
#include "report_page.h"

#include <QString>

#include <memory>

namespace vlm::reports {

struct PreviewSettings {
    QString caption;       // the window's caption
    QString printerName;   // the report's printer; empty for the system's default
    PreviewWindow window;  // where the window goes
};

class ReportPresenter {
public:
    virtual ~ReportPresenter() = default;

    // Shows the pages in a preview window and returns at once; the window
    // keeps the pages until it is closed, so several previews can be open at
    // the same time.  It is modeless, except when a modal dialog asks for it:
    // then it is modal over that dialog, which it leaves usable once closed.
    // Printing from it goes to the printer named.
    virtual void preview(std::shared_ptr<const RenderedReport> report, const PreviewSettings& settings) = 0;

    // Writes the pages as a spreadsheet file at `path`, replacing an earlier
    // file without asking.  False, with the reason in `error`, when the file
    // could not be written; an earlier file is then left as it was.
    virtual bool exportSpreadsheet(const RenderedReport& report, const QString& path, QString* error) = 0;
};

}  // namespace vlm::reports
