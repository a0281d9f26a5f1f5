// Starting a mix, and whole mixes from the start to the mixer's data, against
// the simulated mixer.
#include "panel_fixture.h"

#include "mix_program.h"

#include <optional>

using namespace vlm;
using namespace vlm::ctl;
using namespace vlm::test;

namespace {

// Two steps: 1200 RPM lift and mix for three minutes (time code 120), then
// 480 / 600 RPM for 6 cycles.
const char* const kTwoStepsMix = "<CustomMix PreGrind=\"0\" FreeSpin=\"2\">"
                                 "<Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:03:00\" Cycles=\"0\"/>"
                                 "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:00\" Cycles=\"6\"/>"
                                 "</CustomMix>";
// Expected upload for kTwoStepsMix: pregrind 0, free spin 2, then one tuple per step. Its third
// field is the time code (120 for the first step, 0 for the second) and its fourth is the cycle
// count (0, then 6).
const Bytes kTwoStepsProgram = encodeProgram(0, 2, {{50, 100, 120, 0}, {20, 50, 0, 6}});

// One parameterized start: the formula loaded, faults injected into the simulated mixer, and
// everything the test expects once startMix returns.
struct StartCase {
    const char* name;
    std::int16_t type;
    std::int16_t jar;
    const char* customMix;
    // Each pair makes the simulator misbehave on that command once, since addFault is given a
    // count of 1.
    std::vector<std::pair<Fault, int>> faults;
    // Commands expected after mark(), in order. A failing command is the last one listed, because
    // the start goes no further.
    std::vector<int> sent;
    // A preset sends its type, its jar and 0. A custom mix sends 0, the jar and 15 whatever the
    // formula's type, as the "steps make any type custom" case shows with type 2.
    Bytes selection;               // data of cSelectPreSet, when sent
    const char* message;           // the message box shown, or none
    bool started;                  // sMount and enMount; otherwise sStartUp and enPreProgram
    // Compared with the second frame sent. It stays set in the "upload not answered" case because
    // the upload frame still went out.
    std::optional<Bytes> program;  // the program uploaded
};

// gtest calls this to print a parameter, so failure messages show the case name instead of a byte
// dump.
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

// A preset start has no cSetProgram between the selection and the read-back.
const std::vector<int> kPresetStart{cSelectPreSet, cGetCurrMix, cGetProgram, cLightSensor, cOperateMix};
// A custom start uploads right after the selection and reads the program back before operating.
const std::vector<int> kCustomStart{cSelectPreSet, cSetProgram, cGetCurrMix, cGetProgram, cLightSensor, cOperateMix};

// The final case's FreeSpin of 16 cannot be built, so nothing is sent and the sent list stays
// empty.
const StartCase kStarts[] = {
    {"preset", 3, 5, nullptr, {}, kPresetStart, {3, 5, 0}, nullptr, true, std::nullopt},
    {"manual", 9, 4, kTwoStepsMix, {}, kCustomStart, {0, 4, 15}, nullptr, true, kTwoStepsProgram},
    {"steps make any type custom", 2, 6, kTwoStepsMix, {}, kCustomStart, {0, 6, 15}, nullptr, true, kTwoStepsProgram},
    {"manual without steps", 9, 3, nullptr, {}, kCustomStart, {0, 3, 15}, nullptr, true, encodeProgram(0, 0, {})},
    {"operate refused",
     3,
     5,
     nullptr,
     {{Fault::Refuse, cOperateMix}},
     kPresetStart,
     {3, 5, 0},
     "Please reset Velmoran.\nThe mixer refused to start the mix: it may still be running a mix or its pregrind.",
     false,
     std::nullopt},
    {"operate not answered",
     3,
     5,
     nullptr,
     {{Fault::Silent, cOperateMix}},
     kPresetStart,
     {3, 5, 0},
     "Please reset Velmoran.\nThe mixer did not answer.",
     false,
     std::nullopt},
    {"preset selection not answered",
     3,
     5,
     nullptr,
     {{Fault::Silent, cSelectPreSet}},
     {cSelectPreSet},
     {3, 5, 0},
     "Please reset Velmoran.\nThe mixer did not answer.",
     false,
     std::nullopt},
    {"custom selection not answered",
     9,
     4,
     kTwoStepsMix,
     {{Fault::Silent, cSelectPreSet}},
     {cSelectPreSet},
     {0, 4, 15},
     "Please reset Velmoran.\nThe mixer did not answer.",
     false,
     std::nullopt},
    {"upload not answered",
     9,
     4,
     kTwoStepsMix,
     {{Fault::Silent, cSetProgram}},
     {cSelectPreSet, cSetProgram},
     {0, 4, 15},
     "Please reset Velmoran.\nThe mixer did not answer.",
     false,
     kTwoStepsProgram},
    {"program read back not answered",
     9,
     4,
     kTwoStepsMix,
     {{Fault::Silent, cGetProgram}},
     {cSelectPreSet, cSetProgram, cGetCurrMix, cGetProgram},
     {0, 4, 15},
     "Please reset Velmoran.\nThe mixer did not answer.",
     false,
     kTwoStepsProgram},
    {"program that cannot be built",
     9,
     4,
     "<CustomMix PreGrind=\"0\" FreeSpin=\"16\"><Mix/></CustomMix>",
     {},
     {},
     {},
     "Invalid custom mix settings",
     false,
     std::nullopt},
};

class Start : public PanelFixture, public ::testing::WithParamInterface<StartCase> {};

}  // namespace

TEST_P(Start, SendsTheSelectionTheProgramAndOperates)
{
    const StartCase& c = GetParam();
    loadFormula(c.type, c.jar, c.customMix);
    // mark() comes after power-on so the power-on traffic is left out of sentSinceMark and of the
    // frames checked below.
    ASSERT_TRUE(powerOn());
    mark();
    // Faults are added only after power-on, so they hit the start's commands and not the power-on
    // exchange.
    for (const auto& [fault, command] : c.faults)
        sim.addFault(fault, command, 1);

    model->startMix(state.g_Formula);

    EXPECT_EQ(sentSinceMark(), c.sent);
    const std::vector<MixerSim::Frame>& frames = sim.frames();
    // Skips the first sentBefore frames, leaving only the frames of this start.
    const std::vector<MixerSim::Frame> sent(frames.begin() + static_cast<std::ptrdiff_t>(sentBefore), frames.end());
    // The guard is needed because the case that cannot be built sends no frames.
    if (!sent.empty()) {
        EXPECT_EQ(sent.front().data, c.selection);
    }
    // Preset cases hold no program, so the second frame, which is then cGetCurrMix, is not
    // compared.
    if (c.program && sent.size() >= 2) {
        EXPECT_EQ(sent[1].data, *c.program);
    }
    // The dialog shows either exactly the case's one message or none.
    EXPECT_EQ(prompter.texts(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
    EXPECT_EQ(screen(), c.started ? sMount : sStartUp);
    EXPECT_EQ(status(), c.started ? enMount : enPreProgram);
    // Type and jar keep the loaded values even when the start fails or the selection data carries
    // 0 as the type.
    EXPECT_EQ(state.g_MixType, c.type);
    EXPECT_EQ(state.g_JarSize, c.jar);
    if (c.started) {
        // After a successful start, g_CustomMix is true exactly when a program was uploaded.
        EXPECT_EQ(state.g_CustomMix, c.program.has_value());
        EXPECT_EQ(painted.back(), QStringLiteral("showMountJar"));
        EXPECT_EQ(listener.screens.back(), sMount);
        EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();
    }
}

// caseName turns each case's name into the instance name.
INSTANTIATE_TEST_SUITE_P(Panel, Start, ::testing::ValuesIn(kStarts), caseName<StartCase>);

namespace {

struct StartMix : PanelFixture {
    // Power on with a formula and start it.
    void start(std::int16_t type, std::int16_t jar, const char* customMix = nullptr)
    {
        loadFormula(type, jar, customMix);
        ASSERT_TRUE(powerOn());
        mark();
        model->startMix(state.g_Formula);
    }

    QString value(const XmlDoc& doc, const char* path) const
    {
        const pugi::xpath_node found = doc ? doc->select_node(path) : pugi::xpath_node();
        return QString::fromUtf8(found.node() ? found.node().text().get() : "<none>");
    }
};

}  // namespace

TEST_F(StartMix, AProgramReadBackOtherThanTheUploadStopsTheStart)
{
    // The mixer keeps only the first step.
    sim.scriptData(cGetProgram, encodeProgram(0, 2, {{50, 100, 120, 0}}));
    start(9, 4, kTwoStepsMix);
    EXPECT_EQ(sentSinceMark(), (std::vector<int>{cSelectPreSet, cSetProgram, cGetCurrMix, cGetProgram}));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("Please reset Velmoran.\nThe mixer did not keep the program sent to it."));
    // This refusal is a plain OK box with no icon, titled with the application title, unlike the
    // Critical "Formula Error" box below.
    EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::OK);
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(prompter.shown[0].title, state.appTitle);
    EXPECT_EQ(screen(), sStartUp);
    EXPECT_EQ(status(), enPreProgram);
}

TEST_F(StartMix, AProgramThatCannotBeBuiltIsReportedAndNothingIsSent)
{
    // 17 steps.
    std::string mix = "<CustomMix PreGrind=\"0\" FreeSpin=\"1\">";
    for (int i = 0; i < 17; ++i)
        mix += "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:10\" Cycles=\"0\"/>";
    mix += "</CustomMix>";
    // The program is built before anything is sent, so a build failure leaves the mixer untouched.
    start(9, 4, mix.c_str());
    EXPECT_TRUE(sentSinceMark().empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Invalid custom mix settings"));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Formula Error"));
    // The failure goes to the error log under exactly one tag.
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsVelmoran:formatMix")});
    EXPECT_EQ(screen(), sStartUp);
}

// From OK on sStartUp to the mixer's data: the screens, the Results document
// and the Formula document the control hands on.
TEST_F(StartMix, WholeMixesEndWithTheResultsAndTheFormula)
{
    struct Case {
        const char* name;
        std::int16_t type;
        std::int16_t jar;
        const char* customMix;
        // In these cases the id is the type and jar as two digits each, then 15 for the custom mix
        // or 00 for presets (matching the selection data), then "00A".
        const char* id;       // Value of the Results
        const char* newType;  // Type and Size of the Formula document
        const char* newSize;
    };
    const Case cases[] = {
        {"preset", 3, 5, nullptr, "03050000A", "3", "5"},
        {"preset with a pregrind", 5, 2, nullptr, "05020000A", "5", "2"},
        {"custom", 9, 4, kTwoStepsMix, "09041500A", "9", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round powers off and clears the listener's records, so the size checks below count
        // only this mix.
        powerOff();
        listener.mixDones.clear();
        listener.newLogs.clear();
        start(c.type, c.jar, c.customMix);
        ASSERT_EQ(screen(), sMount);

        // The user mounts the jar and presses OK; after a pregrind, OK on
        // "pregrind ready" leads back to the jar, and OK starts the main mix.
        ASSERT_TRUE(model->sendCommand(cOK));
        // Only the formula with a pregrind stops at sPreGrindReady, and it needs two more OK
        // presses to reach the main mix.
        if (screen() == sPreGrindReady) {
            ASSERT_TRUE(model->sendCommand(cOK));
            ASSERT_EQ(screen(), sMount);
            ASSERT_TRUE(model->sendCommand(cOK));
        }
        EXPECT_EQ(status(), enMixing);
        // The limit of 600.0 bounds the wait. The ASSERT that follows catches a mix that never
        // finished.
        runUntil([this] { return !listener.mixDones.empty(); }, 600.0);

        ASSERT_EQ(listener.mixDones.size(), 1u);
        const XmlDoc& results = listener.mixDones[0];
        ASSERT_TRUE(results);
        EXPECT_EQ(QString::fromUtf8(results->child("Results").attribute("Value").value()), QLatin1String(c.id));
        // lastResults hands out the same document the listener received.
        EXPECT_EQ(model->lastResults(), results);
        EXPECT_EQ(screen(), sMixingData);
        EXPECT_EQ(status(), enPostProgram);
        EXPECT_EQ(listener.screens.back(), sMixingData);
        // sMainMix must have been shown at some point during the mix, even though the last screen
        // is the data screen.
        EXPECT_TRUE(listener.screens.end() != std::find(listener.screens.begin(), listener.screens.end(), sMainMix));
        EXPECT_EQ(painted.back(), QStringLiteral("showMixingData"));
        EXPECT_TRUE(upper->text().endsWith(QStringLiteral("identnr.         :") + QLatin1String(c.id)));
        EXPECT_TRUE(lower->isHidden());
        // The control's handler still sees g_CustomMix of the mix; it is
        // cleared after.
        EXPECT_EQ(listener.stateAtMixDone, std::make_pair(c.customMix != nullptr, true));
        EXPECT_FALSE(state.g_CustomMix);

        ASSERT_EQ(listener.newLogs.size(), 1u);
        const XmlDoc& newLog = listener.newLogs[0];
        EXPECT_EQ(value(newLog, "/Formula/Type"), QLatin1String(c.newType));
        EXPECT_EQ(value(newLog, "/Formula/Size"), QLatin1String(c.newSize));
        // The new Formula document carries both custom steps, and no Mix nodes for presets.
        EXPECT_EQ(newLog->select_node("/Formula/CustomMix").node().select_nodes("Mix").size(), c.customMix ? 2u : 0u);

        // OK on the results: the intro, then sStartUp with the defaults.
        listener.screens.clear();
        ASSERT_TRUE(model->sendCommand(cOK));
        EXPECT_EQ(listener.screens, (std::vector<int>{sIntro, sStartUp}));
        EXPECT_EQ(status(), enPreProgram);
        // Returning to sStartUp resets type and jar to 3 and 3, whatever mix just ran.
        EXPECT_EQ(state.g_MixType, 3);
        EXPECT_EQ(state.g_JarSize, 3);
    }
    // Error reports are checked once after all cases, so a report from any round fails here.
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(' ')).toStdString();
}
