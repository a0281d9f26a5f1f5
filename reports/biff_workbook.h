#pragma once

// The Workbook stream of an Excel 97 (BIFF8) file with one sheet of text and
// number cells: the workbook globals (code page UTF-16, fonts, number
// formats, cell formats, the sheet's entry and the shared string table) and
// the sheet (dimensions, cells, window).  Texts go to the shared string
// table; numbers keep their count of decimals, or their own number format
// (money with its currency symbol), as their cell format.

#include "sheet_cells.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace vlm::reports {

class BiffWorkbook {
public:
    // The most a BIFF8 sheet holds.
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;

    // The stream; empty with the reason in `error` when the cells do not fit
    // on one sheet.  The sheet's name is cut to 31 characters and loses the
    // characters a sheet name may not hold; an empty name gives "Sheet1".
    static QByteArray build(const std::vector<SheetCell>& cells, const QString& sheetName, QString* error);

    static QString sheetNameFrom(const QString& name);
};

}  // namespace vlm::reports
