// The panel's buttons and keys, the per-screen enabling and the 2-second
// timer of a running mix.
#include "ctl_velmoran_p.h"

#include "step_editor.h"

#include <QPushButton>
#include <QTabWidget>

#include <stdexcept>

namespace vlm::ctl {

void ctlVelmoran::pressOK()
{
    cmdOK_Click();
}

void ctlVelmoran::cmdOK_Click()
{
    Call call(*this);
    try {
        const std::shared_ptr<clsVelmoran> model = call.model;
        if (!panelOn())
            return;
        const bool manual = model->MixType() == kManualType;
        auto notForAManualMix = [this] {
            message(T("Please set manual mix parameters below or to the left, then click OK."), MsgIcon::Critical,
                    T("Formula Error"));
        };
        if (model->CurrScreen() == sStartUp) {
            // OK on the start-up screen starts the formula loaded.
            if (model->takesKey(cOK) && model->CommStatus() == enPreProgram)
                cmdExecute_Click();
            else if (manual && !model->starting())
                notForAManualMix();
            return;
        }
        if (!model->takesKey(cOK)) {
            // The mixer takes no OK here: nothing is sent.
            if (manual)
                notForAManualMix();
            return;
        }
        ControlState& state = m_core->state;
        if (state.g_ClearOnOK) {
            clearFormula();
            state.g_ClearOnOK = false;
        }
        if (manual && model->CurrScreen() == sMixingData)
            cmdClear->setEnabled(true);
        else if (manual && model->CurrScreen() == sMount)
            cmdClear->setEnabled(false);
        model->sendCommand(cOK, false);
    } catch (const std::exception& e) {
        if (!call.gone())
            report("cmdOK_Click", e);
    }
}

void ctlVelmoran::cmdExecute_Click()
{
    Call call(*this);
    try {
        ControlState& state = m_core->state;
        const std::shared_ptr<clsFormula> formula = state.g_Formula;
        if (!formula || formula->frm_FormType == 0 || formula->frm_JarSize == 0) {
            message(T("Invalid formula settings"), MsgIcon::Critical, T("Formula Error"));
            return;
        }
        const XmlDoc mix = custom->makeCustomXML();
        if (!mix)
            throw std::runtime_error("The custom mix document could not be made");
        formula->frm_Mix = mix;
        if (formula->frm_FormType == kManualType && !mix->document_element().first_child()) {
            message(T("Invalid formula settings, missing custom settings"), MsgIcon::Critical, T("Formula Error"));
            return;
        }
        // Steps added or loaded before the jar was changed may mix faster
        // than the jar allows.
        const QList<int> tooFast = stepsOverSpeedCap();
        if (!tooFast.isEmpty()) {
            QStringList steps;
            for (int step : tooFast)
                steps << QString::number(step);
            message(T("These steps mix faster than the jar size allows:") + QLatin1Char(' ')
                        + steps.join(QStringLiteral(", ")),
                    MsgIcon::Critical, T("Formula Error"));
            return;
        }
        if (!panelOn())
            return;
        const std::shared_ptr<clsVelmoran> model = Velmoran;
        call.hold(model);
        // A mix that finished without its OK is no longer waiting: the OK
        // that mounts the jar must not empty the formula now being mixed.
        state.g_ClearOnOK = false;
        model->startMix(state.g_Formula);
        if (call.gone())
            return;
        cmdClear->setEnabled(false);
        // A start that did not go ahead leaves the mixer on its start-up
        // screen: the panel is as it was before.
        if (panelOn() && Velmoran == model && model->CurrScreen() == sStartUp)
            Velmoran_screenChange(sStartUp);
    } catch (const std::exception& e) {
        if (!call.gone())
            report("cmdExecute_Click", e);
    }
}

void ctlVelmoran::sendKey(const char* procedure, std::int32_t command, bool debug)
{
    Call call(*this);
    try {
        if (!panelOn())
            return;
        // The panel's Escape waits, as the Escape button's does, while the
        // mixer moves to its start position.
        if (command == cEsc && !debug)
            call.model->pressEscape();
        else
            call.model->sendCommand(command, debug);
    } catch (const std::exception& e) {
        if (!call.gone())
            report(procedure, e);
    }
}

void ctlVelmoran::cmdPlus_Click()
{
    sendKey("cmdPlus_Click", cPlus, false);
}

// The service tab's Minus is the technician's: it goes to the mixer on any
// screen, as the tab's other commands do.  The user's "-" key is a panel
// key like the others.
void ctlVelmoran::cmdMinus_Click()
{
    sendKey("cmdMinus_Click", cMinus, true);
}

void ctlVelmoran::cmdEsc_Click()
{
    Call call(*this);
    try {
        if (!panelOn() || !call.model->takesKey(cEsc))
            return;
        if (call.model->CurrScreen() == sMount) {
            message(T("Velmoran must be reset."), MsgIcon::None, m_core->state.appTitle);
            if (call.gone())
                return;
        }
        // Deferred while the mixer moves to its start position.
        call.model->pressEscape();
    } catch (const std::exception& e) {
        if (!call.gone())
            report("cmdESC_Click", e);
    }
}

void ctlVelmoran::UserControl_KeyPress(int KeyAscii)
{
    switch (KeyAscii) {
    case 27: sendKey("UserControl_KeyPress", cEsc, false); break;
    case 43: sendKey("UserControl_KeyPress", cPlus, false); break;
    case 45: sendKey("UserControl_KeyPress", cMinus, false); break;
    default: break;
    }
}

void ctlVelmoran::cmdGetID_Click()
{
    Call call(*this);
    try {
        // While a mix is under way the mixer's last mix is not what the
        // panel shows, and the panel stays with the mix: the formula being
        // mixed is kept and nothing is sent.
        if (panelOn() && !call.model->takesKey(cReadLastID))
            return;
        clearFormula();
        // mixDone reaches the program from inside this send.
        if (panelOn())
            call.model->sendCommand(cReadLastID, false);
        if (call.gone())
            return;
        // The mixer gave the data and stays idle: data the program did not
        // acknowledge (it did not log them) do not keep the panel from the
        // next formula.
        if (panelOn())
            call.model->leaveMixingData();
        if (m_Started)
            paint("cmdGetID_Click", [](clsDisplay& d) { d.showSelectPrompt(); });
        backToStartUp();
        if (formulaChosen())
            cmdClear->setEnabled(true);
        tabFormula->setCurrentIndex(TabGeneral);
        setCustomTabEnabled(false);
    } catch (const std::exception& e) {
        if (!call.gone())
            report("cmdGetID_Click", e);
    }
}

void ctlVelmoran::cmdClear_Click()
{
    try {
        clearFormula();
        tabFormula->setCurrentIndex(TabGeneral);
        setCustomTabEnabled(false);
        if (m_Started)
            paint("cmdClear_Click", [](clsDisplay& d) { d.showSelectPrompt(); });
        backToStartUp();
    } catch (const std::exception& e) {
        report("cmdClear_Click", e);
    }
}

void ctlVelmoran::backToStartUp()
{
    if (const std::shared_ptr<clsVelmoran> model = Velmoran)
        model->setCurrScreen(sStartUp);
    Velmoran_screenChange(sStartUp);
}

void ctlVelmoran::Velmoran_screenChange(std::int16_t nScreen)
{
    switch (nScreen) {
    case sStartUp:
        cboFormType->setEnabled(true);
        cboJarSize->setEnabled(true);
        setCustomTabEnabled(true);
        if (formulaChosen())
            cmdClear->setEnabled(true);
        break;
    case sMount:
        cboFormType->setEnabled(false);
        cboJarSize->setEnabled(false);
        setCustomTabEnabled(false);
        break;
    default: break;
    }
    enableKeys();
    if (nScreen == sMount)
        cmdOK->setFocus();
}

void ctlVelmoran::enableKeys()
{
    const std::shared_ptr<clsVelmoran> model = panelOn() ? Velmoran : nullptr;
    auto applies = [&model](std::int32_t key) { return model && model->takesKey(key); };
    cmdOK->setEnabled(applies(cOK) && (model->CurrScreen() != sStartUp || formulaChosen()));
    cmdPlus->setEnabled(applies(cPlus));
    cmdGetID->setEnabled(applies(cReadLastID));
    cmdEsc->setEnabled(applies(cEsc));
}

void ctlVelmoran::Velmoran_timerStatus(bool Active)
{
    if (!tmrDataSet2)
        return;
    if (Active)
        tmrDataSet2->start();
    else
        tmrDataSet2->stop();
}

void ctlVelmoran::tmrDataSet2_Timer()
{
    Call call(*this);
    try {
        if (panelOn())
            call.model->CheckMixTime();
    } catch (const std::exception& e) {
        if (!call.gone())
            report("tmrDataSet2_Timer", e);
    }
}

}  // namespace vlm::ctl
