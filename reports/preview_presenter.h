#pragma once

// The program's presenter: each preview is a QPrintPreviewDialog that owns
// its pages and deletes itself when closed, modeless over the main window,
// or modal over the modal dialog it was asked for in; exports are Excel 97
// files (xls_export.h).

#include "report_presenter.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace vlm::reports {

// Paints every page on `printer` (set to the full page: positions count from
// the paper's edge).  False when the printer cannot be painted on.
bool printReport(const RenderedReport& report, QPrinter& printer);

// The printer a report prints on: `wanted` when an installed printer has that
// name, else the system's default printer (empty when there is none).
QString resolvePrinterName(const QString& wanted, const QStringList& installed, const QString& systemDefault);

class PreviewPresenter : public ReportPresenter {
public:
    // The previews are windows of their own over `parent` (the main window),
    // or over the modal dialog that is up when one is asked for; the parent
    // outlives the presenter.
    explicit PreviewPresenter(QWidget* parent = nullptr);
    ~PreviewPresenter() override;

    void preview(std::shared_ptr<const RenderedReport> report, const PreviewSettings& settings) override;
    bool exportSpreadsheet(const RenderedReport& report, const QString& path, QString* error) override;

    // The previews still open, oldest first.
    QList<QPrintPreviewDialog*> openPreviews() const;

private:
    QPointer<QWidget> m_parent;
    mutable QList<QPointer<QPrintPreviewDialog>> m_previews;
};

}  // namespace vlm::reports
