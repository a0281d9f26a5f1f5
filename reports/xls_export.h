#pragma once

// Spreadsheet export of rendered pages: an Excel 97 workbook (a compound
// document holding a BIFF8 Workbook stream) with one sheet in which every
// visible text item of the pages is a cell, in reading order (sheet_cells.h).

#include "report_page.h"

#include <QString>

class QIODevice;

namespace vlm::reports {

// Writes the workbook to `out`, which is open for writing.  False, with the
// reason in `error`, when the pages do not fit on one sheet or the device
// fails; the device may then hold part of the file.
bool writeXls(const RenderedReport& report, QIODevice& out, QString* error, const QString& sheetName = {});

// The workbook as a file at `path`, written to a temporary file in the same
// folder and renamed over `path`: a failure leaves an earlier file as it was.
bool exportXlsFile(const RenderedReport& report, const QString& path, QString* error, const QString& sheetName = {});

}  // namespace vlm::reports
