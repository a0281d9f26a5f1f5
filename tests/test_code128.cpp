// Code 128 bars in their box: the quiet zones and the narrowest bar, and the
// texts the bars cannot carry or hold.  What the bars scan as is read back
// from the printed labels (test_label_pdf.cpp).
#include "code128.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vlm::reports;

namespace {

// The log label's bar code box.
constexpr TwipsRect kBox{100, 50, 3420, 180};

}  // namespace

TEST(Code128, BarsStandBetweenQuietZonesNeverNarrowerThanScans)
{
    // From the shortest lot to the longest the box holds, in letters and in
    // digits (two to a character of the code).
    for (const char* text : {"7", "Lot #12/a", "ABCDEFGHIJKLMNOP", "01234567890123456789012345678901"}) {
        SCOPED_TRACE(text);
        const std::vector<TwipsRect> bars = code128Bars(QString::fromLatin1(text), kBox);
        // Start, each character and the check character have three bars,
        // stop has four.
        ASSERT_GE(bars.size(), 3u * 3 + 4);
        EXPECT_EQ((bars.size() - 4) % 3, 0u);
        const int quietLeft = bars.front().left - kBox.left;
        const int quietRight = kBox.left + kBox.width - (bars.back().left + bars.back().width);
        EXPECT_LE(std::abs(quietLeft - quietRight), 1);
        EXPECT_GE(quietLeft, int(std::floor(kQuietZone * kNarrowestBar)));
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_GE(bars[i].width, int(std::floor(kNarrowestBar)));
            if (i > 0) {
                EXPECT_GE(bars[i].left - (bars[i - 1].left + bars[i - 1].width), int(std::floor(kNarrowestBar)));
            }
            EXPECT_EQ(bars[i].top, kBox.top);
            EXPECT_EQ(bars[i].height, kBox.height);
        }
    }
}

TEST(Code128, RefusesACharacterItDoesNotCarryAndATextTooLongForTheBox)
{
    const struct {
        QString text;
        BarcodeRefusal::Kind kind;
        char32_t character;
    } cases[] = {
        {QString(), BarcodeRefusal::None, 0},  // no lot: no bars, nothing to refuse
        {QStringLiteral(" "), BarcodeRefusal::None, 0},
        {QStringLiteral("Lot #12/a"), BarcodeRefusal::None, 0},
        {QStringLiteral(" !\"#$%&'()*+,-./"), BarcodeRefusal::None, 0},
        {QStringLiteral(";<=>?@[\\]^_`{|}~"), BarcodeRefusal::None, 0},
        {QStringLiteral("Lot \u00e9t\u00e9"), BarcodeRefusal::Character, U'\u00e9'},
        {QStringLiteral("A\tB\u00e9"), BarcodeRefusal::Character, U'\t'},
        {QStringLiteral("A\nB"), BarcodeRefusal::Character, U'\n'},
        {QStringLiteral("A\u007f"), BarcodeRefusal::Character, 0x7f},
        {QStringLiteral("L\U0001F48A"), BarcodeRefusal::Character, U'\U0001F48A'},  // a letter of two halves
        {QStringLiteral("A\u00a0B"), BarcodeRefusal::Character, 0xa0},              // a blank that is not one
        {QStringLiteral("ABCDEFGHIJKLMNOP"), BarcodeRefusal::None, 0},
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"), BarcodeRefusal::TooLong, 0},
        {QStringLiteral("01234567890123456789012345678901"), BarcodeRefusal::None, 0},
        {QStringLiteral("012345678901234567890123456789012"), BarcodeRefusal::TooLong, 0},
        {QStringLiteral("L").repeated(50), BarcodeRefusal::TooLong, 0},   // as long as a lot is kept
        {QStringLiteral("L").repeated(400), BarcodeRefusal::TooLong, 0},  // longer than the code holds at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const BarcodeRefusal refusal = code128Refusal(c.text, kBox.width);
        EXPECT_EQ(refusal.kind, c.kind);
        EXPECT_EQ(refusal.character, c.character);
        const std::vector<TwipsRect> bars = code128Bars(c.text, kBox);
        EXPECT_EQ(bars.empty(), c.kind != BarcodeRefusal::None || c.text.isEmpty());
    }
    // Too long is a matter of the width.
    EXPECT_FALSE(code128Refusal(QStringLiteral("ABCDEFGHIJKLMNOPQ"), 4000));
    EXPECT_EQ(code128Refusal(QStringLiteral("Lot #12/a"), 1440).kind, BarcodeRefusal::TooLong);
}
