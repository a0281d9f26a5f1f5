#pragma once

// A link over the real termios port: the simulated mixer serves a
// pseudo-terminal in real time and port `portNumber` names it.  The link
// sees no CTS change unless given the mixer's CTS line (useCtsLine).

#include "cls_comm.h"
#include "error_reporter.h"
#include "fakes.h"
#include "pty_mixer.h"

namespace vlm::test {

struct PtyLink {
    PtyLink(int portNumber, const MixerSim::Timing& timing)
        : sim(timing),
          server(sim),
          env(("VELMORAN_COM" + QByteArray::number(portNumber)).constData(), server.slavePath())
    {
        state.g_Err = &err;
        state.prompter = &prompter;
        state.folder = home.path();
        state.fillNameTables();
        link = ctl::clsComm::create(sharedState);
    }

    // The ports the link opens from now on read the mixer's CTS changes.
    void useCtsLine() { state.portFactory = server.ctsPortFactory(); }

    TempHome home;
    ErrorReporter err;
    ScriptedPrompter prompter;
    MixerSim sim;
    PtyMixer server;
    ScopedEnv env;
    std::shared_ptr<ctl::ControlState> sharedState = std::make_shared<ctl::ControlState>();
    ctl::ControlState& state = *sharedState;
    std::shared_ptr<ctl::clsComm> link;
};

}  // namespace vlm::test
