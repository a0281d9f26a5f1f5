/*
 * These tests cover parseID, which turns a cReadLastID reply into a Results XML document: sixteen
 * data positions followed by a checksum. One test compares a whole document with a golden string.
 * Another checks single attributes through XPath, one reply at a time. A third checks that bad
 * replies give no document, file exactly one report tagged clsComm:parseID, and sometimes show a
 * message box. Each test gets a fresh fixture whose ControlState sends errors and prompts to the
 * fixture's own reporter and scripted prompter.
 */
#include "comm_fixture.h"
#include "error_reporter.h"
#include "fakes.h"
#include "frames.h"
#include "results_doc.h"
#include "xml_file.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::ctl;

namespace {

// The error sink and prompter of the state point at this fixture's members, so each test can
// inspect what parseID reported or showed after the call returns.
struct ResultsFixture : ::testing::Test {
    ResultsFixture()
    {
        state.g_Err = &err;
        state.prompter = &prompter;
        // The type and size bytes are looked up in these lists. The tests expect indices such as 3
        // and 4 to resolve and index 10 to fail, so the lists must be filled before any parse.
        test::fillFormulaLists(state);
    }

    // A cReadLastID reply: positions 0 to 15 as given (0 and 1 as the mixer
    // leaves them), then the checksum.
    static Bytes reply(std::initializer_list<std::uint8_t> data)
    {
        Bytes r(data);
        // The checksum slot is appended as zero first, so CalculateLRC runs over the full reply
        // length, slot included, before the slot is overwritten with its result.
        r.push_back(0);
        r.back() = CalculateLRC(r);
        return r;
    }

    test::TempHome home;
    ErrorReporter err;
    test::ScriptedPrompter prompter;
    // Declared after err and prompter, so it is destroyed before them and its pointers to them
    // never dangle.
    ControlState state;
};

}  // namespace

TEST_F(ResultsFixture, GoldenDocument)
{
    // Copied as it stands into the HardwareVersion element; left unset, that element's value is
    // empty, as the last field case shows.
    state.g_HardwareVersion = QStringLiteral("1.23A");
    //                 0     1     2  3  4  5  6  7     8     9     10 11 12 13 14 15
    const Bytes r = reply({0x06, 0x8B, 0, 3, 4, 0, 1, 0x41, 0x10, 0x27, 0, 0, 5, 1, 5, 1});
    // Traced: positions 3 to 6 (3, 4, 0, 1) print as two digits each and 0x41 at 7 adds "A",
    // giving "03040001A". Positions 8 to 11 read low byte first, so 0x10 + 0x27*256 = 10000.
    // Positions 12 and 13, and also 14 and 15, give 5 + 1*256 = 261.
    XmlDoc doc = parseID(r, state);
    ASSERT_TRUE(doc);
    EXPECT_EQ(QString::fromUtf8(xmlToBytes(*doc, false, false)),
              QStringLiteral("<Results Value=\"03040001A\" Desc=\"Value Returned for Previous Mix\">"
                             "<Type Value=\"Normal\" Desc=\"Mix Type\"/>"
                             "<Size Value=\"50 ml\" Desc=\"Jar Size\"/>"
                             "<ManualSetting Value=\"0\" Desc=\"Manual Program Number\"/>"
                             "<PreGrind Value=\"1\" Desc=\"Number of Additional PreGrind Cycles\"/>"
                             "<Interuption Value=\"A\" Desc=\"A = Without Interuption U = With Interuption\"/>"
                             "<TotalMixingRevolutions Value=\"10000\" Desc=\"Total Mixing Motor Revolutions\"/>"
                             "<LiftingCycles Value=\"261\" Desc=\"Lifting Motor Cycles\"/>"
                             "<PreparationNumber Value=\"261\" Desc=\"Preparation\"/>"
                             "<HardwareVersion Value=\"1.23A\" Desc=\"Velmoran Hardware Version\"/>"
                             "</Results>"));
    // A good reply reports nothing and shows no box.
    EXPECT_TRUE(err.reports().empty());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ResultsFixture, FieldsFromTheirBytes)
{
    struct Case {
        Bytes reply;
        const char* path;
        const char* value;
    };
    // The interruption byte 0x41 gives "A", while 0x55 and 0x00 both give "U". A manual setting of
    // 120 widens the summary to three digits instead of being cut. Two 0xFF bytes read as 16 bits
    // give 65535. Size index 0 is "Combination Mix".
    const Case cases[] = {
        {reply({0, 0, 0, 3, 4, 0, 1, 0x55, 0, 0, 0, 0, 0, 0, 0, 0}), "/Results/@Value", "03040001U"},
        {reply({0, 0, 0, 3, 4, 0, 1, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}), "/Results/Interuption/@Value", "U"},
        {reply({0, 0, 0, 9, 9, 120, 1, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}), "/Results/@Value", "090912001A"},
        {reply({0, 0, 0, 9, 9, 12, 1, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}), "/Results/ManualSetting/@Value", "12"},
        {reply({0, 0, 0, 3, 4, 0, 1, 0x41, 0, 0, 0, 0, 5, 0, 0, 0}), "/Results/LiftingCycles/@Value", "5"},
        {reply({0, 0, 0, 3, 4, 0, 1, 0x41, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}), "/Results/PreparationNumber/@Value",
         "65535"},
        // Counts of 2^31 and more are shown unsigned.
        {reply({0, 0, 0, 3, 4, 0, 1, 0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}),
         "/Results/TotalMixingRevolutions/@Value", "4294967295"},
        {reply({0, 0, 0, 0, 0, 0, 0, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}), "/Results/Size/@Value", "Combination Mix"},
        {reply({0, 0, 0, 0, 0, 0, 0, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}), "/Results/HardwareVersion/@Value", ""},
    };
    for (const Case& c : cases) {
        XmlDoc doc = parseID(c.reply, state);
        // The case's path is streamed so a failure names the field.
        ASSERT_TRUE(doc) << c.path;
        EXPECT_STREQ(doc->select_node(c.path).attribute().value(), c.value) << c.path;
    }
}

TEST_F(ResultsFixture, BadRepliesGiveNoDocument)
{
    struct Case {
        const char* name;
        Bytes reply;
        const char* message;  // nullptr: no message box
    };
    // The shorter replies are cut from this one. Their message gives the highest position present,
    // one less than the byte count, so 14 bytes gives "13".
    Bytes full = reply({0, 0, 0, 3, 4, 0, 1, 0x41, 0, 0, 0, 0, 0, 0, 5, 1});
    const Case cases[] = {
        {"type index 10", reply({0, 0, 0, 10, 4, 0, 1, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}), nullptr},
        {"size index 10", reply({0, 0, 0, 3, 10, 0, 1, 0x41, 0, 0, 0, 0, 0, 0, 0, 0}), nullptr},
        {"highest position 13", Bytes(full.begin(), full.begin() + 14), "Receive buffer length = 13"},
        {"highest position 14", Bytes(full.begin(), full.begin() + 15), "Receive buffer length = 14"},
        // 16 bytes: position 15 is the checksum and must not become the lot.
        {"checksum at position 15", Bytes(full.begin(), full.begin() + 16), "Receive buffer length = 15"},
        {"four bytes", Bytes{0, 0, 0, 0}, nullptr},
        {"empty", Bytes{}, nullptr},
    };
    for (const Case& c : cases) {
        // The prompter is cleared each round, but the reporter is not, so the report count is
        // compared with the size taken before the call.
        prompter.shown.clear();
        const std::size_t before = err.reports().size();
        EXPECT_FALSE(parseID(c.reply, state)) << c.name;
        ASSERT_EQ(err.reports().size(), before + 1) << c.name;
        EXPECT_EQ(err.reports().back().tag, QStringLiteral("clsComm:parseID"));
        if (c.message) {
            ASSERT_EQ(prompter.shown.size(), 1u) << c.name;
            EXPECT_EQ(prompter.shown[0].text, QString::fromLatin1(c.message));
            // The box carries no icon and the application's title.
            EXPECT_EQ(prompter.shown[0].icon, MsgIcon::None);
            EXPECT_EQ(prompter.shown[0].title, state.appTitle);
        } else {
            EXPECT_TRUE(prompter.shown.empty()) << c.name;
        }
    }
}
