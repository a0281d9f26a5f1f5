#pragma once

// Private parts of ctlVelmoran, shared by its source files.

#include "cls_display.h"
#include "cls_language.h"
#include "ctl_velmoran.h"
#include "error_reporter.h"
#include "widget_prompter.h"

#include <QPointer>

namespace vlm::ctl {

// The control library's own settings, in memory only.
struct CtlOptions {
    std::int16_t Language = 0;
    std::int16_t CommPort = 0;
};

// What the panel's members and the device model use besides the widgets.
// Its owners are the panel, every member while it runs (Call), the device
// model and the link (through the state, for as long as they live) and a
// port waiting for its deletion: it goes when the last of them does, and
// while one is there, code of the library may still run (coresInUse).
struct ctlVelmoran::Core {
    // Counts the cores of this library; first, so that it goes last.
    struct Counted {
        Counted();
        ~Counted();
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
    } counted;
    ErrorReporter err;
    WidgetPrompter prompter;
    ControlState state;
    std::unique_ptr<CtlOptions> options = std::make_unique<CtlOptions>();
    std::unique_ptr<clsLanguage> lang;  // the catalogue state.g_Lang points to
    std::unique_ptr<clsDisplay> display;
    bool killed = false;

    // The device model's events, passed to the panel while it lives.
    struct Events : VelmoranListener {
        QPointer<ctlVelmoran> panel;
        void timerStatus(bool Active) override;
        void mixDone(const XmlDoc& MixID) override;
        void screenChange(std::int16_t nScreen) override;
        void StoppedWait(std::int16_t nResult) override;
        void keysChanged() override;
    } events;

    // Message boxes have no parent: a box may still be open when the panel
    // is deleted.
    Core() { state.prompter = &prompter; }
};

// Held by every member for as long as it runs: the core, the device model
// of the moment, and whether the panel still exists.
class ctlVelmoran::Call {
public:
    explicit Call(ctlVelmoran& panel) : core(panel.m_core), model(panel.Velmoran), self(&panel) {}
    // The panel was deleted while the member waited: touch nothing of it.
    bool gone() const { return self.isNull(); }
    // Keeps a further model alive (one this member made).
    void hold(const std::shared_ptr<clsVelmoran>& m) { held = m; }

    std::shared_ptr<Core> core;
    std::shared_ptr<clsVelmoran> model;

private:
    std::shared_ptr<clsVelmoran> held;
    QPointer<ctlVelmoran> self;
};

template <class Page>
void ctlVelmoran::paint(const char* procedure, Page page)
{
    try {
        if (!m_core->display)
            throw std::logic_error("The panel's display is released");
        page(*m_core->display);
    } catch (const std::exception& e) {
        report(procedure, e);
    }
}

}  // namespace vlm::ctl
