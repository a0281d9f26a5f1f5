#pragma once

// The program's presenter: each preview is a QPrintPreviewDialog that owns
// its pages and deletes itself when closed, modeless over the main window,
// or modal over the modal dialog it was asked for in; exports are Excel 97
// files (xls_export.h).  Its print button prints the pages on the printer
// chosen in the print dialog, or writes them as a PDF file the way the
// exports are written; a print that fails is told and leaves the preview open.

#include "report_presenter.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace vlm::reports {

// Paints every page on `printer` (set to the full page: positions count from
// the paper's edge).  False when the printer cannot be painted on.
bool printReport(const RenderedReport& report, QPrinter& printer);

// Prints the pages of the range chosen in the print dialog where it left
// `printer`: a PDF file (when it prints to a file) is written beside and
// renamed over the earlier one, so a failure leaves that file whole; a
// printer gets them as one CUPS job with the dialog's options (cups_job.h).
// False, with the reason in `error`, when no page is in the range, the file
// could not be written or the printer's queue did not take the job (the
// server's reason, such as a queue that is not accepting jobs); a paused
// queue takes it and holds it.
bool printReportTo(const RenderedReport& report, QPrinter& printer, QString* error);

// The pages of the range chosen in the print dialog (all of them unless a
// range of pages was chosen), counted from 1.
RenderedReport pagesToPrint(const RenderedReport& report, const QPrinter& printer);

// The printer a report prints on: `wanted` when an installed printer has that
// name, else the system's default printer (empty when there is none).
QString resolvePrinterName(const QString& wanted, const QStringList& installed, const QString& systemDefault);

// What printing from a preview asks and tells, so that tests answer it.
struct PrintDialogs {
    // Shows the print dialog for `printer` over the preview; true when the
    // user chose to print.  By default QPrintDialog.
    std::function<bool(QPrinter& printer, QWidget* preview)> askPrinter;
    // Tells that the pages could not be printed: `target` is the PDF file's
    // path when printing to a file (`toFile`), else the printer's name.  By
    // default a message box over the preview.
    std::function<void(const QString& target, bool toFile, const QString& reason)> tellFailed;
};

class PreviewPresenter : public ReportPresenter {
public:
    // The previews are windows of their own over `parent` (the main window),
    // or over the modal dialog that is up when one is asked for; the parent
    // outlives the presenter.
    explicit PreviewPresenter(QWidget* parent = nullptr, PrintDialogs dialogs = {});
    ~PreviewPresenter() override;

    void preview(std::shared_ptr<const RenderedReport> report, const PreviewSettings& settings) override;
    bool exportSpreadsheet(const RenderedReport& report, const QString& path, QString* error) override;

    // The previews still open, oldest first.
    QList<QPrintPreviewDialog*> openPreviews() const;

private:
    QPointer<QWidget> m_parent;
    std::shared_ptr<const PrintDialogs> m_dialogs;  // shared with the previews' print buttons
    mutable QList<QPointer<QPrintPreviewDialog>> m_previews;
};

}  // namespace vlm::reports
