#pragma once

// A mixer panel for the views' tests: it takes every formula, has no mix in
// progress, and counts the OKs it is given, running what the test sets as
// the panel's wait on the mixer.

#include "mixer_panel.h"

#include <QStringList>

#include <functional>

namespace vlm::test {

class FakeMixerPanel : public app::MixerPanel {
public:
    bool setFormulabyXML(const QString& xmlFormula) override
    {
        formulas << xmlFormula;
        return true;
    }
    bool mixInProgress() override { return false; }
    void cmdOK_Click() override
    {
        ++oks;
        if (onOK)
            onOK();
    }

    // The formula documents handed over, in order.
    QStringList formulas;
    // How often OK was pressed.
    int oks = 0;
    // Runs inside each OK, as the panel's wait on the mixer.
    std::function<void()> onOK;
};

}  // namespace vlm::test
