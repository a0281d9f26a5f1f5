#pragma once

// What the quantity dialog (frmMake) hands back, through
// MakeDialogs::askQuantity: the quantity to make (0 or less: cancelled) and
// whether the worksheet is to be printed.

namespace vlm::app {

struct QuantityAnswer {
    double MakeQty = 0;
    bool printWorksheet = false;
};

}  // namespace vlm::app
