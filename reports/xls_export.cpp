/*
 * Builds the spreadsheet file in two stages: the cells become a BIFF workbook stream, which is
 * then wrapped in a compound file under the stream name Workbook. exportXlsFile first writes the
 * whole file into memory and only then hands it to saveFileAtomically, so a failed build never
 * touches the target path.
 */
#include "xls_export.h"

#include "biff_workbook.h"
#include "compound_file.h"
#include "save_file.h"
#include "sheet_cells.h"

#include <QBuffer>
#include <QIODevice>

namespace vlm::reports {

bool writeXls(const RenderedReport& report, QIODevice& out, QString* error, const QString& sheetName)
{
    const QByteArray workbook = BiffWorkbook::build(sheetCells(report), sheetName, error);
    // An empty workbook is taken as failure; `error` went to the build and is not overwritten
    // here.
    if (workbook.isEmpty())
        return false;
    const QByteArray file = CompoundFile::build(QStringLiteral("Workbook"), workbook);
    // A short write counts as a failure, and an empty device error string is replaced by a fixed
    // message.
    if (out.write(file) != file.size()) {
        if (error)
            *error = out.errorString().isEmpty() ? QStringLiteral("The file could not be written.") : out.errorString();
        return false;
    }
    return true;
}

bool exportXlsFile(const RenderedReport& report, const QString& path, QString* error, const QString& sheetName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeXls(report, buffer, error, sheetName))
        return false;
    return saveFileAtomically(path, bytes, error);
}

}  // namespace vlm::reports
