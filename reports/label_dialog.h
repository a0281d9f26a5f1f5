#pragma once

// The label dialog as the label sheets ask it: how many labels to print and
// on which of the 30 positions of a 3 x 10 sheet the first one goes.  The
// program's dialog is frmSelPrint (frm_sel_print.h); tests answer with a
// fake.

#include <QtGlobal>

namespace vlm::reports {

// A sheet has 3 columns and 10 rows of labels.
constexpr int kLabelColumns = 3;
constexpr int kLabelRows = 10;

// The answer of one label dialog.  Row and Column count from 1; both are 0
// when the dialog was closed without a start position.
struct LabelPosition {
    qint16 NumLabels = 1;
    qint16 Row = 0;
    qint16 Column = 0;

    // A start position on the sheet was chosen.
    bool chosen() const { return Row >= 1 && Row <= kLabelRows && Column >= 1 && Column <= kLabelColumns; }
    bool operator==(const LabelPosition&) const = default;
};

class LabelDialog {
public:
    virtual ~LabelDialog() = default;
    // Shows a new label dialog modally and returns its answer once it is
    // closed.
    virtual LabelPosition askLabelPosition() = 0;
};

}  // namespace vlm::reports
