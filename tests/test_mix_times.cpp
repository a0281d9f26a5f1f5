/*
 * Checks the 256 mix-time texts that BuildTimeIndexs writes into ControlState, the lookup of a
 * code by its text, and AddTime's adding to the running time.
 */
#include "fakes.h"
#include "mix_times.h"

#include <gtest/gtest.h>

using namespace vlm::ctl;

TEST(MixTimes, TableMatchesTheKnownRows)
{
    ControlState st;
    BuildTimeIndexs(st);
    // The rows fix each stretch's step: 1 s through code 60, then 2 s to 120, 5 s to 144, 10 s to
    // 162, 30 s to 176, 1 min to 221, 5 min to 233, 10 min to 245 and 30 min to 255. Code 119 is
    // 60 + 59 × 2 = 178 s.
    const std::pair<int, const char*> rows[] = {
        {0, "00:00:00"},   {1, "00:00:01"},   {59, "00:00:59"},  {60, "00:01:00"},  {61, "00:01:02"},
        {119, "00:02:58"}, {120, "00:03:00"}, {121, "00:03:05"}, {143, "00:04:55"}, {144, "00:05:00"},
        {145, "00:05:10"}, {161, "00:07:50"}, {162, "00:08:00"}, {163, "00:08:30"}, {176, "00:15:00"},
        {177, "00:16:00"}, {220, "00:59:00"}, {221, "01:00:00"}, {222, "01:05:00"}, {232, "01:55:00"},
        {233, "02:00:00"}, {244, "03:50:00"}, {245, "04:00:00"}, {246, "04:30:00"}, {255, "09:00:00"},
    };
    for (const auto& [code, text] : rows)
        EXPECT_EQ(st.g_TimeIndexs[code], QString::fromLatin1(text)) << code;
}

TEST(MixTimes, TextsRiseStrictlyAndRebuildIdentically)
{
    ControlState st;
    BuildTimeIndexs(st);
    for (int code = 1; code < 256; ++code)
        EXPECT_LT(secondsOfTimeText(st.g_TimeIndexs[code - 1]), secondsOfTimeText(st.g_TimeIndexs[code])) << code;
    EXPECT_EQ(secondsOfTimeText(st.g_TimeIndexs[255]), 9 * 3600);
    const auto first = st.g_TimeIndexs;
    BuildTimeIndexs(st);
    EXPECT_EQ(st.g_TimeIndexs, first);
    EXPECT_EQ(timeTable(), first);
}

TEST(MixTimes, CodeIsFoundByExactText)
{
    ControlState st;
    BuildTimeIndexs(st);
    // Only the exact text matches. A miss returns 0, the same as the code of "00:00:00".
    const std::pair<const char*, int> cases[] = {
        {"00:03:00", 120}, {"00:03:03", 0},   {"0:03:00", 0},    {"00:00:00", 0},
        {" 00:03:00", 0},  {"09:00:00", 255}, {"01:00:00", 221}, {"", 0},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(getTimeIndex(st, QString::fromLatin1(text)), code) << text;
}

TEST(MixTimes, AddTimeCarriesWithoutTheExcess)
{
    ControlState st;
    st.g_RunningTime = {0, 59, 58};
    // The second argument picks the field and the third the amount. An overflow carries one up and
    // resets the field, dropping the rest: 58 + 5 seconds gives :00, not :03.
    EXPECT_EQ(AddTime(st, 2, 5), QStringLiteral("01:00:00"));
    st.g_RunningTime = {0, 10, 58};
    EXPECT_EQ(AddTime(st, 2, 5), QStringLiteral("00:11:00"));
    st.g_RunningTime = {2, 50, 0};
    EXPECT_EQ(AddTime(st, 1, 30), QStringLiteral("03:00:00"));
    // Starts from the previous call's 03:00:00, so AddTime keeps its result in st.g_RunningTime.
    EXPECT_EQ(AddTime(st, 0, 1), QStringLiteral("04:00:00"));
}
