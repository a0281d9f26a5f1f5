#pragma once

// A device model on the simulated mixer, with the display labels and a
// listener that does what the control does with the model's events.

#include "case_name.h"
#include "cls_velmoran.h"
#include "comm_fixture.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vlm::test {

// Paints as usual and notes the name of every page painted (the header that
// the prompts paint first is not noted).
class RecordingDisplay : public ctl::clsDisplay {
public:
    RecordingDisplay(const ctl::ControlState& state, QStringList& painted) : clsDisplay(state), m_painted(painted) {}

    void showSelectPrompt() override
    {
        note("showSelectPrompt");
        clsDisplay::showSelectPrompt();
    }
    void showPressOK() override
    {
        note("showPressOK");
        clsDisplay::showPressOK();
    }
    void showMountJar() override
    {
        note("showMountJar");
        clsDisplay::showMountJar();
    }
    void showCalculating() override
    {
        note("showCalculating");
        clsDisplay::showCalculating();
    }
    void showMixingData(const ctl::XmlDoc& doc) override
    {
        note("showMixingData");
        clsDisplay::showMixingData(doc);
    }
    void showMainMixRunning() override
    {
        note("showMainMixRunning");
        clsDisplay::showMainMixRunning();
    }
    void showMainMixBreak() override
    {
        note("showMainMixBreak");
        clsDisplay::showMainMixBreak();
    }
    void showPregrindRunning() override
    {
        note("showPregrindRunning");
        clsDisplay::showPregrindRunning();
    }
    void showPregrindBreak() override
    {
        note("showPregrindBreak");
        clsDisplay::showPregrindBreak();
    }
    void showPregrindReady() override
    {
        note("showPregrindReady");
        clsDisplay::showPregrindReady();
    }

private:
    void note(const char* page) { m_painted << QString::fromLatin1(page); }
    QStringList& m_painted;
};

class PanelFixture : public ::testing::Test, protected SimBench {
protected:
    PanelFixture()
    {
        upper = new QLabel(&panel);
        lower = new QLabel(&panel);
        upper->setGeometry(0, 1, 372, 76);
        lower->setGeometry(0, 78, 372, 76);
    }

    ~PanelFixture() override { powerOff(); }

    // The panel's formula: type, jar size and the CustomMix document (none:
    // a new holder's).
    void loadFormula(std::int16_t type, std::int16_t jar, const char* customMix = nullptr)
    {
        state.g_Formula = std::make_shared<ctl::clsFormula>();
        state.g_Formula->frm_FormType = type;
        state.g_Formula->frm_JarSize = jar;
        if (customMix) {
            state.g_Formula->frm_Mix = std::make_shared<pugi::xml_document>();
            state.g_Formula->frm_Mix->load_string(customMix);
        }
    }

    // Power on: a new device model connects and shows sStartUp.
    bool powerOn()
    {
        model = ctl::clsVelmoran::create(sharedState, &listener, std::make_unique<RecordingDisplay>(state, painted));
        weakModel = model;
        return model->startVelmoran(1, upper, lower);
    }

    // Power off as the control does it: let go of the model, stop the timer.
    void powerOff()
    {
        if (std::shared_ptr<ctl::clsVelmoran> owner = std::move(model))
            owner->release();
        listener.timerStatus(false);
    }

    // Forget what was painted and raised so far.
    void mark()
    {
        painted.clear();
        listener.screens.clear();
        sentBefore = sim.commands().size();
    }

    std::vector<int> sentSinceMark() const { return commandsFrom(sentBefore); }

    // Runs the program's main loop until `done` or `seconds` have passed.
    void runUntil(const std::function<bool()>& done, double seconds)
    {
        const double end = clock.now() + seconds;
        while (!done() && clock.now() < end)
            pump.processEvents(1.0);
    }

    std::int16_t screen() const { return state.m_intCurrScreen; }
    ctl::LinkStatus status() const { return model ? model->CommStatus() : ctl::enPreProgram; }

    // What the control does with the model's events.
    struct ControlListener : ctl::VelmoranListener {
        explicit ControlListener(PanelFixture& f) : fixture(f) {}

        void screenChange(std::int16_t nScreen) override
        {
            screens.push_back(nScreen);
            if (onScreen)
                onScreen(nScreen);
        }
        void StoppedWait(std::int16_t nResult) override
        {
            stoppedWaits.push_back(nResult);
            if (onStoppedWait)
                onStoppedWait(nResult);
            if (nResult == 3 && fixture.model)
                fixture.model->sendCommand(ctl::cEsc, false);
        }
        void timerStatus(bool active) override
        {
            if (active && timer == 0)
                timer = fixture.pump.startTimer(2.0, [this] {
                    if (fixture.model)
                        fixture.model->CheckMixTime();
                });
            if (!active && timer != 0) {
                fixture.pump.stopTimer(timer);
                timer = 0;
            }
        }
        void keysChanged() override { keysTold.push_back(fixture.state.m_intCurrScreen); }
        void mixDone(const ctl::XmlDoc& results) override
        {
            mixDones.push_back(results);
            stateAtMixDone = {fixture.state.g_CustomMix, fixture.state.g_ClearOnOK};
            if (fixture.state.g_Formula)
                newLogs.push_back(fixture.state.g_Formula->getFormulaXML(results, &fixture.err));
            if (onMixDone)
                onMixDone(results);
        }

        PanelFixture& fixture;
        std::vector<int> screens;
        std::vector<int> stoppedWaits;
        std::vector<int> keysTold;  // the screen at each keysChanged
        std::vector<ctl::XmlDoc> mixDones;
        std::vector<ctl::XmlDoc> newLogs;
        std::pair<bool, bool> stateAtMixDone{};  // g_CustomMix, g_ClearOnOK
        int timer = 0;
        std::function<void(int)> onScreen;
        std::function<void(int)> onStoppedWait;
        std::function<void(const ctl::XmlDoc&)> onMixDone;
    };

    QWidget panel;
    QLabel* upper = nullptr;
    QLabel* lower = nullptr;
    QStringList painted;
    ControlListener listener{*this};
    std::shared_ptr<ctl::clsVelmoran> model;
    std::weak_ptr<ctl::clsVelmoran> weakModel;
    std::size_t sentBefore = 0;
};

}  // namespace vlm::test
