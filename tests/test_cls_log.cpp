/*
 * Tests clsLog, which reads and edits entries of the Log table together with their LogChem
 * ingredient snapshots, against the database RecordFixture provides. Rows are laid down with the
 * fixture's helpers (log, chemical, formula, patient, insert, run). A clsLog built on the shared
 * ctx then opens, saves, deletes or queries them. The fixture's prompter records each message and
 * supplies scripted answers, dialogs answers pick lists, and err collects reports. The tests pin
 * down the search markers, what openLog loads, what saveLog writes, when deleteLog refuses, and
 * the lookups formulaOf and logsOfLot.
 */
#include "cls_log.h"
#include "record_fixture.h"

using namespace vlm;
using namespace vlm::app;

namespace {

// The refusal text uses a bare \r, as written. The delete test expects it after the log's name and
// \r\n.
const QString kLogInUse = QStringLiteral("is currently used in a prescription,\rit can not be deleted.");

struct LogTest : test::RecordFixture {
    // Adds one LogChem row for the log, with quantity 1.5 and raw cost 30000. The chemical
    // defaults to 0 when a test does not care which one the row points to.
    qint64 snapshot(qint64 log, const QString& name, qint64 chemical = 0)
    {
        return insert(QStringLiteral("INSERT INTO LogChem (LogID, ChemicalID, lch_Name, lch_QTY, lch_Cost) "
                                     "VALUES (?, ?, ?, 1.5, 30000)"),
                      {log, chemical, name});
    }
};

}  // namespace

TEST_F(LogTest, SearchMarkersAndHostileTexts)
{
    // The second argument is the field searched with '#' and the third the field searched with
    // '?', as the cases below show.
    const qint64 ndc = log(QStringLiteral("Cold cream"), QStringLiteral("0003-1"), QStringLiteral("A1"));
    const qint64 name = log(QStringLiteral("0#03 gel"), QStringLiteral("77"), QStringLiteral("B2"));
    const qint64 lot = log(QStringLiteral("Paste"), QStringLiteral("88"), QStringLiteral("L5-261"));
    const qint64 oneil = log(QStringLiteral("O'Neil's cream"), QStringLiteral("99"), QStringLiteral("C3"));
    const struct {
        QString typed;
        QString after;
        // Each case expects either the found log's key, or 0 for "No Records" with the object
        // unchanged.
        qint64 found;  // 0: "No Records", the object unchanged
    } cases[] = {
        {QStringLiteral("#0003"), QStringLiteral("0003"), ndc},
        {QStringLiteral("##0003"), QStringLiteral("0003"), ndc},
        {QStringLiteral("0#03"), QStringLiteral("0#03"), name},
        {QStringLiteral("?L5"), QStringLiteral("L5"), lot},
        {QStringLiteral("o'neil"), QStringLiteral("o'neil"), oneil},
        {QStringLiteral("L5"), QStringLiteral("L5"), 0},
        // The blanks typed around the text and the marker are not searched.
        {QStringLiteral(" # 0003 "), QStringLiteral("0003"), ndc},
        {QStringLiteral(" ?L5"), QStringLiteral("L5"), lot},
        {QStringLiteral("o'neil  "), QStringLiteral("o'neil"), oneil},
        {QStringLiteral("'; DELETE FROM Log; --"), QStringLiteral("'; DELETE FROM Log; --"), 0},
    };
    // Every case starts from an object holding 12345, so a miss can be seen to leave LogID alone.
    for (const auto& c : cases) {
        clsLog held(ctx);
        held.LogID = 12345;
        prompter.shown.clear();
        // openLog takes the search by reference and writes back the text it actually searched.
        // Markers (doubled ones too) and surrounding blanks are stripped.
        QString search = c.typed;
        // Without a marker the name is searched. "o'neil" finds "O'Neil's cream" whatever the
        // case, while plain "L5" finds nothing because no name holds it.
        EXPECT_EQ(held.openLog(0, search).isFound(), c.found != 0);
        EXPECT_EQ(held.LogID, c.found ? c.found : 12345) << c.typed.toStdString();
        EXPECT_EQ(search, c.after);
        // A miss shows exactly one "No Records" message; a hit shows none.
        EXPECT_EQ(prompter.texts(), c.found ? QStringList() : QStringList{QStringLiteral("No Records")});
    }
    // The SQL-like search text deleted nothing: all four logs remain.
    EXPECT_EQ(count(QStringLiteral("Log")), 4);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(LogTest, AMarkerAloneListsEveryEntryNewestFirst)
{
    const qint64 older = log(QStringLiteral("Cream"), {}, QStringLiteral("A"), QStringLiteral("2024-01-01 08:00:00"));
    const qint64 newer = log(QStringLiteral("Gel"), {}, QStringLiteral("B"), QStringLiteral("2024-02-01 08:00:00"));
    snapshot(older, QStringLiteral("Zinc"));
    snapshot(newer, QStringLiteral("Talc"));

    // The fake pick dialog is scripted to choose the older entry.
    dialogs.picks = {older};
    clsLog chosen(ctx);
    QString search = QStringLiteral("?");
    EXPECT_TRUE(chosen.openLog(0, search).isFound());
    ASSERT_EQ(dialogs.pickLists.size(), 1u);
    // The list offered holds every entry, newest date first.
    EXPECT_EQ(dialogs.pickLists[0].keys, (std::vector<qint64>{newer, older}));
    const QStringList& headers = dialogs.pickLists[0].headers;
    EXPECT_EQ(chosen.LogID, older);
    // Choosing an entry also loads its ingredient snapshot.
    ASSERT_EQ(chosen.Chemical().size(), 1u);
    EXPECT_EQ(chosen.Chemical()[0].lch_Name, QStringLiteral("Zinc"));
    // The pick list has 20 columns; these two positions pin the column order.
    ASSERT_EQ(headers.size(), 20);
    EXPECT_EQ(headers[13], QStringLiteral("cVersion"));
    EXPECT_EQ(headers[19], QStringLiteral("FormulaID"));
}

TEST_F(LogTest, OpenLoadsTheEntryItsDocumentsAndSnapshot)
{
    // Makes the next Log key 40000, which the key check below relies on.
    nextKey(QStringLiteral("Log"), 40000);
    const qint64 key = log(QStringLiteral("Cold cream"), QStringLiteral("0003"), QStringLiteral("03040001A261"));
    // log_Results gets valid XML and log_Mix gets text that is not XML.
    run(QStringLiteral("UPDATE Log SET FormulaID = 70000, log_Initials = 'JB', log_Results = ?, log_Mix = 'not xml', "
                       "log_FormType = 5, log_JarSize = 4, log_Version = 'V2' WHERE LogID = ?"),
        {QStringLiteral("<Results Value=\"03040001A\"><PreparationNumber Value=\"261\" /></Results>"), key});
    const qint64 zinc = chemical(QStringLiteral("Zinc"));
    snapshot(key, QStringLiteral("Zinc"), zinc);
    // This snapshot points at chemical 999, which does not exist, standing for a chemical that was
    // deleted.
    snapshot(key, QStringLiteral("Gone"), 999);  // its chemical was deleted

    clsLog entry(ctx);
    EXPECT_TRUE(entry.openLog(key).isFound());
    EXPECT_EQ(entry.LogID, 40000);
    EXPECT_EQ(entry.FormulaID, 70000);
    EXPECT_EQ(entry.log_Name, QStringLiteral("Cold cream"));
    EXPECT_EQ(entry.log_Lot, QStringLiteral("03040001A261"));
    // The update above did not touch the date, quantity, cost and AWP, so these values come from
    // the fixture's log helper.
    EXPECT_EQ(entry.log_Date, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    EXPECT_EQ(entry.log_Quantity, 30);
    EXPECT_EQ(entry.log_Cost, Money::fromRaw(125000));
    EXPECT_EQ(entry.log_AWP, Money::fromRaw(200000));
    EXPECT_EQ(entry.log_FormType, 5);
    EXPECT_EQ(entry.log_JarSize, 4);
    EXPECT_EQ(entry.log_Version, QStringLiteral("V2"));
    EXPECT_TRUE(entry.log_Results->child("Results").child("PreparationNumber"));
    // The text in log_Mix that is not XML loads as an empty document, not as a failure; no report
    // is made.
    EXPECT_FALSE(entry.log_Mix->first_child());
    ASSERT_EQ(entry.Chemical().size(), 2u);
    EXPECT_EQ(entry.Chemical()[0].lch_QTY, 1.5);
    EXPECT_EQ(entry.Chemical()[0].lch_Cost, Money::fromRaw(30000));
    // chm_Notes comes from the chemical's own row. The snapshot whose chemical is gone still
    // loads, with empty notes.
    EXPECT_EQ(entry.Chemical()[0].chm_Notes, QStringLiteral("keep dry"));
    EXPECT_EQ(entry.Chemical()[1].chm_Notes, QString());

    // A date never given reads as the zero date.
    run(QStringLiteral("UPDATE Log SET log_Date = NULL WHERE LogID = ?"), {key});
    EXPECT_TRUE(entry.openLog(key).isFound());
    // A NULL log_Date reads as zeroDate(), not as an invalid QDateTime.
    EXPECT_EQ(entry.log_Date, zeroDate());
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(LogTest, AnEntryThatCannotBeReadLeavesTheHeldEntryWhole)
{
    const qint64 held = log(QStringLiteral("Cream"));
    run(QStringLiteral("UPDATE Log SET log_Initials = 'AB' WHERE LogID = ?"), {held});
    snapshot(held, QStringLiteral("Zinc"));
    const qint64 broken = log(QStringLiteral("Gel"));
    // A log_FormType of 70000 does not fit the field, so reading this row must fail.
    run(QStringLiteral("UPDATE Log SET log_Initials = 'XY', log_FormType = 70000 WHERE LogID = ?"), {broken});

    clsLog entry(ctx);
    EXPECT_TRUE(entry.openLog(held).isFound());
    // The failed open is reported once under clsLog:openLog and returns isFailed rather than
    // isNone.
    EXPECT_TRUE(entry.openLog(broken).isFailed());  // its type does not fit the field
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsLog:openLog")});
    // The failed read left every field and the snapshot of the entry held before.
    EXPECT_EQ(entry.LogID, held);
    EXPECT_EQ(entry.log_Name, QStringLiteral("Cream"));
    EXPECT_EQ(entry.log_Initials, QStringLiteral("AB"));
    EXPECT_EQ(entry.Chemical().size(), 1u);

    // Saving it afterwards writes the held entry's initials to the held entry.
    entry.log_Notes = QStringLiteral("checked");
    // Since the held entry is intact, saving writes its initials and notes to its own row. The
    // broken row keeps "XY".
    EXPECT_TRUE(entry.saveLog(entry));
    EXPECT_EQ(field("Log", "log_Initials", broken).toString(), QStringLiteral("XY"));
    EXPECT_EQ(field("Log", "log_Notes", held).toString(), QStringLiteral("checked"));
}

TEST_F(LogTest, SaveWritesOnlyInitialsVerifierAndNotesTrimmed)
{
    const qint64 key = log(QStringLiteral("Cream"));
    clsLog entry(ctx);
    EXPECT_TRUE(entry.openLog(key).isFound());
    entry.log_Initials = QStringLiteral(" O'Neil ");
    entry.log_Verified = QStringLiteral("JB  ");
    entry.log_Notes = QStringLiteral("  it's fine");
    entry.log_Name = QStringLiteral("Renamed");
    // saveLog writes only initials, verifier and notes, each trimmed. The changed name is not
    // saved.
    EXPECT_TRUE(entry.saveLog(entry));
    EXPECT_EQ(field("Log", "log_Initials", key).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(field("Log", "log_Verified", key).toString(), QStringLiteral("JB"));
    EXPECT_EQ(field("Log", "log_Notes", key).toString(), QStringLiteral("it's fine"));
    EXPECT_EQ(field("Log", "log_Name", key).toString(), QStringLiteral("Cream"));

    entry.LogID = key + 1;
    // A key with no row makes saveLog return false, with no report.
    EXPECT_FALSE(entry.saveLog(entry));
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(LogTest, DeleteAsksAndIsRefusedWhileAPrescriptionUsesTheLog)
{
    const qint64 key = log(QStringLiteral("Cold cream 2%"));
    snapshot(key, QStringLiteral("Zinc"));
    const qint64 rx = insert(QStringLiteral("INSERT INTO RXs (LogID, PatientID) VALUES (?, ?)"),
                             {key, patient(QStringLiteral("Smith"))});
    clsLog entry(ctx);
    EXPECT_TRUE(entry.openLog(key).isFound());

    // The scripted answers to the delete question are No, then Cancel, then Yes.
    prompter.answers = {MsgResult::No, MsgResult::Cancel, MsgResult::Yes};
    // No and Cancel decline. Yes leads to the in-use check, which refuses with a fourth message,
    // so all three calls return false.
    EXPECT_FALSE(entry.deleteLog(entry));
    EXPECT_FALSE(entry.deleteLog(entry));
    EXPECT_FALSE(entry.deleteLog(entry));
    ASSERT_EQ(prompter.shown.size(), 4u);
    // The question embeds the log's name followed by " ?", offers Yes/No/Cancel, and defaults to
    // No.
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Delete Cold cream 2% ?"));
    EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(prompter.shown[0].defaultButton, MsgResult::No);
    // The refusal is a plain OK box without an icon, naming the log first.
    EXPECT_EQ(prompter.shown[3].text, QStringLiteral("Cold cream 2%\r\n") + kLogInUse);
    EXPECT_EQ(prompter.shown[3].buttons, MsgButtons::OK);
    EXPECT_EQ(prompter.shown[3].icon, MsgIcon::None);
    EXPECT_EQ(count(QStringLiteral("Log")), 1);
    EXPECT_TRUE(err.reports().empty());

    // With the prescription gone, one Yes is enough to delete.
    run(QStringLiteral("DELETE FROM RXs WHERE RXsID = ?"), {rx});
    prompter.answers = {MsgResult::Yes};
    EXPECT_TRUE(entry.deleteLog(entry));
    EXPECT_EQ(count(QStringLiteral("Log")), 0);
    EXPECT_EQ(count(QStringLiteral("LogChem")), 0);  // the snapshot goes with its log
    EXPECT_EQ(entry.LogID, key);                     // the object still holds it
}

TEST_F(LogTest, TheFormulaOfALogIsItsStoredKeyAlsoWhenTheFormulaIsGone)
{
    const qint64 made = formula(QStringLiteral("Cream"));
    const qint64 withFormula = log(QStringLiteral("Cream"));
    run(QStringLiteral("UPDATE Log SET FormulaID = ? WHERE LogID = ?"), {made, withFormula});
    const qint64 without = log(QStringLiteral("Typed by hand"));  // logged without a formula: key 0
    clsLog entry(ctx);
    // formulaOf returns the FormulaID stored in the log, even after the Formula rows are deleted.
    EXPECT_EQ(entry.formulaOf(withFormula).value(), made);
    // A log made without a formula stores 0 and returns that as a value. A log key with no row
    // returns isNone.
    EXPECT_EQ(entry.formulaOf(without).value(), 0);
    EXPECT_TRUE(entry.formulaOf(without + 1).isNone());
    run(QStringLiteral("DELETE FROM Formula"));
    EXPECT_EQ(entry.formulaOf(withFormula).value(), made);
    // None of these lookups shows a message.
    EXPECT_TRUE(prompter.shown.empty());
}

// The logs of a lot are those of that very lot, its letters as they are
// (not a prefix, not another case), the newest first; an empty lot is no
// lot.
TEST_F(LogTest, TheLogsOfALotAreThoseOfThatVeryLotNewestFirst)
{
    const qint64 first =
        log(QStringLiteral("Cream"), {}, QStringLiteral("00041500A267"), QStringLiteral("2024-03-01 10:00:00"));
    const qint64 again =
        log(QStringLiteral("Ketoprofen"), {}, QStringLiteral("00041500A267"), QStringLiteral("2024-03-02 09:00:00"));
    // A longer lot, a lowercase lot and a log without a lot must all be left out of the exact-lot
    // results.
    log(QStringLiteral("Gel"), {}, QStringLiteral("00041500A2670"));
    log(QStringLiteral("Paste"), {}, QStringLiteral("lot a"));
    log(QStringLiteral("Unlotted"));
    clsLog logs(ctx);
    // Collects the keys that logsOfLot returns, failing the test if the read failed. isNone yields
    // an empty list.
    auto keys = [&logs](const QString& lot) {
        std::vector<qint64> found;
        const ReadOf<std::vector<LogRow>> read = logs.logsOfLot(lot);
        EXPECT_FALSE(read.isFailed());
        if (read.isFound()) {
            for (const LogRow& row : read.value())
                found.push_back(row.LogID);
        }
        return found;
    };
    // Both logs of the exact lot are returned, newest first.
    EXPECT_EQ(keys(QStringLiteral("00041500A267")), (std::vector<qint64>{again, first}));
    // A prefix of the lot matches nothing, and the match is case-sensitive ("LOT A" finds
    // nothing).
    EXPECT_TRUE(keys(QStringLiteral("00041500A26")).empty());
    EXPECT_TRUE(keys(QStringLiteral("LOT A")).empty());
    EXPECT_EQ(keys(QStringLiteral("lot a")).size(), 1u);
    // An empty lot returns isNone without querying for empty lots.
    EXPECT_TRUE(logs.logsOfLot(QString()).isNone());
    EXPECT_TRUE(err.reports().empty());
}
