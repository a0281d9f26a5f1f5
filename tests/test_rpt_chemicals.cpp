// The chemical list laid out from its rows: one line per chemical in the
// order given, the column heads on every page, the title on the first.
#include "rpt_chemicals.h"

#include "report_engine.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;
using test::findText;
using test::pageTexts;

namespace {

std::vector<app::ChemicalRow> chemicals(int count)
{
    std::vector<app::ChemicalRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("Chemical %1").arg(i), QStringLiteral("GMS"), QStringLiteral("L-%1").arg(i),
                        QStringLiteral("N-%1").arg(i), app::Money::fromDouble(1234.5), app::Money::fromDouble(2),
                        QStringLiteral("keep dry"), QStringLiteral("PWD"), QStringLiteral("Acme")});
    return rows;
}

RenderedReport render(int count, ReportContext context = test::reportTestContext())
{
    rptChemicals report(std::move(context));
    report.setChemicals(chemicals(count));
    EXPECT_EQ(report.caption, QStringLiteral("Chemicals Report"));
    return ReportEngine::run(report);
}

}  // namespace

TEST(ChemicalList, FieldsOfALine)
{
    const RenderedPage page = render(1).pages[0];
    const int ph = 720 + 1005;
    const int row = ph + 375 + 90;
    const struct {
        const char* text;
        TwipsRect rect;
        Align align;
    } fields[] = {
        {"Chemical List - Velmoran", {720 + 90, 720 + 180, 4950, 360}, Align::Center},
        {"3/7/24", {720 + 8370, 720 + 180, 1980, 270}, Align::Center},
        {"Name", {720, ph, 2700, 270}, Align::Left},
        {"Unit", {720 + 3960, ph, 900, 270}, Align::Center},
        {"Supplier", {720 + 8910, ph, 1890, 270}, Align::Left},
        {"Chemical 1", {720, row, 2700, 270}, Align::Left},
        {"PWD", {720 + 2700, row, 1260, 270}, Align::Center},
        {"GMS", {720 + 3960, row, 900, 270}, Align::Center},
        {"N-1", {720 + 4860, row, 1170, 270}, Align::Center},
        {"L-1", {720 + 6030, row, 1170, 270}, Align::Center},
        {"$ 1,234.50", {720 + 7200, row, 900, 270}, Align::Center},
        {"$ 2.00", {720 + 8100, row, 810, 270}, Align::Center},
        {"Acme", {720 + 8910, row, 1890, 270}, Align::Left},
        {"Page 1", {720 + 9630, 15840 - 720 - 240, 810, 270}, Align::Right},
    };
    for (const auto& f : fields) {
        const TextItem* t = findText(page, QString::fromUtf8(f.text));
        ASSERT_NE(t, nullptr) << f.text << "\n" << pageTexts(page).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(t->rect, f.rect) << f.text;
        EXPECT_EQ(t->align, f.align) << f.text;
    }
    EXPECT_TRUE(findText(page, QStringLiteral("Chemical 1"))->font.bold);
    EXPECT_FALSE(findText(page, QStringLiteral("Acme"))->font.bold);
    // The notes are not printed.
    EXPECT_EQ(findText(page, QStringLiteral("keep dry")), nullptr);

    ReportContext euro = test::reportTestContext();
    euro.DefCurrency = QStringLiteral("€");
    EXPECT_NE(findText(render(1, euro).pages[0], QStringLiteral("€ 1,234.50")), nullptr);
}

TEST(ChemicalList, HeadsOnEveryPageTitleOnTheFirst)
{
    const int perFirstPage = (15840 - 720 - 240 - 720 - 1005 - 375) / 465;
    const RenderedReport r = render(perFirstPage + 1);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_NE(findText(r.pages[0], QStringLiteral("Chemical %1").arg(perFirstPage)), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("Chemical %1").arg(perFirstPage + 1)), nullptr);
    EXPECT_EQ(findText(r.pages[1], QStringLiteral("Chemical List - Velmoran")), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("Name")), nullptr);
    EXPECT_NE(findText(r.pages[1], QStringLiteral("Page 2")), nullptr);
}

TEST(ChemicalList, NoChemicalsStillPrintTheReport)
{
    const RenderedReport r = render(0);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_NE(findText(r.pages[0], QStringLiteral("Chemical List - Velmoran")), nullptr);
    EXPECT_NE(findText(r.pages[0], QStringLiteral("Page 1")), nullptr);
}

// build/report-chemicals.png
TEST(ChemicalList, PictureOfTheFirstPage)
{
    test::savePicture(render(12), QStringLiteral(REPORT_PICTURE_DIR "/report-chemicals"));
}
