/*
 * Tests scaling a stored formula to a quantity to make. setMakeQuantity multiplies the lines,
 * their prices and the totals by the quantity made over frm_Quantity, and picks the jar for the
 * quantity made, all in memory. Each test opens the formula from the database through fresh(), so
 * a second open shows only what was stored. getFormulaXML writes the scaled formula followed by
 * its stored mixing program.
 */
#include "cls_formula.h"
#include "record_fixture.h"
#include "xml_file.h"

using namespace vlm;
using namespace vlm::app;

namespace {

// A formula of base 30 with three lines: 2 of a chemical at 1.25 (AWP 2.00),
// 0.6667 of one at 0.3333 and one whose quantity was never given.
struct ScalingTest : test::RecordFixture {
    ScalingTest()
    {
        key = formula(QStringLiteral("Cream A"), {}, 30);
        run(QStringLiteral("UPDATE Formula SET frm_Mix = ? WHERE FormulaID = ?"), {kMix, key});
        // Prices are raw ten-thousandths: 12500 is 1.25 and 20000 is 2.00.
        line(key, chemical(QStringLiteral("Zinc"), {}, {}, 12500, 20000), 2.0);
        line(key, chemical(QStringLiteral("Talc"), {}, {}, 3333, 0), 0.6667);
        line(key, chemical(QStringLiteral("Oil"), {}, {}, 10000, 10000), QVariant());
    }
    // Reads the formula again from the database on each call, so scaling done on an earlier object
    // is not seen.
    std::shared_ptr<clsFormula> fresh() { return clsFormula(ctx).openFormula(key).value(); }

    static inline const QString kMix = QStringLiteral(
        "<CustomMix PreGrind=\"1\" FreeSpin=\"2\"><Mix LiftRPM=\"48\" MixRPM=\"600\" MixTime=\"00:01:30\" "
        "Cycles=\"0\"/></CustomMix>");
    qint64 key = 0;
};

}  // namespace

TEST_F(ScalingTest, Base30MadeAs45ScalesTotalsLinesAndJarInMemoryOnly)
{
    auto f = fresh();
    ASSERT_TRUE(f);
    const Money cost = f->frm_Cost;
    const Money awp = f->frm_AWP;
    // 45 over the base of 30 gives a factor of 1.5 for quantities, prices and totals, while
    // frm_Quantity itself stays 30.
    f->setMakeQuantity(45);

    EXPECT_EQ(f->makeQuantity(), 45);
    EXPECT_EQ(f->frm_Quantity, 30);
    EXPECT_EQ(f->frm_Cost, cost * 1.5);
    EXPECT_EQ(f->frm_AWP, awp * 1.5);
    // The jar follows the 45 made, not the base: 31 to 50 gives jar 4, where 30 gave jar 3.
    EXPECT_EQ(f->frm_JarSize, 4);
    const auto& lines = f->Chemical();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].fch_Qty, 3.0);
    EXPECT_EQ(lines[0].chm_Cost, Money::fromRaw(37500));  // 1.25 x 3.000
    EXPECT_EQ(lines[0].chm_AWP, Money::fromRaw(60000));
    EXPECT_EQ(lines[0].lineCost, Money::fromRaw(37500));
    EXPECT_EQ(lines[1].fch_Qty, 1.0);                    // 1.00005 shown with three decimals
    EXPECT_EQ(lines[1].chm_Cost, Money::fromRaw(3300));  // 0.3333 rounded to cents
    EXPECT_EQ(lines[1].lineCost, Money::fromRaw(3333));  // and whole
    EXPECT_EQ(lines[2].fch_Qty, 0.0);                    // never given: 0.000
    EXPECT_EQ(lines[2].chm_Cost, Money());

    // Nothing of it reached the database.
    auto again = fresh();
    EXPECT_EQ(again->Chemical()[0].fch_Qty, 2.0);
    EXPECT_EQ(again->frm_JarSize, 3);
    EXPECT_EQ(again->frm_Cost, cost);
}

TEST_F(ScalingTest, JarSizeFollowsTheQuantityMade)
{
    // By quantity made: up to 15 gives jar 1, up to 20 jar 2, up to 30 jar 3, up to 50 jar 4, up
    // to 100 jar 5, up to 200 jar 6, up to 300 jar 7, up to 500 jar 8 and up to 1000 jar 9.
    const struct {
        qint16 make;
        qint16 jar;
    } cases[] = {{0, 1},   {15, 1},  {16, 2},  {20, 2},   {21, 3},   {30, 3},  {31, 4},
                 {50, 4},  {51, 5},  {100, 5}, {101, 6},  {200, 6},  {201, 7}, {300, 7},
                 {301, 8}, {500, 8}, {501, 9}, {1000, 9}, {1001, 7}, {-5, 7}};  // outside 0 to 1000 the jar stays as it
                                                                                // was (7 here)
    for (const auto& c : cases) {
        // Each case builds a fresh object starting from jar 7, so a quantity that leaves the jar
        // alone shows up as 7.
        clsFormula f(ctx);
        f.frm_Quantity = 30;
        f.frm_JarSize = 7;
        f.setMakeQuantity(c.make);
        EXPECT_EQ(f.frm_JarSize, c.jar) << c.make;
    }

    // Made as 0: every line holds 0.
    auto f = fresh();
    f->setMakeQuantity(0);
    for (const IngredientLine& line : f->Chemical()) {
        EXPECT_EQ(line.fch_Qty, 0.0);
        EXPECT_EQ(line.chm_Cost, Money());
    }
    EXPECT_EQ(f->frm_Cost, Money());
}

TEST_F(ScalingTest, ScalingTwiceMultipliesTheScaledValuesAgain)
{
    auto f = fresh();
    // The second call scales the already scaled values by 90 / 30 = 3, not by 90 / 60: the first
    // call leaves 4 and the second makes 12.
    f->setMakeQuantity(60);
    f->setMakeQuantity(90);
    EXPECT_EQ(f->Chemical()[0].fch_Qty, 12.0);  // 2 x 2 x 3
    EXPECT_EQ(f->makeQuantity(), 90);
}

TEST_F(ScalingTest, BaseQuantityZeroIsAnErrorTheCallerSees)
{
    run(QStringLiteral("UPDATE Formula SET frm_Quantity = 0 WHERE FormulaID = ?"), {key});
    auto f = fresh();
    const Money cost = f->frm_Cost;
    // With frm_Quantity at 0 no factor exists. The error reaches the caller, and the lines, totals
    // and jar keep their stored values.
    EXPECT_EQ(test::errorNumber([&] { f->setMakeQuantity(45); }), err::DivisionByZero);
    EXPECT_EQ(f->makeQuantity(), 45);  // stored before anything could fail
    EXPECT_EQ(f->frm_Cost, cost);
    EXPECT_EQ(f->frm_JarSize, 3);
    for (const IngredientLine& line : f->Chemical())
        EXPECT_TRUE(std::isfinite(line.fch_Qty));
    EXPECT_EQ(f->Chemical()[0].fch_Qty, 2.0);
}

TEST_F(ScalingTest, FormulaDocumentOfAScaledFormula)
{
    auto f = fresh();
    f->setMakeQuantity(45);
    XmlDocPtr doc = f->getFormulaXML();
    ASSERT_TRUE(doc);
    // Size is the scaled jar 4 and QTY is the base 30, while Make is the 45 made. The stored
    // CustomMix text follows unchanged.
    EXPECT_EQ(xmlText(*doc), QStringLiteral("<Formula><ID>%1</ID><Name>Cream A</Name><Type>3</Type><Size>4</Size>"
                                            "<QTY>30</QTY><Make>45</Make>")
                                     .arg(key)
                                 + kMix + QStringLiteral("</Formula>"));

    // A formula never given a mixing program has no document.
    clsFormula blank(ctx);
    // A formula with no stored program gives null and reports the error under the method's tag.
    EXPECT_EQ(blank.getFormulaXML(), nullptr);
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsFormula:getFormulaXML")});
}
