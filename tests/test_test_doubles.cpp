// The test doubles of the message boxes and of the pick list fail the test
// that meets something it did not script, so that no unexpected "Delete
// ...?" box can quietly take a path.
#include "app_fakes.h"
#include "database.h"
#include "model_check.h"

#include <QAbstractTableModel>
#include <QStandardItemModel>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::app;
using test::ScriptedPrompter;

TEST(ScriptedPrompterTest, AnUnscriptedQuestionFailsTheTestAndTakesTheDefaultButton)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            EXPECT_EQ(p.ask(QStringLiteral("Delete Cream A"), MsgButtons::YesNoCancel, MsgIcon::Warning, QString(),
                            MsgResult::No),
                      MsgResult::No);
            EXPECT_EQ(p.unexpected.size(), 1u);
        },
        "did not answer: \"Delete Cream A\"");
    // Without a named default: the first button, as on the real box.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            EXPECT_EQ(p.message(QStringLiteral("Retry?"), MsgButtons::RetryCancel, MsgIcon::None, QString()),
                      MsgResult::Retry);
        },
        "did not answer: \"Retry?\"");

    // Answers that no question took fail the test as well.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter p;
            p.answers.assign(2, MsgResult::Yes);
            EXPECT_EQ(p.ask(QStringLiteral("Delete?"), MsgButtons::YesNo, MsgIcon::None, QString(), MsgResult::No),
                      MsgResult::Yes);
        },
        "1 scripted answer(s) that no question took");
}

TEST(ScriptedPrompterTest, NoticesNeedNoScriptAndLeaveTheAnswersToQuestions)
{
    ScriptedPrompter p;
    p.answers = {MsgResult::No};
    EXPECT_EQ(p.message(QStringLiteral("No Records"), MsgButtons::OK, MsgIcon::None, QString()), MsgResult::OK);
    EXPECT_EQ(p.ask(QStringLiteral("Delete?"), MsgButtons::YesNo, MsgIcon::None, QString(), MsgResult::No),
              MsgResult::No);
    EXPECT_EQ(p.texts(), (QStringList{QStringLiteral("No Records"), QStringLiteral("Delete?")}));
    EXPECT_TRUE(p.unexpected.empty());
}

TEST(FakePickListTest, AnUnansweredPickListFailsTheTestAndChoosesNothing)
{
    EXPECT_NONFATAL_FAILURE(
        {
            test::AppFixture f;
            f.ctx.createOptions();
            QSqlQuery rs = execSql(f.ctx.openDB(), QStringLiteral("SELECT 7 AS ID UNION SELECT 8 ORDER BY 1"));
            EXPECT_EQ(f.ctx.gSearch().searchList(rs), 0);
            EXPECT_EQ(f.dialogs.pickLists.size(), 1u);
        },
        "a pick list that the test did not answer");
}

namespace {

// A model that changes its rows and tells the views only afterwards.
class BrokenModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    void growUnannounced()
    {
        rows += 2;
        emit layoutChanged();  // without layoutAboutToBeChanged first
    }
    int rows = 1;
};

}  // namespace

// The model check fails the test on a fault of the model, where it happens;
// a sound model passes.
TEST(ModelCheckTest, AModelFaultFailsTheTest)
{
    BrokenModel model;
    EXPECT_NONFATAL_FAILURE(
        {
            test::ModelCheck check(&model);
            model.growUnannounced();
        },
        "model fault");
    QStandardItemModel sound(2, 2);
    test::ModelCheck check(&sound);
    sound.insertRow(1);
    sound.removeRows(0, 2);
    EXPECT_TRUE(check.faults().isEmpty());
}
