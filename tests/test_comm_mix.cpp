// Whole mixes against the simulated mixer, from the logon to the Results
// document, with a scripted panel in the place of the device model.
#include "comm_fixture.h"
#include "mix_program.h"

#include <algorithm>
#include <optional>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

// Does with the link what the panel does on the way through a mix: the
// 2-second timer while the mix timer runs, the free-spin and calculation
// waits, and taking the Results document.
class ScriptedPanel : public CommListener {
public:
    ScriptedPanel(clsComm& comm, SimPump& pump) : m_comm(comm), m_pump(pump) {}
    ~ScriptedPanel() override { timerStatus(false); }

    void timerStatus(bool active) override
    {
        if (active && m_timer == 0)
            m_timer = m_pump.startTimer(2.0, [this] { m_comm.CheckMixTime(); });
        if (!active && m_timer != 0) {
            m_pump.stopTimer(m_timer);
            m_timer = 0;
        }
    }
    void machineStatus(bool mixing, double /*percent*/) override
    {
        if (mixing && m_comm.Status() == enFreespin && !freeSpinShown) {
            freeSpinShown = true;
            m_comm.waitforCTS(1, 1);
            m_comm.waitforCTS(1, 1);
        }
    }
    // The mixer says "finished" at the end of its pregrind too: only the
    // end of the main mix is the end of the mix.
    void functionStatus(bool active, bool successful) override
    {
        if (!active && successful && mainMix && !calculating) {
            calculating = true;
            m_comm.setStatus(enCalculate);
            m_comm.waitforCTS(1, 0);
            m_comm.setStatus(enData);
            m_comm.waitforCTS(1, 2);
        }
    }
    void mixDone(const XmlDoc& doc) override
    {
        results = doc;
        ++mixDones;
        m_comm.setStatus(enPostProgram);
    }

    bool mainMix = false;  // OK on the mount screen started the main mix
    bool freeSpinShown = false;
    bool calculating = false;
    XmlDoc results;
    int mixDones = 0;

private:
    clsComm& m_comm;
    SimPump& m_pump;
    int m_timer = 0;
};

struct Mix : CommFixture {
    Mix() { newLink(); }

    // A new link (as at every power-on) with a new panel listening.
    void newLink()
    {
        comm->release();
        comm = clsComm::create(sharedState);
        panel = std::make_unique<ScriptedPanel>(*comm, pump);
        comm->setListener(panel.get());
    }

    // From power-on to the user's OK on the mount screen (and through the
    // pregrind when the program has one).
    void startAndRun(const Bytes& selection, const Bytes* program)
    {
        ASSERT_TRUE(start());
        comm->setStatus(enPreProgram);
        state.g_CustomMix = program != nullptr;
        comm->SendCommand(cSelectPreSet, 0, selection, 1);
        if (program)
            comm->SendCommand(cSetProgram, 0, *program, 1);
        for (std::int32_t readBack : {cGetCurrMix, cGetProgram, cLightSensor})
            comm->SendCommand(readBack, 0, nullptr, 1);
        ASSERT_TRUE(comm->SendCommand(cOperateMix, 1));
        comm->waitforCTS(3, 2);
        comm->setStatus(enMount);
        ASSERT_EQ(sim.phase(), MixerSim::Phase::Mount);

        if (comm->HasPreGrind()) {
            comm->setStatus(enPregrind);
            ASSERT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));
            comm->waitforCTS(2, 29);
            comm->setStatus(enFreespin);
            comm->waitforCTS(2, 5);
            comm->waitforCTS(1, 9);
            ASSERT_EQ(sim.phase(), MixerSim::Phase::PregrindReady);
            // OK on "pregrind ready": back to the start position and the jar.
            comm->setStatus(enMount);
            ASSERT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));
            comm->waitforCTS(4, 2);
            ASSERT_EQ(sim.phase(), MixerSim::Phase::Mount);
        }
        comm->setStatus(enMixing);
        panel->mainMix = true;
        ASSERT_TRUE(comm->SendCommand(cOK, 0, nullptr, 1));
        mixStart = clock.now();
    }

    // The main loop of the program until the Results document is in or
    // `seconds` have passed.
    void runFor(double seconds)
    {
        const double end = clock.now() + seconds;
        while (!panel->results && clock.now() < end)
            pump.processEvents(1.0);
    }

    QString value(const char* element) const
    {
        pugi::xml_node root = panel->results->child("Results");
        pugi::xml_node node = std::strcmp(element, "Results") == 0 ? root : root.child(element);
        return QString::fromUtf8(node.attribute("Value").value());
    }

    std::unique_ptr<ScriptedPanel> panel;
    double mixStart = 0.0;
};

}  // namespace

TEST_F(Mix, WholeMixesEndInTheResultsDocument)
{
    struct Case {
        const char* name;
        Bytes selection;
        std::optional<Bytes> program;
        const char* id;
        const char* type;
        // The link's mix timer (program time only, not cycles) runs out
        // before the mixer ends its free spin.
        bool hostEndsMainMix;
    };
    const Case cases[] = {
        {"preset", {3, 5, 0}, std::nullopt, "03050000A", "Normal", false},
        {"preset with pregrind", {5, 2, 0}, std::nullopt, "05020000A", "Suspension > 2%", false},
        {"custom", {0, 4, 15}, encodeProgram(0, 2, {{25, 50, 20, 0}, {30, 100, 0, 6}}), "09041500A", "Manual", true},
        {"custom with pregrind", {0, 6, 15}, encodeProgram(3, 1, {{25, 50, 30, 0}}), "09061500A", "Manual", false},
        {"custom, long free spin", {0, 4, 15}, encodeProgram(0, 15, {{25, 50, 30, 0}}), "09041500A", "Manual", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newLink();
        const std::size_t before = sim.commands().size();

        startAndRun(c.selection, c.program ? &*c.program : nullptr);
        runFor(300.0);
        ASSERT_TRUE(panel->results) << "no Results document";
        EXPECT_EQ(panel->mixDones, 1);
        EXPECT_EQ(value("Results"), QString::fromLatin1(c.id));
        EXPECT_EQ(value("Type"), QString::fromLatin1(c.type));
        EXPECT_EQ(value("Size"), state.g_JarSizes[c.selection[1]]);
        EXPECT_EQ(value("PreparationNumber"), QString::number(sim.lastMix().preparation));
        EXPECT_EQ(value("TotalMixingRevolutions"), QString::number(sim.lastMix().revolutions));
        EXPECT_EQ(value("HardwareVersion"), QStringLiteral("1.23A"));
        EXPECT_EQ(comm->Status(), enPostProgram);
        EXPECT_EQ(panel->freeSpinShown, c.hostEndsMainMix);

        std::vector<int> road{cProgrammer, cReadVersion, cSelectPreSet};
        if (c.program)
            road.push_back(cSetProgram);
        road.insert(road.end(), {cGetCurrMix, cGetProgram, cLightSensor, cOperateMix, cOK});
        const std::vector<int> sent = commandsFrom(before);
        ASSERT_GE(sent.size(), road.size());
        EXPECT_EQ(std::vector<int>(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(road.size())), road);
        EXPECT_EQ(sent.back(), cReadLastID);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), cReadLastID), 2);
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();
}

TEST_F(Mix, GarbledMixDataNeverMakesAResult)
{
    sim.addFault(Fault::BadChecksum, cReadLastID);
    startAndRun({3, 5, 0}, nullptr);
    runFor(120.0);
    EXPECT_EQ(sim.phase(), MixerSim::Phase::Data);  // the mixer has finished
    EXPECT_FALSE(panel->results);
    EXPECT_EQ(panel->mixDones, 0);
    EXPECT_EQ(comm->Status(), enData);
}

TEST_F(Mix, UnpluggedMidMixNeverHangs)
{
    startAndRun({3, 5, 0}, nullptr);
    runFor(10.0);
    sim.unplug();
    runFor(120.0);
    EXPECT_FALSE(panel->results);

    // Keys and switching off fail at once.
    const double t0 = clock.now();
    EXPECT_FALSE(comm->SendCommand(cEsc, 0, nullptr, 1));
    comm->release();
    EXPECT_DOUBLE_EQ(clock.now(), t0);
    for (const QString& tag : err.tags())
        EXPECT_EQ(tag, QStringLiteral("clsComm:SendCommand"));
    EXPECT_EQ(err.reports().size(), 3u);  // the Escape and the two final commands
}
