// The Logs view on a test host over a real database file: saving an edited
// log, a mix logged while a log is being edited, and the mixing program of a
// log.  The log-initials dialog is the test's fake.
#include "cls_log.h"
#include "database.h"
#include "frm_log.h"
#include "held_database.h"
#include "record_fixture.h"
#include "told_once.h"
#include "view_test_host.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <optional>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

const char* const kAloeGelMix = "<CustomMix PreGrind=\"1\" FreeSpin=\"2\">"
                                "<Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:01:00\" Cycles=\"0\"/>"
                                "<Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:00\" Cycles=\"6\"/></CustomMix>";

// One log, "Aloe gel" by AB, verified by CD, without notes; the formula
// "Zinc salve", whose mix the tests log.
struct LogsView : RecordFixture {
    void SetUp() override
    {
        salve = insert(QStringLiteral("INSERT INTO Formula (frm_Name, frm_Quantity, frm_GUID) "
                                      "VALUES ('Zinc salve', 100, 'Z')"));
        aloe = insert(QStringLiteral("INSERT INTO Log (log_Name, log_Initials, log_Verified, log_Notes, log_Date, "
                                     "log_Mix) VALUES ('Aloe gel', 'AB', 'CD', '', '2024-03-01 10:15:30', ?)"),
                      {QLatin1String(kAloeGelMix)});
        host.dialogs.newInitials = [this](AppContext&) { return std::make_unique<FakeInitials>(initials); };
        view = std::make_unique<frmLog>(ctx, host);
        view->Form_Load();
        host.select(*view, QStringLiteral("cmdLogs"));
        ASSERT_EQ(view->txtlog_Name->text(), QStringLiteral("Aloe gel"));
    }
    void cmd(const char* name) { host.press(QLatin1String(name)); }
    // Edit, then type into the three boxes that can be changed.
    void edit(const QString& by, const QString& verified, const QString& notes)
    {
        cmd("cmdEdit");
        view->txtlog_Initials->setText(by);
        view->txtlog_Verified->setText(verified);
        view->txtlog_Notes->setPlainText(notes);
    }
    // The finished mix of Zinc salve, as the device window hands it over;
    // the tools the view clicked then are pressed, as the main window
    // presses them.
    void mixFinished()
    {
        host.clicked.clear();
        view->addLog(QStringLiteral("<Formula><ID>%1</ID><Name>Zinc salve</Name><Type>3</Type><Size>5</Size>"
                                    "<QTY>100</QTY><Make>100</Make><CustomMix PreGrind=\"0\" FreeSpin=\"1\"/>"
                                    "</Formula>")
                         .arg(salve),
                     QStringLiteral("<Results Value=\"03050000A\"><PreparationNumber Value=\"0007\" Desc=\"\"/>"
                                    "</Results>"));
        for (const QString& click : QStringList(host.clicked))
            host.press(click.section(QLatin1Char('/'), 1));
    }
    // Initials, verifier and notes of the stored log, joined by "/".
    QString stored(qint64 log)
    {
        return value(QStringLiteral("SELECT log_Initials || '/' || log_Verified || '/' || log_Notes FROM Log "
                                    "WHERE LogID = ?"),
                     {log})
            .toString();
    }
    qint64 logs() { return count(QStringLiteral("Log")); }
    QString typed() const
    {
        return view->txtlog_Initials->text() + QLatin1Char('/') + view->txtlog_Verified->text() + QLatin1Char('/')
               + view->txtlog_Notes->toPlainText();
    }

    static inline const QString kMissingInitials =
        QStringLiteral("Must designate initials of compounder and verifier to log.");

    ViewTestHost host;
    std::unique_ptr<frmLog> view;
    FakeInitials::Script initials{QStringLiteral("EF"), QStringLiteral("GH"), false, QString(), 0};
    qint64 salve = 0, aloe = 0;
};

}  // namespace

// The save asks what the log-initials dialog asks: both initials, blanks
// alone counting as none.  A refused save writes nothing and stays in the
// edit state with what was typed.
TEST_F(LogsView, SaveNeedsTheInitialsOfCompounderAndVerifier)
{
    const struct {
        const char* by;
        const char* verified;
        bool saved;
    } cases[] = {{"XY", "", false}, {"", "VW", false}, {"", "", false}, {" ", "VW", false}, {"XY", "VW", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.by) + "/" + c.verified);
        const size_t told = prompter.shown.size();
        edit(QLatin1String(c.by), QLatin1String(c.verified), QStringLiteral("weighed twice"));
        cmd("cmdSave");
        if (c.saved) {
            EXPECT_EQ(prompter.shown.size(), told);
            EXPECT_EQ(stored(aloe), QStringLiteral("XY/VW/weighed twice"));
            EXPECT_TRUE(view->formLocked());
            continue;
        }
        ASSERT_EQ(prompter.shown.size(), told + 1);
        EXPECT_EQ(prompter.shown.back().text, kMissingInitials);
        EXPECT_EQ(prompter.shown.back().icon, MsgIcon::Information);
        EXPECT_EQ(prompter.shown.back().title, QStringLiteral("Velmoran Control Panel"));
        EXPECT_EQ(stored(aloe), QStringLiteral("AB/CD/"));
        EXPECT_FALSE(view->formLocked());
        EXPECT_EQ(typed(), QLatin1String(c.by) + QLatin1Char('/') + QLatin1String(c.verified)
                               + QStringLiteral("/weighed twice"));
        EXPECT_FALSE(view->txtlog_Notes->isReadOnly());
        EXPECT_TRUE(host.caption.endsWith(QStringLiteral("Aloe gel  (Edit)")));
        cmd("cmdCancel");
        EXPECT_EQ(typed(), QStringLiteral("AB/CD/"));
    }
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

// A save that writes nothing tells the user once why, and keeps the edits
// on screen, still editable.
TEST_F(LogsView, ASaveThatWritesNothingTellsTheUserWhyAndKeepsTheEdits)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
        bool held;  // another program holds the database meanwhile
        const char* why;
    } cases[] = {
        {"the database refusing the write",
         [&] {
             run(QStringLiteral("CREATE TRIGGER NoWrites BEFORE UPDATE ON Log "
                                "BEGIN SELECT RAISE(ABORT, 'audit in progress'); END"));
         },
         false, "audit in progress"},
        {"the database held by another program", [&] { run(QStringLiteral("DROP TRIGGER NoWrites")); }, true,
         "The database is busy: another program is using it.\n"},
        // Someone else deleted the log meanwhile.
        {"the log deleted meanwhile", [&] { run(QStringLiteral("DELETE FROM Log WHERE LogID = ?"), {aloe}); }, false,
         "The record is no longer in the database."},
    };
    edit(QStringLiteral("XY"), QStringLiteral("VW"), QStringLiteral("weighed twice"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        prompter.shown.clear();
        runHeldIf(c.held, ctx.gOptions->DBLocation(), ctx.openDB(), [&] { cmd("cmdSave"); });
        expectToldOnce(prompter, "The log could not be saved.", c.why);
        EXPECT_FALSE(view->formLocked());
        EXPECT_FALSE(view->txtlog_Notes->isReadOnly());
        EXPECT_EQ(typed(), QStringLiteral("XY/VW/weighed twice"));
        if (c.held) {
            EXPECT_EQ(stored(aloe), QStringLiteral("AB/CD/"));
        }
    }
}

namespace {

// A mix finishes while a log is being edited: the question to save the
// edits, then the log-initials dialog.
struct DuringAnEdit {
    const char* name;
    MsgResult answer;  // to "Log data not saved! Save Changes?"
    bool refusedSave;  // the edits lack the verifier, so Yes cannot save them
    bool goneLog;      // the edited log was deleted meanwhile, so Yes cannot save it
    bool cancelled;    // the initials dialog is cancelled
    bool keepsEdits;   // the view stays in the edit state with what was typed
    // The case's name in the test's messages.
    friend void PrintTo(const DuringAnEdit& c, std::ostream* os) { *os << c.name; }
};

class MixDuringAnEdit : public LogsView, public ::testing::WithParamInterface<DuringAnEdit> {};

}  // namespace

TEST_P(MixDuringAnEdit, LosesNothing)
{
    const DuringAnEdit& c = GetParam();
    if (c.goneLog)
        execSql(ctx.openDB(), QStringLiteral("DELETE FROM Log WHERE LogID = ?"), {aloe});
    const QString edits = c.refusedSave ? QStringLiteral("XY//weighed twice") : QStringLiteral("XY/VW/weighed twice");
    const QStringList parts = edits.split(QLatin1Char('/'));
    edit(parts[0], parts[1], parts[2]);
    initials.cancel = c.cancelled;
    prompter.answers = {c.answer};
    mixFinished();

    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("Log data not saved! Save Changes?"));
    EXPECT_EQ(initials.shown, 1);
    const bool saved = c.answer == MsgResult::Yes && !c.refusedSave && !c.goneLog;
    if (!c.goneLog) {
        EXPECT_EQ(stored(aloe), saved ? edits : QStringLiteral("AB/CD/"));
    }
    const qint64 before = c.goneLog ? 0 : 1;
    EXPECT_EQ(logs(), before + (c.cancelled ? 0 : 1));
    if (c.keepsEdits) {
        EXPECT_FALSE(view->formLocked());
        EXPECT_EQ(view->txtlog_Name->text(), QStringLiteral("Aloe gel"));
        EXPECT_EQ(typed(), edits);
        EXPECT_FALSE(view->txtlog_Initials->isReadOnly());
        EXPECT_EQ(view->lstCustom->topLevelItemCount(), 2);
    } else if (c.cancelled) {
        // Saved, and nothing new: the saved log, locked.
        EXPECT_TRUE(view->formLocked());
        EXPECT_EQ(view->txtlog_Name->text(), QStringLiteral("Aloe gel"));
        EXPECT_EQ(typed(), edits);
        EXPECT_FALSE(host.caption.endsWith(QStringLiteral("(Edit)")));
    } else {
        EXPECT_TRUE(view->formLocked());
        EXPECT_EQ(view->txtlog_Name->text(), QStringLiteral("Zinc salve"));
        EXPECT_EQ(typed(), QStringLiteral("EF/GH/"));
    }
    // A new log shows the Logs view, as the host is asked to.
    EXPECT_EQ(host.clicked, c.cancelled ? QStringList() : QStringList{QStringLiteral("FormBar/cmdLogs")});
    // A new log is in the key set; the toolbar follows the view's state.
    EXPECT_EQ(view->keySet().size(), size_t(logs()));
    EXPECT_EQ(host.enabled(QStringLiteral("cmdSave")), c.keepsEdits);

    // Edits kept for want of the verifier can be saved once it is given.
    if (c.keepsEdits && c.refusedSave) {
        view->txtlog_Verified->setText(QStringLiteral("VW"));
        cmd("cmdSave");
        EXPECT_EQ(stored(aloe), QStringLiteral("XY/VW/weighed twice"));
        EXPECT_TRUE(view->formLocked());
    }
}

INSTANTIATE_TEST_SUITE_P(
    LogsView, MixDuringAnEdit,
    ::testing::Values(DuringAnEdit{"saved_then_logged", MsgResult::Yes, false, false, false, false},
                      DuringAnEdit{"given_up_for_the_new_log", MsgResult::No, false, false, false, false},
                      DuringAnEdit{"refused_save_then_logged", MsgResult::Yes, true, false, false, true},
                      DuringAnEdit{"failed_save_then_logged", MsgResult::Yes, false, true, false, true},
                      DuringAnEdit{"given_up_but_initials_cancelled", MsgResult::No, false, false, true, true},
                      DuringAnEdit{"refused_save_and_initials_cancelled", MsgResult::Yes, true, false, true, true},
                      DuringAnEdit{"saved_and_initials_cancelled", MsgResult::Yes, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A mixing program that cannot be read is reported and shows no steps,
// whichever attribute is missing; a readable one shows every step.
TEST_F(LogsView, AMixingProgramMissingAnAttributeIsReportedWithAnEmptyList)
{
    const struct {
        const char* missing;
        const char* mix;
    } cases[] = {
        {"", kAloeGelMix},
        {"LiftRPM", "<CustomMix PreGrind=\"1\" FreeSpin=\"2\"><Mix LiftRPM=\"1200\" MixRPM=\"1200\" "
                    "MixTime=\"00:01:00\" Cycles=\"0\"/><Mix MixRPM=\"600\" MixTime=\"00:00:00\" Cycles=\"6\"/>"
                    "</CustomMix>"},
        {"MixRPM", "<CustomMix PreGrind=\"1\" FreeSpin=\"2\"><Mix LiftRPM=\"1200\" MixRPM=\"1200\" "
                   "MixTime=\"00:01:00\" Cycles=\"0\"/><Mix LiftRPM=\"480\" MixTime=\"00:00:00\" Cycles=\"6\"/>"
                   "</CustomMix>"},
        {"MixTime", "<CustomMix PreGrind=\"1\" FreeSpin=\"2\"><Mix LiftRPM=\"1200\" MixRPM=\"1200\" "
                    "MixTime=\"00:01:00\" Cycles=\"0\"/><Mix LiftRPM=\"480\" MixRPM=\"600\" Cycles=\"6\"/>"
                    "</CustomMix>"},
        {"Cycles", "<CustomMix PreGrind=\"1\" FreeSpin=\"2\"><Mix LiftRPM=\"1200\" MixRPM=\"1200\" "
                   "MixTime=\"00:01:00\" Cycles=\"0\"/><Mix LiftRPM=\"480\" MixRPM=\"600\" MixTime=\"00:00:00\"/>"
                   "</CustomMix>"},
        {"FreeSpin", "<CustomMix PreGrind=\"1\"><Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:01:00\" "
                     "Cycles=\"0\"/></CustomMix>"},
        {"PreGrind", "<CustomMix FreeSpin=\"2\"><Mix LiftRPM=\"1200\" MixRPM=\"1200\" MixTime=\"00:01:00\" "
                     "Cycles=\"0\"/></CustomMix>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        execSql(ctx.openDB(), QStringLiteral("UPDATE Log SET log_Mix = ? WHERE LogID = ?"),
                {QLatin1String(c.mix), aloe});
        const size_t reported = err.reports().size();
        cmd("cmdFirst");
        if (!*c.missing) {
            EXPECT_EQ(err.reports().size(), reported);
            ASSERT_EQ(view->lstCustom->topLevelItemCount(), 2);
            EXPECT_EQ(view->lstCustom->topLevelItem(1)->text(3), QStringLiteral("6"));
            EXPECT_EQ(view->txtlog_FreeSpin->text() + view->txtlog_PreGrind->text(), QStringLiteral("21"));
            continue;
        }
        ASSERT_EQ(err.reports().size(), reported + 1);
        EXPECT_EQ(err.tags().last(), QStringLiteral("frmLog:populateMix"));
        EXPECT_TRUE(err.reports().back().description.contains(QLatin1String(c.missing)))
            << err.reports().back().description.toStdString();
        EXPECT_EQ(view->lstCustom->topLevelItemCount(), 0);
        // The rest of the log is still shown.
        EXPECT_EQ(view->txtlog_Name->text(), QStringLiteral("Aloe gel"));
    }
}
