/*
 * Checks the report data builders against records made through the fixture. worksheetData scales
 * an opened formula's lines to its make quantity and prices them. logSheetData copies an opened
 * log with the chemical lines stored with it. reportContext gathers the option values, date and
 * lists that a printed report needs.
 */
#include "report_data.h"

#include "cls_formula.h"
#include "cls_log.h"
#include "record_fixture.h"

using namespace vlm;
using namespace vlm::app;
using namespace vlm::reports;

namespace {
struct ReportDataTest : test::RecordFixture {};
}  // namespace

TEST_F(ReportDataTest, WorksheetDataIsTheFormulaScaledToTheQuantityToMake)
{
    const qint64 zinc = chemical(QStringLiteral("Zinc oxide"), {}, {}, 25000);  // 2.50 a unit
    const qint64 base = chemical(QStringLiteral("Base"), {}, {}, 10000);
    const qint64 key = formula(QStringLiteral("Zinc cream"), {}, 100);
    line(key, zinc, 20);
    line(key, base, 80);

    std::shared_ptr<clsFormula> f = clsFormula(ctx).openFormula(key).value();
    ASSERT_TRUE(f);
    f->setMakeQuantity(250);
    // The formula is written for 100, so at 250 each amount is multiplied by 2.5: zinc oxide 20
    // becomes 50, costing 50 x 2.50 = 125, and base 80 becomes 200 at 1.00, for a formula cost of
    // 325.
    const WorksheetData d = worksheetData(*f);
    EXPECT_EQ(d.frm_Name, QStringLiteral("Zinc cream"));
    EXPECT_EQ(d.makeQuantity, 250);
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[0].chm_Name, QStringLiteral("Zinc oxide"));
    EXPECT_DOUBLE_EQ(d.lines[0].fch_Qty, 50.0);
    EXPECT_EQ(d.lines[0].chm_Cost, Money::fromDouble(125));
    // No notes were given for the base, so this value is the chemical helper's default.
    EXPECT_EQ(d.lines[1].chm_Notes, QStringLiteral("keep dry"));
    EXPECT_EQ(d.frm_Cost, Money::fromDouble(125 + 200));
}

TEST_F(ReportDataTest, LogSheetDataIsTheLogWithItsSnapshot)
{
    const qint64 key = log(QStringLiteral("Zinc cream"), QStringLiteral("0003"), QStringLiteral("V1-7"));
    // No chemical is created in this test, so the line's name, lot, quantity and cost can only
    // come from the columns stored in LogChem.
    run(QStringLiteral("INSERT INTO LogChem (LogID, ChemicalID, lch_Name, lch_QTY, lch_Cost, lch_Lot, lch_Supplier) "
                       "VALUES (?, 0, 'Zinc oxide', 6.25, 15000, 'L-1', 'Acme')"),
        {key});
    clsLog held(ctx);
    EXPECT_TRUE(held.openLog(key).isFound());
    const LogSheetData d = logSheetData(held);
    EXPECT_EQ(d.log_Name, QStringLiteral("Zinc cream"));
    EXPECT_EQ(d.log_Lot, QStringLiteral("V1-7"));
    // Quantity, cost and date are the log helper's values; this test does not set them.
    EXPECT_EQ(d.log_Quantity, 30);
    EXPECT_EQ(d.log_Cost, Money::fromRaw(125000));
    EXPECT_EQ(d.log_Date, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].lch_Lot, QStringLiteral("L-1"));
    EXPECT_DOUBLE_EQ(d.lines[0].lch_QTY, 6.25);
    EXPECT_EQ(d.lines[0].lch_Cost, Money::fromRaw(15000));
}

TEST_F(ReportDataTest, TheContextReadsTheSettingsItPrints)
{
    clsOptions& o = *ctx.gOptions;
    o.setDefCurrency(QStringLiteral("Fr."));
    o.setStoreName(QStringLiteral("Corner Pharmacy"));
    o.setDEA(QStringLiteral("AB1234567"));
    const ReportContext rc = reportContext(ctx, QDate(2024, 3, 7), {QStringLiteral("Normal")}, {});
    EXPECT_EQ(rc.DefCurrency, QStringLiteral("Fr."));
    EXPECT_EQ(rc.pharmacy.StoreName, QStringLiteral("Corner Pharmacy"));
    EXPECT_EQ(rc.pharmacy.DEA, QStringLiteral("AB1234567"));
    EXPECT_EQ(rc.today, QDate(2024, 3, 7));
    // With no translations passed, the lookup returns its key.
    EXPECT_EQ(rc.T(QStringLiteral("Cost")), QStringLiteral("Cost"));
    EXPECT_EQ(listEntry(rc.formulaTypes, 0), QStringLiteral("Normal"));
    // An index past either end of the list gives an empty string instead of failing.
    EXPECT_EQ(listEntry(rc.formulaTypes, 1), QString());
    EXPECT_EQ(listEntry(rc.formulaTypes, -1), QString());
}
