#pragma once

// The mixer panel control as the views reach it: the Current Formula view
// hands it the formula to make, and the log of a finished mix presses its OK.

#include <QString>

namespace vlm::app {

class MixerPanel {
public:
    virtual ~MixerPanel() = default;
    // False when the panel did not take the formula (a mix is in progress,
    // or the document could not be read).
    virtual bool setFormulabyXML(const QString& xmlFormula) = 0;
    virtual bool mixInProgress() = 0;
    // Presses OK on the panel, which takes the mixer off its end-of-mix
    // screen; the panel then waits on the mixer, letting events run.
    virtual void cmdOK_Click() = 0;
};

}  // namespace vlm::app
