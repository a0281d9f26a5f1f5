#pragma once

// Paints rendered pages with QPainter: on a PDF writer, on a printer and in
// the print preview (preview_presenter.h), all through paintPage, so they
// show the same items.

#include "report_page.h"

#include <QPageLayout>
#include <QString>

class QIODevice;
class QPagedPaintDevice;
class QPainter;

namespace vlm::reports {

// Paints one page; the painter's coordinates are twips from the paper's top
// left corner.  Text boxes hold a line unless their height holds two, in
// which case the text wraps at word boundaries; text keeps a small distance
// from the sides of its box and is fitted into it (text_fit.h), so nothing
// is clipped.
void paintPage(QPainter& painter, const RenderedPage& page);

// The paper of the report's pages, without margins (positions count from
// the paper's edge).
QPageLayout pageLayout(const RenderedReport& report);
// Paints every page on `device`, a new page for each after the first;
// `scale` turns twips into the device's units.
void paintPages(QPainter& painter, QPagedPaintDevice& device, const RenderedReport& report, double scale);

// The pages as a PDF (fonts embedded) written to `out`, which is open for
// writing; false with the reason when painting or writing failed.
// `title` is the document's title its readers show.
bool writePdf(const RenderedReport& report, QIODevice& out, QString* error, const QString& title = {});
// The PDF as a file, through a temporary file renamed over `path`.
bool writePdfFile(const RenderedReport& report, const QString& path, QString* error, const QString& title = {});

}  // namespace vlm::reports
