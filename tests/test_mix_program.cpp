/*
 * Checks how encodeProgram packs a mixer program into 65 bytes and how parseMix reads a reply back
 * into steps, pre-grind flag and total time. Each encoded program is wrapped by replyFor as the
 * mixer frames it, then parsed with the time table. The later tests reuse one ProgramReadBack, or
 * cut the reply short, to see what parseMix leaves behind.
 */
#include "fakes.h"
#include "frames.h"
#include "mix_program.h"
#include "mix_times.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vlm::ctl;

namespace {

// A cGetProgram reply as the mixer sends it: two leading bytes, the 65
// program bytes, the checksum.
Bytes replyFor(const Bytes& program)
{
    Bytes reply;
    reply.reserve(program.size() + 3);
    reply.push_back(0x06);
    reply.push_back(0x90);
    reply.insert(reply.end(), program.begin(), program.end());
    reply.push_back(0);
    // The zero is pushed first so CalculateLRC runs over a reply of full length; its result then
    // replaces that zero as the last byte.
    reply.back() = CalculateLRC(reply);
    return reply;
}

}  // namespace

TEST(MixProgram, EncodesByteZeroAndStepsAtTheirPlaces)
{
    const Bytes p = encodeProgram(3, 1, {{50, 100, 120, 0}, {10, 20, 0, 7}});
    ASSERT_EQ(p.size(), 65u);
    // The first two arguments share byte 0: the first goes in the high nibble and the second in
    // the low, so 3 and 1 give 0x31.
    EXPECT_EQ(p[0], 0x31);
    EXPECT_EQ((Bytes{p[1], p[2], p[3], p[4]}), (Bytes{50, 100, 120, 0}));
    EXPECT_EQ((Bytes{p[5], p[6], p[7], p[8]}), (Bytes{10, 20, 0, 7}));
    EXPECT_TRUE(std::all_of(p.begin() + 9, p.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(encodeProgram(15, 15, {})[0], 0xFF);
}

TEST(MixProgram, RefusesValuesThatDoNotFit)
{
    // Each nibble takes only 0 to 15 and each step byte 0 to 255. At most 16 steps fit the 64
    // bytes after byte 0.
    EXPECT_THROW(encodeProgram(16, 0, {}), std::invalid_argument);
    EXPECT_THROW(encodeProgram(0, -1, {}), std::invalid_argument);
    EXPECT_THROW(encodeProgram(0, 0, {{256, 1, 1, 0}}), std::invalid_argument);
    EXPECT_THROW(encodeProgram(0, 0, std::vector<ProgramStepCodes>(17, {1, 1, 1, 1})), std::invalid_argument);
    EXPECT_NO_THROW(encodeProgram(0, 0, std::vector<ProgramStepCodes>(16, {1, 1, 1, 1})));
}

TEST(MixProgram, ReadsStepsPregrindAndTotalTime)
{
    struct Case {
        const char* name;
        Bytes program;
        bool preGrind;
        std::vector<MixStepRecord> steps;
        int total;
    };
    // The cases expect the second step byte times 12 as MixRPM and the first times 24 as LiftRPM,
    // so {50, 100} gives 1200 and 1200, and {1, 1} gives 12 and 24. The total adds the step times:
    // 60 + 960 + 3600 = 4620.
    const Case cases[] = {
        {"one timed step", encodeProgram(0, 1, {{50, 100, 120, 0}}), false, {{1200, 1200, "00:03:00", 0}}, 180},
        {"pregrind 3", encodeProgram(3, 1, {{1, 1, 1, 0}}), true, {{12, 24, "00:00:01", 0}}, 1},
        {"three timed steps",
         encodeProgram(0, 0, {{1, 1, 60, 0}, {1, 1, 177, 0}, {1, 1, 221, 0}}),
         false,
         {{12, 24, "00:01:00", 0}, {12, 24, "00:16:00", 0}, {12, 24, "01:00:00", 0}},
         4620},
        {"speed 0 with a time is a step", encodeProgram(0, 0, {{2, 0, 5, 0}}), false, {{0, 48, "00:00:05", 0}}, 5},
        {"cycles only", encodeProgram(0, 0, {{2, 10, 0, 9}}), false, {{120, 48, "00:00:00", 9}}, 0},
    };
    for (const Case& c : cases) {
        ProgramReadBack back;
        parseMix(replyFor(c.program), timeTable(), back);
        EXPECT_EQ(back.bytes, c.program) << c.name;
        EXPECT_EQ(back.m_blnHasPreGrind, c.preGrind) << c.name;
        EXPECT_EQ(back.m_lngTotalMixTime, c.total) << c.name;
        ASSERT_EQ(back.m_Steps.size(), c.steps.size()) << c.name;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(back.m_Steps[i].MixRPM, c.steps[i].MixRPM) << c.name;
            EXPECT_EQ(back.m_Steps[i].LiftRPM, c.steps[i].LiftRPM) << c.name;
            EXPECT_EQ(back.m_Steps[i].MixTime, c.steps[i].MixTime) << c.name;
            EXPECT_EQ(back.m_Steps[i].Cycles, c.steps[i].Cycles) << c.name;
        }
    }
}

TEST(MixProgram, SixteenStepsAndNothingBeyond)
{
    // Sixteen steps of time code 1 take one second each, 16 in all. The four stray bytes sit
    // before the checksum and still must not become a 17th step.
    Bytes reply = replyFor(encodeProgram(0, 0, std::vector<ProgramStepCodes>(16, {1, 1, 1, 1})));
    reply.insert(reply.end() - 1, {7, 7, 7, 7});  // stray bytes past the program
    ProgramReadBack back;
    parseMix(reply, timeTable(), back);
    EXPECT_EQ(back.bytes.size(), 65u);
    EXPECT_EQ(back.m_Steps.size(), 16u);
    EXPECT_EQ(back.m_lngTotalMixTime, 16);
}

TEST(MixProgram, AnEmptyProgramDropsTheStepsOfTheLastOne)
{
    ProgramReadBack back;
    parseMix(replyFor(encodeProgram(0, 0, {{1, 1, 60, 0}, {1, 1, 60, 0}})), timeTable(), back);
    ASSERT_EQ(back.m_Steps.size(), 2u);
    // The same ProgramReadBack is parsed into again; a program of pre-grind 2 with no steps must
    // clear the two earlier steps and their total.
    parseMix(replyFor(encodeProgram(2, 0, {})), timeTable(), back);
    EXPECT_TRUE(back.m_Steps.empty());
    EXPECT_EQ(back.m_lngTotalMixTime, 0);
    EXPECT_TRUE(back.m_blnHasPreGrind);
}

TEST(MixProgram, ShortReplyKeepsWhatWasRead)
{
    Bytes reply = replyFor(encodeProgram(0, 0, {{1, 1, 60, 0}, {1, 1, 60, 0}, {1, 1, 60, 0}}));
    reply.resize(14);  // (14 - 4) / 4 - 1 = 1.5 rounds to 2: step 2 is examined but cut short
    ProgramReadBack back;
    // parseMix throws on the short reply, yet what it read before the throw stays in back: two
    // steps of 60 seconds each.
    EXPECT_THROW(parseMix(reply, timeTable(), back), std::out_of_range);
    EXPECT_EQ(back.m_Steps.size(), 2u);
    EXPECT_EQ(back.m_lngTotalMixTime, 120);
    EXPECT_EQ(back.bytes, Bytes(reply.begin() + 2, reply.end() - 1));  // all that came before the checksum

    ProgramReadBack none;
    EXPECT_THROW(parseMix(Bytes{0, 0}, timeTable(), none), std::out_of_range);
    EXPECT_TRUE(none.m_Steps.empty());
    EXPECT_TRUE(none.bytes.empty());
}
