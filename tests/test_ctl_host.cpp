// The control library as the program uses it: registered, loaded by its
// ProgID, called by member name, its mixDone connected by name.  The test
// build of the library runs whole mixes on the simulated mixer; the shipped
// library is loaded and asked to switch on where there is no mixer.
#include "control_fixture.h"
#include "control_host.h"
#include "modal.h"
#include "pty_mixer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace vlm;
using namespace vlm::test;

namespace {

const QString kProgId = QStringLiteral("VlmCtl.ctlVelmoran");
const QString kShipped = QStringLiteral(VLMCTL_PATH);
const QString kSimulated = QStringLiteral(VLMCTL_SIM_PATH);

// The program's side of mixDone, connected by the signal's name.
class Host : public QObject {
    Q_OBJECT
public:
    explicit Host(QWidget* panel) : m_panel(panel)
    {
        connected = connect(panel, SIGNAL(mixDone(QString, QString)), this, SLOT(onMixDone(QString, QString)));
    }

    struct Done {
        QString newLog;
        QString results;
    };
    std::vector<Done> done;
    bool connected = false;
    bool okInside = false;  // cmdOK_Click answered inside the handler

public slots:
    void onMixDone(const QString& newLog, const QString& xmlResults)
    {
        done.push_back({newLog, xmlResults});
        // The log-initials dialog presses OK on the panel.
        okInside = QMetaObject::invokeMethod(m_panel, "cmdOK_Click", Qt::DirectConnection);
    }

private:
    QWidget* m_panel;
};

QStringList list(QWidget* panel, const char* name)
{
    QStringList out;
    EXPECT_TRUE(QMetaObject::invokeMethod(panel, name, Qt::DirectConnection, Q_RETURN_ARG(QStringList, out)));
    EXPECT_EQ(panel->property(name).toStringList(), out);
    return out;
}

bool call(QWidget* panel, const char* name)
{
    return QMetaObject::invokeMethod(panel, name, Qt::DirectConnection);
}

// Starts the program's side: setCompanyInfo and Init_Control as start-up
// calls them.
void startUp(QWidget* panel, short port, bool admin)
{
    EXPECT_TRUE(QMetaObject::invokeMethod(panel, "setCompanyInfo", Qt::DirectConnection,
                                          Q_ARG(QString, QStringLiteral("Corner Pharmacy")), Q_ARG(QString, QString()),
                                          Q_ARG(QString, QStringLiteral("555-0100"))));
    EXPECT_TRUE(QMetaObject::invokeMethod(panel, "Init_Control", Qt::DirectConnection, Q_ARG(short, port),
                                          Q_ARG(short, 0), Q_ARG(short, 0), Q_ARG(QString, QString()),
                                          Q_ARG(bool, admin)));
}

const char* const kManual =
    "<Formula><ID>42</ID><Name>Hydrocortisone 1%</Name><Type>9</Type><Size>3</Size><QTY>30</QTY><Make>45</Make>"
    "<CustomMix PreGrind=\"0\" FreeSpin=\"2\">"
    "<Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:01:00\" Cycles=\"0\"/>"
    "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:00\" Cycles=\"6\"/></CustomMix></Formula>";
const char* const kPreset =
    "<Formula><ID>41</ID><Name>Cold cream</Name><Type>3</Type><Size>5</Size><QTY>100</QTY><Make>100</Make>"
    "<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/></Formula>";

}  // namespace

TEST(ControlLibrary, RunsWholeMixesWhenLoadedByItsProgId)
{
    TempHome home;
    ControlRegistry registry(home.file(QStringLiteral("controls.json")));
    QString error;
    ASSERT_TRUE(registry.registerServer(kSimulated, &error)) << error.toStdString();
    EXPECT_EQ(registry.classIdFor(kProgId), QStringLiteral("{48068D3D-0E23-463F-BF4A-4B51C0A540A4}"));

    QWidget deviceWindow;
    QWidget* panel = registry.createControl(kProgId, &deviceWindow, &error);
    ASSERT_NE(panel, nullptr) << error.toStdString();
    using World = ControlSim* (*)(const QWidget*);
    const auto worldOf = reinterpret_cast<World>(QLibrary(kSimulated).resolve("vlmctl_sim_world"));
    ASSERT_NE(worldOf, nullptr);
    ControlSim& world = *worldOf(panel);

    startUp(panel, 1, false);
    EXPECT_EQ(list(panel, "FormulaTypes").value(9), QStringLiteral("Manual"));
    EXPECT_EQ(list(panel, "JarSizes").value(9), QStringLiteral("1000 ml"));
    EXPECT_EQ(list(panel, "TimeIndexs").size(), 256);
    Host host(panel);
    ASSERT_TRUE(host.connected);
    ASSERT_TRUE(call(panel, "cmdPower_Click"));
    EXPECT_TRUE(world.sim.loggedOn());

    const struct {
        const char* formula;
        const char* id;
        const char* results;
        int steps;
    } mixes[] = {{kPreset, "41", "03050000A", 0}, {kManual, "42", "09041500A", 2}};
    for (const auto& mix : mixes) {
        SCOPED_TRACE(mix.id);
        host.done.clear();
        ASSERT_TRUE(QMetaObject::invokeMethod(panel, "setFormulabyXML", Qt::DirectConnection,
                                              Q_ARG(QString, QString::fromLatin1(mix.formula))));
        ASSERT_TRUE(call(panel, "pressOK"));  // the selection or the program goes to the mixer
        EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Mount);
        ASSERT_TRUE(call(panel, "pressOK"));  // the jar is mounted
        world.runUntil([&] { return !host.done.empty(); }, 900.0);

        ASSERT_EQ(host.done.size(), 1u);
        const Host::Done& done = host.done[0];
        EXPECT_EQ(valueAt(done.newLog, "/Formula/ID"), QLatin1String(mix.id));
        EXPECT_EQ(valueAt(done.newLog, "/Formula/Size"), mix.steps ? QStringLiteral("4") : QStringLiteral("5"));
        pugi::xml_document newLog;
        newLog.load_string(done.newLog.toUtf8().constData());
        EXPECT_EQ(newLog.select_nodes("/Formula/CustomMix/Mix").size(), static_cast<std::size_t>(mix.steps));
        EXPECT_EQ(valueAt(done.results, "/Results/@Value"), QLatin1String(mix.results));
        EXPECT_EQ(valueAt(done.results, "/Results/TotalMixingRevolutions/@Value").isEmpty(), false);
        EXPECT_TRUE(host.okInside);
        // The OK from inside the handler acknowledged the data: the mixer is
        // back at its start.
        world.runUntil([&] { return world.sim.phase() == MixerSim::Phase::Idle; }, 60.0);
        EXPECT_EQ(world.sim.phase(), MixerSim::Phase::Idle);
    }
    EXPECT_TRUE(world.prompter.shown.empty());

    ASSERT_TRUE(call(panel, "cmdPower_Click"));
    EXPECT_FALSE(world.sim.attached());
    ASSERT_TRUE(call(panel, "Kill_Control"));
    delete panel;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry.liveControls(), 0);
    EXPECT_EQ(registry.unloadUnused(), 1);
    // Nothing was reported to the panel's error log.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("VlmCtl-errors.log"))));
}

TEST(ControlLibrary, TheShippedLibraryLoadsAndTellsThatNoMixerIsThere)
{
    TempHome home;
    // Port 7 names a device that does not exist.
    const QByteArray old = qgetenv("VELMORAN_COM7");
    qputenv("VELMORAN_COM7", home.file(QStringLiteral("no-such-port")).toUtf8());
    ControlRegistry registry(home.file(QStringLiteral("controls.json")));
    QString error;
    ASSERT_TRUE(registry.registerServer(kShipped, &error)) << error.toStdString();
    QWidget deviceWindow;
    QWidget* panel = registry.createControl(kProgId, &deviceWindow, &error);
    ASSERT_NE(panel, nullptr) << error.toStdString();
    EXPECT_EQ(panel->metaObject()->className(), QByteArray("vlm::ctl::ctlVelmoran"));

    EXPECT_EQ(list(panel, "FormulaTypes"), QStringList(10, QString()));
    EXPECT_EQ(list(panel, "TimeIndexs").value(166), QStringLiteral("00:10:00"));
    // Init_Control with three arguments: port, language, Override Speed.
    EXPECT_TRUE(QMetaObject::invokeMethod(panel, "Init_Control", Qt::DirectConnection, Q_ARG(short, 7), Q_ARG(short, 0),
                                          Q_ARG(short, 0)));
    EXPECT_EQ(list(panel, "FormulaTypes").value(3), QStringLiteral("Normal"));
    const QSize size = panel->size();
    panel->resize(size / 2);
    EXPECT_EQ(panel->size(), size);

    // The port's message is a real message box: answered as a user would.
    QString shown;
    auto answer = onModal<QMessageBox>([&](QMessageBox& box) {
        shown = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    ASSERT_TRUE(call(panel, "cmdPower_Click"));
    EXPECT_TRUE(answer->fired());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("It does not appear that the Velmoran is on"))) << shown.toStdString();
    auto* ok = panel->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled());
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "setFormulabyXML", Qt::DirectConnection,
                                          Q_ARG(QString, QString::fromLatin1(kPreset))));
    EXPECT_FALSE(ok->isEnabled());
    ASSERT_TRUE(call(panel, "pressOK"));

    ASSERT_TRUE(call(panel, "Kill_Control"));
    delete panel;
    // The port the link closed is deleted by the event loop; the library
    // stays until then.
    EXPECT_EQ(registry.unloadUnused(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry.unloadUnused(), 1);
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("VlmCtl-errors.log"))));
    if (old.isEmpty())
        qunsetenv("VELMORAN_COM7");
    else
        qputenv("VELMORAN_COM7", old);
}

// Unloading: a library stays loaded while any of its code runs or waits,
// and leaves memory once it has returned.  Each case deletes the panel from
// inside one kind of wait that lets events run and asks the registry to
// unload the library there; the library is a copy of its own, so that
// whether it is still mapped tells whether it was really unloaded.
namespace {

enum class Wait { KeyCts, StatusPoll, PowerOff, PauseAfterCustomMix, MixDoneHandler, MessageBox };

struct WaitCase {
    const char* name;
    Wait wait;
};

const WaitCase kWaits[] = {
    {"the_CTS_wait_of_a_key", Wait::KeyCts},
    {"the_status_poll", Wait::StatusPoll},
    {"the_two_second_wait_after_power_off", Wait::PowerOff},
    {"the_pause_after_a_custom_mix", Wait::PauseAfterCustomMix},
    {"the_programs_mixDone_handler", Wait::MixDoneHandler},
    {"a_message_box", Wait::MessageBox},
};

// Whether the process has the file mapped.
bool mapped(const QString& path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly | QIODevice::Text));
    return QString::fromLocal8Bit(maps.readAll()).contains(QFileInfo(path).canonicalFilePath());
}

// Receives mixDone by its name and runs what the test says.
class MixDoneHandler : public QObject {
    Q_OBJECT
public:
    std::function<void()> run;
public slots:
    void onMixDone(const QString&, const QString&)
    {
        if (run)
            run();
    }
};

class Unload : public ::testing::TestWithParam<WaitCase> {};

}  // namespace

TEST_P(Unload, WaitsUntilTheLibrarysCodeHasReturned)
{
    const Wait wait = GetParam().wait;
    const bool shipped = wait == Wait::MessageBox;
    TempHome home;
    const QString copy = home.file(QStringLiteral("libvlmctl-copy.so"));
    ASSERT_TRUE(QFile::copy(shipped ? kShipped : kSimulated, copy));
    ControlRegistry registry(home.file(QStringLiteral("controls.json")));
    QString error;
    ASSERT_TRUE(registry.registerServer(copy, &error)) << error.toStdString();
    // The shipped library finds no mixer on port 7 and says so in a box.
    ScopedEnv noPort("VELMORAN_COM7", home.file(QStringLiteral("no-such-port")));

    QWidget deviceWindow;
    QPointer<QWidget> panel = registry.createControl(kProgId, &deviceWindow, &error);
    ASSERT_TRUE(panel) << error.toStdString();
    ASSERT_TRUE(mapped(copy));
    ControlSim* world = nullptr;
    if (!shipped) {
        // A look-up of our own that leaves the registry's load count alone.
        void* handle = ::dlopen(QFile::encodeName(copy).constData(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        const auto worldOf = reinterpret_cast<ControlSim* (*)(const QWidget*)>(::dlsym(handle, "vlmctl_sim_world"));
        ::dlclose(handle);
        ASSERT_NE(worldOf, nullptr);
        world = worldOf(panel);
    }
    startUp(panel, shipped ? 7 : 1, false);
    MixDoneHandler handler;
    ASSERT_TRUE(
        QObject::connect(panel, SIGNAL(mixDone(QString, QString)), &handler, SLOT(onMixDone(QString, QString))));

    bool acted = false;
    int unloadedInside = -1;
    auto deleteAndUnload = [&] {
        if (acted || !panel)
            return;
        acted = true;
        delete panel.data();
        unloadedInside = registry.unloadUnused();
        EXPECT_TRUE(registry.isLoaded(copy));
    };

    if (shipped) {
        auto answer = onModal<QMessageBox>([&](QMessageBox& box) {
            deleteAndUnload();
            box.button(QMessageBox::Ok)->click();
        });
        ASSERT_TRUE(call(panel, "cmdPower_Click"));
        EXPECT_TRUE(answer->fired());
    } else {
        ASSERT_TRUE(call(panel, "cmdPower_Click"));
        ASSERT_TRUE(world->sim.loggedOn());
        const bool custom = wait == Wait::PauseAfterCustomMix;
        ASSERT_TRUE(QMetaObject::invokeMethod(panel, "setFormulabyXML", Qt::DirectConnection,
                                              Q_ARG(QString, QString::fromLatin1(custom ? kManual : kPreset))));
        switch (wait) {
        case Wait::KeyCts:
            world->pump.onPump = deleteAndUnload;
            call(panel, "pressOK");
            break;
        case Wait::PowerOff:
            world->pump.onPump = deleteAndUnload;
            call(panel, "cmdPower_Click");
            break;
        case Wait::StatusPoll:
            // A CTS change in the program's loop polls the mixer's status,
            // with no member of the panel below.
            world->pump.onPump = [&] {
                if (world->pump.depth > 1 && world->sim.phase() == MixerSim::Phase::MainMix)
                    deleteAndUnload();
            };
            break;
        case Wait::PauseAfterCustomMix: handler.run = [&] { world->pump.onPump = deleteAndUnload; }; break;
        case Wait::MixDoneHandler: handler.run = deleteAndUnload; break;
        case Wait::MessageBox: break;
        }
        if (!acted) {
            call(panel, "pressOK");  // the selection or the program goes to the mixer
            call(panel, "pressOK");  // the jar is mounted
            world->runUntil([&] { return acted; }, 900.0);
        }
        world->pump.onPump = nullptr;
    }
    handler.run = nullptr;
    ASSERT_TRUE(acted);
    EXPECT_EQ(unloadedInside, 0) << "unloaded while its code was still running";

    // Back in the program's loop, with nothing of the library on the stack.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry.liveControls(), 0);
    EXPECT_EQ(registry.unloadUnused(), 1);
    EXPECT_FALSE(registry.isLoaded(copy));
    EXPECT_FALSE(mapped(copy)) << "the library is still in memory";
}

INSTANTIATE_TEST_SUITE_P(ControlLibrary, Unload, ::testing::ValuesIn(kWaits),
                         [](const auto& info) { return std::string(info.param.name); });

#include "test_ctl_host.moc"
