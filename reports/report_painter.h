#pragma once

// Paints rendered pages with QPainter: on a PDF writer, on a printer and in
// the print preview, all through paintPage, so they show the same items.

#include "report_page.h"

#include <QString>

class QIODevice;
class QPainter;
class QPrinter;

namespace vlm::reports {

// Paints one page; the painter's coordinates are twips from the paper's top
// left corner.  Text boxes hold a line unless their height holds two, in
// which case the text wraps at word boundaries; text keeps a small distance
// from the sides of its box and is clipped to it.
void paintPage(QPainter& painter, const RenderedPage& page);

// Paints every page on `printer` (set to the full page: positions count from
// the paper's edge).  False when the printer cannot be painted on.
bool printReport(const RenderedReport& report, QPrinter& printer);

// The pages as a PDF (fonts embedded) written to `out`, which is open for
// writing; false with the reason when painting or writing failed.
bool writePdf(const RenderedReport& report, QIODevice& out, QString* error);
// The PDF as a file, through a temporary file renamed over `path`.
bool writePdfFile(const RenderedReport& report, const QString& path, QString* error);

} // namespace vlm::reports
