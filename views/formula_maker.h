#pragma once

// The Current Formula view as the other windows call it: the Make of the
// Formulas and Patients views, and the log of a finished mix.

#include <QtGlobal>

#include <memory>

namespace vlm::app {

class clsFormula;

class FormulaMaker {
public:
    virtual ~FormulaMaker() = default;
    // Make in the Formulas and Patients views: `formula` (the handing view's
    // own object, which is never changed) becomes the current formula, the
    // Current Formula view is selected and the formula is made there: the
    // quantity, the hand-over to the mixer panel, the worksheet when asked.
    virtual void makeFormula(const std::shared_ptr<clsFormula>& formula) = 0;
    // The scaled copy last handed to the mixer panel, when it is the formula
    // with that key made in that quantity; null otherwise.  The log of its
    // mix records this copy: what was made, also when the stored formula was
    // edited or deleted meanwhile.
    virtual std::shared_ptr<const clsFormula> madeFormula(qint64 FormulaID, qint16 quantity) const = 0;
    // The mixer panel reported a mix and its logging is over: the panel
    // holds no formula any more (it empties it at the OK that acknowledges
    // the mix, and before it reports the last mix's data).
    virtual void mixEnded() {}
};

}  // namespace vlm::app
