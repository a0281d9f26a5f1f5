// The custom program built from a CustomMix document.
#include "control_state.h"
#include "fakes.h"
#include "format_mix.h"
#include "mix_program.h"
#include "mix_times.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vlm::ctl;

namespace {

// Parses the text into a new pugixml document; a parse failure is reported along with the text,
// but the document is still returned.
XmlDoc document(const std::string& xml)
{
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(xml.c_str())) << xml;
    return doc;
}

std::string customMix(const char* preGrind, const char* freeSpin, const std::string& steps = {})
{
    return std::string("<CustomMix PreGrind=\"") + preGrind + "\" FreeSpin=\"" + freeSpin + "\">" + steps
           + "</CustomMix>";
}

// Every attribute is passed as text, so a test can give values that are not numbers, or leave one
// empty.
std::string step(const char* lift, const char* mix, const char* time, const char* cycles, const char* name = "Mix")
{
    return std::string("<") + name + " LiftRPM=\"" + lift + "\" MixRPM=\"" + mix + "\" MixTime=\"" + time
           + "\" Cycles=\"" + cycles + "\"/>";
}

struct FormatMix : ::testing::Test {
    // The time table must be filled before anything is formatted, because a step's time code is
    // the position of its text in state.g_TimeIndexs.
    FormatMix() { BuildTimeIndexs(state); }
    Bytes format(const std::string& xml) { return formatMixProgram(document(xml), state); }
    ControlState state;
};

}  // namespace

TEST_F(FormatMix, ByteZeroIsPreGrindAndFreeSpin)
{
    struct Case {
        const char* preGrind;
        const char* freeSpin;
        int byte0;
    };
    // Byte 0 puts Pre Grind in the high four bits and Free Spin in the low four, so 3 and 1 give
    // 0x31 and 15 and 15 give 0xFF.
    const Case cases[] = {
        {"3", "1", 0x31},
        {"0", "1", 0x01},
        {"15", "15", 0xFF},
        {"0", "0", 0x00},
        // The leading number of the text, rounded half to even.
        {"2.5", "3.5", 0x24},
        {"3 cycles", "", 0x30},
        {"none", " 7", 0x07},
    };
    for (const Case& c : cases) {
        const Bytes program = format(customMix(c.preGrind, c.freeSpin));
        // With no steps the program is still 65 bytes: byte 0, then room for 16 steps of four
        // bytes each, all zero.
        ASSERT_EQ(program.size(), 65u);
        EXPECT_EQ(program[0], c.byte0) << c.preGrind << " / " << c.freeSpin;
        EXPECT_TRUE(std::all_of(program.begin() + 1, program.end(), [](auto b) { return b == 0; }));
    }
}

TEST_F(FormatMix, StepsBecomeSpeedTimeAndCycleCodes)
{
    const QByteArray threeMinutes = state.g_TimeIndexs[120].toLatin1();
    ASSERT_EQ(threeMinutes, "00:03:00");
    // Halves go to the even number: 36 / 24 and 18 / 12 are 1.5, 60 / 24 and
    // 30 / 12 are 2.5.  A time not in the table is code 0; a child of any
    // name is a step.
    const std::string steps = step("1200", "1200", "00:03:00", "0") + step("36", "18", "00:03:01", "7.5", "Step")
                              + step("60", "30", "00:00:00", "6.5", "Other");
    const Bytes program = format(customMix("0", "2", steps));
    // Each step takes four bytes after byte 0: lift code, mix code, time code, cycles. The lift
    // code is the RPM over 24 and the mix code is the RPM over 12, so 1200 and 1200 give 50 and
    // 100.
    EXPECT_EQ(Bytes(program.begin() + 1, program.begin() + 13), (Bytes{50, 100, 120, 0, 2, 2, 0, 8, 2, 2, 0, 6}));
    EXPECT_TRUE(std::all_of(program.begin() + 13, program.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(program, encodeProgram(0, 2, {{50, 100, 120, 0}, {2, 2, 0, 8}, {2, 2, 0, 6}}));

    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += step("2880", "3000", "01:00:00", "255");
    // Sixteen steps fill the program exactly, and the last one starts at byte 61, where 2880 / 24
    // = 120 and 3000 / 12 = 250.
    const Bytes full = format(customMix("15", "15", sixteen));
    EXPECT_EQ(full[61], 120);
    EXPECT_EQ(full[62], 250);
    EXPECT_EQ(full[64], 255);
}

TEST_F(FormatMix, DocumentsThatMakeNoProgram)
{
    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += step("480", "600", "00:00:10", "0");
    // Each document breaks one rule: a value out of 0 to 15, more than 16 steps, a value that is
    // not a number or is missing, a code above 255, or a root that is not CustomMix.
    const std::string cases[] = {
        customMix("0", "16"),  // would have been byte 0x10: a pregrind of 1
        customMix("16", "0"),
        customMix("-1", "0"),
        customMix("0", "1", seventeen),
        customMix("0", "1", step("fast", "600", "00:00:10", "0")),
        customMix("0", "1", step("480", "", "00:00:10", "0")),
        customMix("0", "1", step("480", "600", "00:00:10", "256")),
        customMix("0", "1", step("6144", "600", "00:00:10", "0")),  // lift code 256
        customMix("0", "1", step("480", "600", "00:00:10", "1e9")),
        customMix("0", "1", "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:10\"/>"),
        "<Formula/>",
    };
    for (const std::string& xml : cases)
        EXPECT_THROW(format(xml), std::invalid_argument) << xml;
    // A null document is refused in the same way as a bad one.
    EXPECT_THROW(formatMixProgram(nullptr, state), std::invalid_argument);
}
