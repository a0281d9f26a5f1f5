// The column lists of the pick lists: each column is shown as the table
// declares it (text by its defined size, money, dates), under a caption of
// its own, and the row taken is read back through the same list.
#include "cls_chemical.h"
#include "cls_formula.h"
#include "cls_log.h"
#include "cls_patient.h"
#include "pick_columns.h"
#include "record_fixture.h"

using namespace vlm;
using namespace vlm::app;

namespace {

struct PickColumnsTest : test::RecordFixture {
    // Each column of the search as the table declares it.
    void expectAsDeclared(const PickSearch& search)
    {
        SCOPED_TRACE(search.table.toStdString());
        ASSERT_EQ(search.selects.size(), search.columns.size());
        QSqlQuery q = run(QStringLiteral("SELECT ") + search.selects.join(QStringLiteral(", "))
                          + QStringLiteral(" FROM ") + search.table + QStringLiteral(" WHERE 1 = 0"));
        const QStringList declared = declaredTypes(q);
        ASSERT_EQ(declared.size(), search.selects.size());
        QStringList captions;
        for (qsizetype i = 0; i < search.columns.size(); ++i) {
            const SearchColumn& shown = search.columns[i];
            const SearchColumn asDeclared = SearchColumn::fromDeclaredType(shown.name, declared[i]);
            EXPECT_EQ(int(shown.kind), int(asDeclared.kind)) << search.selects[i].toStdString();
            EXPECT_EQ(shown.definedSize, asDeclared.definedSize) << search.selects[i].toStdString();
            EXPECT_EQ(shown.widthChars(), asDeclared.widthChars()) << search.selects[i].toStdString();
            EXPECT_FALSE(shown.name.isEmpty()) << search.selects[i].toStdString();
            EXPECT_FALSE(captions.contains(shown.name)) << shown.name.toStdString();
            captions << shown.name;
        }
    }
};

}  // namespace

TEST_F(PickColumnsTest, EveryColumnIsShownAsItsTableDeclaresIt)
{
    const QString none = QStringLiteral("1 = 0");
    expectAsDeclared(chemicalPickList().search(ctx, none, {}, {}));
    expectAsDeclared(ingredientPickList().search(ctx, none, {}, {}));
    expectAsDeclared(formulaPickList().search(ctx, none, {}, {}));
    expectAsDeclared(logPickList().search(ctx, none, {}, {}));
    expectAsDeclared(patientPickList().search(ctx, none, {}, {}));
}
