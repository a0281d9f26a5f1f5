// The reads of the record classes, as one table: a row that is there is
// found, one that is not is none, and any read while another program (a
// process of its own) holds the database fails with the reason: never none.
// The additions that start with a pick list (an ingredient line, a
// prescription) come to the same.
#include "cls_chemical.h"
#include "cls_formula.h"
#include "cls_log.h"
#include "cls_patient.h"
#include "held_database.h"
#include "read_result.h"
#include "record_fixture.h"

#include <functional>

using namespace vlm;
using namespace vlm::app;

namespace {

struct ReadResultTest : test::RecordFixture {
    test::EnglishNames english;
};

const char* outcomeName(ReadResult::Outcome outcome)
{
    switch (outcome) {
    case ReadResult::Outcome::Found: return "found";
    case ReadResult::Outcome::None: return "none";
    case ReadResult::Outcome::Failed: return "failed";
    }
    return "?";
}

}  // namespace

TEST_F(ReadResultTest, FoundNoneAndFailedAreToldApart)
{
    const qint64 cream = formula(QStringLiteral("Zinc cream"), QStringLiteral("F-1"));
    line(cream, chemical(QStringLiteral("Talc")), 2.0);
    const qint64 zinc = chemical(QStringLiteral("Zinc oxide"), QStringLiteral("51"), QStringLiteral("Z-1"));
    const qint64 made = insert(QStringLiteral("INSERT INTO Log (FormulaID, log_Name, log_Lot, log_Date) "
                                              "VALUES (?, 'Zinc cream', 'L-1', '2025-05-20 10:00:00')"),
                               {cream});
    const qint64 lee = patient(QStringLiteral("Lee"), QStringLiteral("Ann"));
    const std::shared_ptr<clsFormula> creamShown = clsFormula(ctx).openFormula(cream).value();
    const std::shared_ptr<clsPatient> leeShown = clsPatient(ctx).openPatient(lee).value();

    // Each read, by key or by search text, with a text of what is there and
    // one of what is not.
    const auto key = [](qint64 k) { return QString::number(k); };
    const struct {
        const char* what;
        std::function<ReadResult(QString)> read;
        QString there;
        QString notThere;
    } reads[] = {
        {"formula by key", [&](QString k) { return clsFormula(ctx).openFormula(k.toLongLong()); }, key(cream),
         key(cream + 100)},
        {"formula by name", [&](QString s) { return clsFormula(ctx).openFormula(0, s); }, "zinc", "Nothing like it"},
        {"chemical by key", [&](QString k) { return clsChemical(ctx).openChemical(k.toLongLong()); }, key(zinc),
         key(zinc + 100)},
        {"chemical by lot", [&](QString s) { return clsChemical(ctx).openChemical(0, s); }, "$Z-1", "$Q-9"},
        {"log by key", [&](QString k) { return clsLog(ctx).openLog(k.toLongLong()); }, key(made), key(made + 100)},
        {"log by lot", [&](QString s) { return clsLog(ctx).openLog(0, s); }, "?L-1", "?Q-9"},
        {"the formula of a log", [&](QString k) { return clsLog(ctx).formulaOf(k.toLongLong()); }, key(made),
         key(made + 100)},
        {"patient by key", [&](QString k) { return clsPatient(ctx).openPatient(k.toLongLong()); }, key(lee),
         key(lee + 100)},
        {"patient by name", [&](QString s) { return clsPatient(ctx).openPatient(0, s); }, "Lee, Ann", "Moe"},
        {"an ingredient line added by name",
         [&](QString s) {
             dialogs.inputAnswers = {QStringLiteral("2")};  // the quantity
             return creamShown->addChemical(s);
         },
         "zinc", "Nothing like it"},
        {"a prescription added by lot", [&](QString s) { return leeShown->addRX(s); }, "?L-1", "?Q-9"},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.what);
        EXPECT_STREQ(outcomeName(r.read(r.there).outcome()), "found");
        EXPECT_STREQ(outcomeName(r.read(r.notThere).outcome()), "none");
        const qsizetype reported = err.tags().size();
        ReadResult held = ReadResult::none();
        {
            test::HoldingProgram other(QStringLiteral(HOLDING_WRITER_PATH), ctx.gOptions->DBLocation(), ctx.openDB());
            held = r.read(r.there);
        }
        EXPECT_STREQ(outcomeName(held.outcome()), "failed");
        EXPECT_TRUE(held.why().startsWith(QStringLiteral("The database is busy: another program is using it.\n")))
            << held.why().toStdString();
        EXPECT_EQ(err.tags().size() - reported, 1);
        // The failure comes back as the database's own error.
        try {
            held.rethrowFailure();
            ADD_FAILURE() << "no failure";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isBusy());
        }
        // Free again, the same read finds it.
        EXPECT_STREQ(outcomeName(r.read(r.there).outcome()), "found");
    }
    // Each added twice, never while held.
    EXPECT_EQ(creamShown->Chemical().size(), 3u);
    EXPECT_EQ(count(QStringLiteral("FormChem")), 3);
    EXPECT_EQ(leeShown->RXs().size(), 2u);
    EXPECT_EQ(count(QStringLiteral("RXs")), 2);

    // A failed read has no record to show: asking for it throws the failure.
    test::HoldingProgram other(QStringLiteral(HOLDING_WRITER_PATH), ctx.gOptions->DBLocation(), ctx.openDB());
    const RecordRead<clsFormula> read = clsFormula(ctx).openFormula(cream);
    EXPECT_TRUE(read.isFailed());
    EXPECT_THROW((void)read.value(), DbError);
}
