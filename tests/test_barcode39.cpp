#include "barcode39.h"

#include "report_engine.h"
#include "report_fixture.h"
#include "report_painter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

namespace {

// A page holding one bar code field.
struct BarcodeDesign : ReportDesign {
    explicit BarcodeDesign(const QString& text)
    {
        reportHeader.use(1440);
        reportHeader.barcode(QStringLiteral("bars"), {360, 180, 5400, 720}).text = text;
    }
};

}  // namespace

// The bars are read back by an independent decoder (zbarimg) from the
// printed page.
TEST(Barcode39, PrintedBarsDecodeToTheText)
{
    QTemporaryDir dir;
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"V1-00042", "V1-00042"},           {"0123456789", "0123456789"},
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKLM"}, {"NOPQRSTUVWXYZ", "NOPQRSTUVWXYZ"},
        {"lot a7. $5", "LOT A7. $5"},       {"L5#261é", "L5261"},  // characters the code does not hold are left out
    };
    int n = 0;
    for (const auto& c : cases) {
        BarcodeDesign design(QString::fromUtf8(c.text));
        const RenderedReport pages = ReportEngine::run(design);
        ASSERT_EQ(pages.pages.size(), 1u);
        const QString pdf = dir.filePath(QStringLiteral("code%1.pdf").arg(++n));
        QString error;
        ASSERT_TRUE(writePdfFile(pages, pdf, &error)) << error.toStdString();
        const QString png = dir.filePath(QStringLiteral("code%1").arg(n));
        // The top of the page at 200 dots per inch (the bars run from 1.25 to
        // 5 inches across and from 1.1 to 1.6 inches down), about 3 dots to a
        // narrow bar.
        test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"),
                                                   QStringLiteral("-W"), QStringLiteral("1300"), QStringLiteral("-H"),
                                                   QStringLiteral("400"), QStringLiteral("-singlefile"), pdf, png});
        const QString decoded =
            QString::fromUtf8(test::runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                                        png + QStringLiteral(".png")}));
        EXPECT_EQ(decoded.trimmed(), QString::fromUtf8(c.decoded)) << c.text;
    }
}

TEST(Barcode39, BarsFillTheBoxFiveToACharacter)
{
    const TwipsRect box{100, 50, 3420, 180};
    const std::vector<TwipsRect> bars = code39Bars(QStringLiteral("AB"), box);
    ASSERT_EQ(bars.size(), 5u * 4);  // start, A, B, stop
    EXPECT_EQ(bars.front().left, box.left);
    EXPECT_EQ(bars.back().left + bars.back().width, box.left + box.width);
    for (std::size_t i = 1; i < bars.size(); ++i)
        EXPECT_GT(bars[i].left, bars[i - 1].left + bars[i - 1].width);
    for (const TwipsRect& bar : bars) {
        EXPECT_EQ(bar.top, box.top);
        EXPECT_EQ(bar.height, box.height);
    }
    // Nothing to encode: no start and stop bars either.
    EXPECT_TRUE(code39Bars(QString(), box).empty());
    EXPECT_TRUE(code39Bars(QStringLiteral("#\u00e9"), box).empty());
}
