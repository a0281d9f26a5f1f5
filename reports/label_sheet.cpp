/*
 * Lays out a Letter sheet of label cells in kLabelColumns columns, each kLabelHeight high.
 * detailFormat moves one cell across and then down, starts the labels at the chosen row and
 * column, and hides each field of the cells before the start. fetchData ends the run once the last
 * label is laid out.
 */
#include "label_sheet.h"

namespace vlm::reports {

LabelSheet::LabelSheet(ReportContext context, int columnWidth) : m_context(std::move(context))
{
    page.paperWidth = 12240;  // Letter, portrait
    page.paperHeight = 15840;
    page.marginLeft = 0;
    page.marginRight = 0;
    page.marginTop = kSheetMargin;
    page.marginBottom = kSheetMargin;
    page.columns = kLabelColumns;
    page.columnWidth = columnWidth;
    detail.use(kLabelHeight);
}

void LabelSheet::fetchData(bool& eof)
{
    // Without a start position no cell would ever start the labels.
    eof = m_end || !m_position.chosen();
}

void LabelSheet::detailFormat()
{
    if (m_cellColumn == kLabelColumns) {
        ++m_cellRow;
        m_cellColumn = 1;
    } else {
        ++m_cellColumn;
    }
    // m_cellRow counts completed rows, so the cell's row is m_cellRow + 1. For Row 2, Column 3,
    // the sixth cell matches: (0,1), (0,2), (0,3), (1,1), (1,2), (1,3).
    if (m_cellRow + 1 == m_position.Row && m_cellColumn == m_position.Column) {
        m_started = true;
        m_count = 1;
    }
    // With NumLabels 2, the start cell raises m_count to 2, and the next cell sets m_end, so
    // exactly two labels print.
    if (m_started) {
        if (m_count < m_position.NumLabels)
            ++m_count;
        else
            m_end = true;
    }
    fillLabel();
    for (Field& f : detail.fields())
        f.visible = m_started;
}

}  // namespace vlm::reports
