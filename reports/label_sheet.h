#pragma once

// What the two label designs share: Letter sheets of 3 x 10 labels of one
// inch (margins of half an inch above and below, none at the sides), the
// label dialog's answer kept by the input member, and the placement of the
// labels.  The print procedure asks the label dialog before it makes the
// report (askLabelPosition, print_frame.h).
//
// The engine lays out one detail cell after the other, across and then
// down, onto as many sheets as it takes.  The cells before the chosen start
// position are laid out empty (their fields hidden, so they print and export
// nothing); from the start cell on, NumLabels identical labels follow (at
// least one), and the report ends after the last of them.  A run therefore
// has (Row - 1) * 3 + (Column - 1) + NumLabels cells.

#include "label_dialog.h"
#include "report_data.h"
#include "report_design.h"

namespace vlm::reports {

class LabelSheet : public ReportDesign {
public:
    // The height of a label and the top margin of a sheet, in twips.
    static constexpr int kLabelHeight = 1440;
    static constexpr int kSheetMargin = 720;

    void fetchData(bool& eof) override;
    void detailFormat() override;

    // The dialog's answer as the input member kept it.
    const LabelPosition& position() const { return m_position; }

protected:
    // `columnWidth`: the width of a label cell in twips.
    LabelSheet(ReportContext context, int columnWidth);

    // Keeps the label dialog's answer.  Without a start position the report
    // has no labels.
    void setPosition(const LabelPosition& position) { m_position = position; }
    // Fills every field of the detail cell being laid out.
    virtual void fillLabel() = 0;

    ReportContext m_context;

private:
    LabelPosition m_position;
    // The cell being laid out: its column (1 to 3, 0 before the first cell)
    // and the number of rows completed before it.
    int m_cellColumn = 0;
    int m_cellRow = 0;
    bool m_started = false;
    int m_count = 0;  // labels since the start cell
    bool m_end = false;
};

}  // namespace vlm::reports
