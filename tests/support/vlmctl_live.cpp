// The control library on a simulated mixer in real time, for running the
// program without a mixer (never shipped): the real panel, made by the same
// ProgID, whose serial port, whatever its number, is a pseudo-terminal the
// simulator serves from a thread of its own, with the simulator's CTS line.
// The panel keeps the program's clock, event loop and message boxes.  The
// data of a mix take 5 s to calculate, time enough to press a key on
// "Calculation of data".  Each key that reaches the mixer is written to
// standard error ("vlmctl_live: sent Plus"), for a person or a probe to see
// what went.
#include "control_host.h"
#include "ctl_factory.h"
#include "device_command.h"
#include "pty_mixer.h"

#include <cstdio>

namespace {

using vlm::test::MixerSim;
using vlm::test::PtyCtsPort;
using vlm::test::PtyMixer;

// The one mixer, until the library is unloaded.
struct LiveMixer {
    static MixerSim::Timing timing()
    {
        MixerSim::Timing t;
        t.byteTime = 10.0 / 19200;
        t.calculate = 5.0;
        return t;
    }
    MixerSim sim{timing()};
    PtyMixer server{sim};
};

LiveMixer& mixer()
{
    static LiveMixer live;
    return live;
}

const char* keyName(int command)
{
    switch (command) {
    case vlm::ctl::cOK: return "OK";
    case vlm::ctl::cEsc: return "Escape";
    case vlm::ctl::cPlus: return "Plus";
    case vlm::ctl::cMinus: return "Minus";
    case vlm::ctl::cReadLastID: return "Get last ID";
    default: return nullptr;
    }
}

// Port number n names the pseudo-terminal (VELMORAN_COMn) when it is opened.
class LivePort : public PtyCtsPort {
public:
    LivePort() : PtyCtsPort(CtsSource::Counter, [] { return mixer().server.ctsToggles(); }) {}
    void open(int portNumber) override
    {
        qputenv(("VELMORAN_COM" + QByteArray::number(portNumber)).constData(),
                mixer().server.slavePath().toLocal8Bit());
        PtyCtsPort::open(portNumber);
    }
    void write(const Bytes& data) override
    {
        PtyCtsPort::write(data);
        if (const char* key = data.empty() ? nullptr : keyName(data.front())) {
            std::fprintf(stderr, "vlmctl_live: sent %s\n", key);
            std::fflush(stderr);
        }
    }
};

}  // namespace

class VlmCtlLiveFactory : public QObject, public vlm::ControlFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VlmControlFactory_iid FILE "vlmctl_sim.json")
    Q_INTERFACES(vlm::ControlFactory)
public:
    QWidget* createControl(const QString& progId, QWidget* parent) override
    {
        return m_maker.make(progId, parent, [](vlm::ctl::ctlVelmoran& panel) {
            mixer();
            panel.state().portFactory = [] { return std::unique_ptr<vlm::SerialPort>(new LivePort); };
        });
    }
    bool canUnload() const override { return m_maker.canUnload(); }

private:
    vlm::ctl::CtlVelmoranMaker m_maker;
};

#include "vlmctl_live.moc"
