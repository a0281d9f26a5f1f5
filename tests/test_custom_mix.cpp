// The CustomMix document as both step editors write and read it, the rule a
// new step follows and the mix-speed caps of the jars.
#include "custom_mix.h"

#include "fakes.h"
#include "xml_file.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace {

std::shared_ptr<pugi::xml_document> parse(const char* xml)
{
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(xml));
    return doc;
}

}  // namespace

TEST(CustomMixDocument, RoundTripKeepsTextsAndAttributeOrder)
{
    // Texts the editors never make (no multiple of 24, a time not in the
    // table, markup characters, non-ASCII) come back as they went in.
    const MixSettings settings{QStringLiteral("3"), QStringLiteral("12")};
    const std::vector<MixStep> steps = {
        {QStringLiteral("1200"), QStringLiteral("2496"), QStringLiteral("00:01:00"), QStringLiteral("0")},
        {QStringLiteral("1201"), QStringLiteral("600"), QStringLiteral("<a & \"b\">"), QStringLiteral("7")},
        {QStringLiteral(" 48 "), QStringLiteral("12"), QStringLiteral("Zeit \u00e4\u00df"), QString()},
    };
    const auto doc = makeCustomMix(settings, steps);
    const QString text = xmlText(*doc);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<CustomMix PreGrind=\"3\" FreeSpin=\"12\"><Mix LiftRPM=\"1200\" "
                                               "MixRPM=\"2496\" MixTime=\"00:01:00\" Cycles=\"0\"/>")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));

    // Stored as text and read back: the same settings and steps, and no
    // white-space nodes between the elements.
    pugi::xml_document back;
    ASSERT_TRUE(loadXmlText(back, text));
    EXPECT_EQ(xmlText(back), text);
    const MixSettings read = readMixSettings(back);
    EXPECT_EQ(read.PreGrind, settings.PreGrind);
    EXPECT_EQ(read.FreeSpin, settings.FreeSpin);
    QString error;
    EXPECT_EQ(readMixSteps(back, &error), steps);
    EXPECT_TRUE(error.isEmpty());
    int nodes = 0;
    for (const pugi::xml_node& child : back.child("CustomMix").children()) {
        EXPECT_EQ(child.type(), pugi::node_element);
        ++nodes;
    }
    EXPECT_EQ(nodes, 3);

    // No steps: a CustomMix element without children.
    EXPECT_EQ(xmlText(*makeCustomMix(MixSettings(), {})), QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>"));
}

TEST(CustomMixDocument, ReadingEmptyAndBrokenDocuments)
{
    // The empty document (a formula never saved from the Formulas view) and
    // one without a CustomMix root: pre-grind 0, free spin 1, no steps.
    for (const char* xml : {"", "<Other FreeSpin=\"9\"/>"}) {
        pugi::xml_document doc;
        doc.load_string(xml);
        const MixSettings s = readMixSettings(doc);
        EXPECT_EQ(s.PreGrind, QStringLiteral("0")) << xml;
        EXPECT_EQ(s.FreeSpin, QStringLiteral("1")) << xml;
        EXPECT_TRUE(readMixSteps(doc).empty()) << xml;
    }
    EXPECT_THROW(readMixSettings(*parse("<CustomMix PreGrind=\"0\"/>")), std::invalid_argument);
    EXPECT_THROW(readMixSettings(*parse("<CustomMix FreeSpin=\"1\"/>")), std::invalid_argument);

    // A step without its cycles ends the reading there.
    const auto broken = parse("<CustomMix PreGrind=\"0\" FreeSpin=\"1\">"
                              "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"x\" Cycles=\"1\"/>"
                              "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"x\"/>"
                              "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"x\" Cycles=\"3\"/></CustomMix>");
    QString error;
    const std::vector<MixStep> read = readMixSteps(*broken, &error);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Cycles, QStringLiteral("1"));
    EXPECT_EQ(error, QStringLiteral("The Mix element has no Cycles"));
}

TEST(CustomMixStep, NeedsBothSpeedsAndEitherTimeOrCycles)
{
    const struct {
        int lift, speed, time, cycles;
        bool valid;
    } cases[] = {
        {50, 100, 0, 3, true},   {50, 100, 12, 0, true}, {1, 1, 255, 0, true}, {50, 100, 0, 0, false},
        {50, 100, 12, 3, false}, {0, 100, 12, 0, false}, {50, 0, 0, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidMixStep(c.lift, c.speed, c.time, c.cycles), c.valid)
            << c.lift << " " << c.speed << " " << c.time << " " << c.cycles;
}

TEST(MixSpeedCap, StepsAboveTheCapAreFoundWhateverTheirText)
{
    // The code the mixer would get: RPM / 12, rounded half to even.
    EXPECT_EQ(mixSpeedCode(QStringLiteral("1992")), 166);
    EXPECT_EQ(mixSpeedCode(QStringLiteral(" 1998 ")), 166);  // 166.5
    EXPECT_EQ(mixSpeedCode(QStringLiteral("2010")), 168);    // 167.5
    EXPECT_EQ(mixSpeedCode(QStringLiteral("fast")), std::nullopt);
    EXPECT_EQ(mixSpeedCode(QStringLiteral("99999")), std::nullopt);

    const auto doc = parse("<CustomMix PreGrind=\"0\" FreeSpin=\"1\">"
                           "<Mix LiftRPM=\"1200\" MixRPM=\"1992\" MixTime=\"00:00:00\" Cycles=\"4\"/>"
                           "<Mix LiftRPM=\"1200\" MixRPM=\"2004\" MixTime=\"00:00:00\" Cycles=\"4\"/>"
                           "<Mix LiftRPM=\"1200\" MixRPM=\"fast\" MixTime=\"00:00:00\" Cycles=\"4\"/>"
                           "<Mix LiftRPM=\"1200\" MixRPM=\"3000\" MixTime=\"00:00:00\" Cycles=\"4\"/></CustomMix>");
    EXPECT_EQ(stepsOverSpeedCap(doc->child("CustomMix"), 166), (QList<int>{2, 4}));
    EXPECT_EQ(stepsOverSpeedCap(doc->child("CustomMix"), 250), QList<int>());
}
