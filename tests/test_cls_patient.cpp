/*
 * Tests clsPatient against a database seeded through the RecordFixture helpers (patient, log, rx,
 * run, field, count). A fake prompter and fake dialogs record the messages and pick lists shown
 * and answer them from queued values, and err collects failures by tag. Each test opens a patient
 * by key or by search text through openPatient, then checks its fields, its RXs() list and the
 * rows left in the Patient, RXs and Log tables. Search and add texts are passed by reference, so
 * each test also checks the trimmed text written back. Prescriptions are added, edited and deleted
 * through the opened patient object.
 */
#include "cls_log.h"
#include "cls_patient.h"
#include "record_fixture.h"

using namespace vlm;
using namespace vlm::app;

namespace {

// Gives each test a clsPatient on the fixture's context and two shortcuts for opening a patient
// and storing a prescription.
struct PatientTest : test::RecordFixture {
    // Serves openPatient, addPatient, savePatient and deletePatient for every test below.
    clsPatient entry{ctx};

    std::shared_ptr<clsPatient> open(qint64 key, QString search = {}) { return entry.openPatient(key, search).value(); }
    qint64 rx(qint64 log, qint64 patient, const QString& date)
    {
        return insert(QStringLiteral("INSERT INTO RXs (LogID, PatientID, rxs_Date, rxs_QTY) VALUES (?, ?, ?, 10)"),
                      {log, patient, date});
    }
};

}  // namespace

TEST_F(PatientTest, SearchMarkersAndHostileTexts)
{
    const qint64 smith = patient(QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("405-111"));
    const qint64 smyth = patient(QStringLiteral("Smyth"), QStringLiteral("Johan"), QStringLiteral("777"));
    const qint64 brown = patient(QStringLiteral("Brown"), QStringLiteral("Joan"), QStringLiteral("1,2"));
    const qint64 jones = patient(QStringLiteral("Jones"), QStringLiteral("John,Jr"), QStringLiteral("999"));
    const qint64 oneil = patient(QStringLiteral("O'Neil"), QStringLiteral("Mary"), QStringLiteral("555"));
    // Each case gives the typed text, the text openPatient must leave in its argument, and the
    // PatientID it must open.
    const struct {
        QString typed;
        QString after;
        qint64 found;  // 0: "No Records" and a blank patient
    } cases[] = {
        {QStringLiteral("Smith,John"), QStringLiteral("Smith,John"), smith},
        // The blanks around each part, around "#" and around the whole text
        // are no part of the names and numbers searched.
        {QStringLiteral("Smith, John"), QStringLiteral("Smith, John"), smith},
        {QStringLiteral("Smyth ,Joh"), QStringLiteral("Smyth ,Joh"), smyth},
        {QStringLiteral("  Smyth , Johan  "), QStringLiteral("Smyth , Johan"), smyth},
        {QStringLiteral("Smyth, John"), QStringLiteral("Smyth, John"), 0},
        {QStringLiteral(" smi "), QStringLiteral("smi"), smith},
        {QStringLiteral("# 405 "), QStringLiteral("405"), smith},
        {QStringLiteral(" 777 #"), QStringLiteral("777"), smyth},
        {QStringLiteral("   "), QString(), 0},                    // as an empty text: key 0
        {QStringLiteral(",Joa"), QStringLiteral(",Joa"), brown},  // any last name
        {QStringLiteral("Jones,John,Jr"), QStringLiteral("Jones,John,Jr"), jones},
        {QStringLiteral("#405"), QStringLiteral("405"), smith},
        {QStringLiteral("40#5"), QStringLiteral("405"), smith},
        {QStringLiteral("#1,2"), QStringLiteral("1,2"), brown},  // "#" before the comma
        {QStringLiteral("o'neil"), QStringLiteral("o'neil"), oneil},
        {QStringLiteral("smi"), QStringLiteral("smi"), smith},
        {QStringLiteral("x' OR '1'='1"), QStringLiteral("x' OR '1'='1"), 0},
    };
    for (const auto& c : cases) {
        prompter.shown.clear();
        QString search = c.typed;
        // Key 0 leaves the choice to the search text alone.
        auto found = entry.openPatient(0, search).value();
        ASSERT_TRUE(found) << c.typed.toStdString();
        EXPECT_EQ(found->PatientID, c.found) << c.typed.toStdString();
        EXPECT_EQ(search, c.after);
        // "No Records" is expected only for the cases whose expected key is 0, and nothing at all
        // is shown on a match.
        EXPECT_EQ(prompter.texts(), c.found ? QStringList() : QStringList{QStringLiteral("No Records")});
    }
    // The quoted texts such as "x' OR '1'='1" must find no one and leave the five stored patients
    // in place.
    EXPECT_EQ(count(QStringLiteral("Patient")), 5);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(PatientTest, OpenedPatientCarriesBirthDateAndPrescriptionsNewestFirst)
{
    const qint64 key = patient(QStringLiteral("Smith"), QStringLiteral("John"));
    run(QStringLiteral("UPDATE Patient SET pat_BDay = '1950-06-15 00:00:00', pat_City = 'Tulsa' WHERE PatientID = ?"),
        {key});
    const qint64 cream = log(QStringLiteral("Cream"), {}, QStringLiteral("L1"));
    const qint64 older = rx(cream, key, QStringLiteral("2024-01-05 00:00:00"));
    const qint64 newer = rx(log(QStringLiteral("Gel")), key, QStringLiteral("2024-02-05 00:00:00"));
    // A prescription of a different patient, so Smith's list below must hold 2 rows, not 3.
    rx(cream, patient(QStringLiteral("Other")), QStringLiteral("2024-03-05 00:00:00"));

    auto p = open(key);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pat_LName, QStringLiteral("Smith"));
    EXPECT_EQ(p->pat_City, QStringLiteral("Tulsa"));
    EXPECT_EQ(p->pat_BDay, QDateTime(QDate(1950, 6, 15), QTime(0, 0)));
    // Two rows, ordered by date: the 2024-02-05 row comes before the 2024-01-05 one.
    ASSERT_EQ(p->RXs().size(), 2u);
    EXPECT_EQ(p->RXs()[0].RXsID, newer);
    EXPECT_EQ(p->RXs()[1].RXsID, older);
    EXPECT_EQ(p->RXs()[1].log_Name, QStringLiteral("Cream"));
    EXPECT_EQ(p->RXs()[1].log_Lot, QStringLiteral("L1"));
    EXPECT_EQ(p->RXs()[1].rxs_QTY, 10.0);
    EXPECT_EQ(p->RXs()[1].LogID, cream);

    // Cells emptied in the grid read as 0 and empty text.
    run(QStringLiteral("UPDATE RXs SET rxs_QTY = NULL, rxs_Cost = NULL, rxs_Doctor = NULL WHERE RXsID = ?"), {older});
    // Opened again so that the NULL cells written above are read fresh.
    p = open(key);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->RXs()[1].rxs_QTY, 0.0);
    EXPECT_EQ(p->RXs()[1].rxs_Cost, Money());
    EXPECT_EQ(p->RXs()[1].rxs_Doctor, QString());

    // A birth date never given reads as the zero date.
    run(QStringLiteral("UPDATE Patient SET pat_BDay = NULL WHERE PatientID = ?"), {key});
    EXPECT_EQ(open(key)->pat_BDay, zeroDate());

    // A search that matches no one still gives an object: PatientID 0, the zero date and no
    // prescriptions.
    auto blank = open(0, QStringLiteral("Nobody"));
    EXPECT_EQ(blank->PatientID, 0);
    EXPECT_EQ(blank->pat_BDay, zeroDate());
    EXPECT_TRUE(blank->RXs().empty());
}

TEST_F(PatientTest, AddedPatientIsBlankAndSavedFieldsComeBack)
{
    // The next Patient row takes key 40000, so the row addPatient stores can be found by that key.
    nextKey(QStringLiteral("Patient"), 40000);
    auto p = entry.addPatient();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->PatientID, 40000);
    EXPECT_EQ(p->pat_BDay, zeroDate());
    // addPatient has already stored the row, with no birth date.
    EXPECT_TRUE(field("Patient", "pat_BDay", 40000).isNull());

    // A date never given is still stored as no date.
    EXPECT_TRUE(entry.savePatient(*p));
    EXPECT_TRUE(field("Patient", "pat_BDay", 40000).isNull());

    p->pat_LName = QStringLiteral(" O'Neil ");
    p->pat_Zip = QStringLiteral("74'103");
    // A leap day, to check that the date is stored and read back whole.
    p->pat_BDay = QDateTime(QDate(1932, 2, 29), QTime(0, 0));
    EXPECT_TRUE(entry.savePatient(*p));
    auto again = open(40000);
    EXPECT_EQ(again->pat_LName, QStringLiteral("O'Neil"));
    EXPECT_EQ(again->pat_Zip, QStringLiteral("74'103"));
    EXPECT_EQ(again->pat_BDay, p->pat_BDay);

    // Saving under a key other than the stored row's is refused.
    p->PatientID = 1;
    EXPECT_FALSE(entry.savePatient(*p));
}

TEST_F(PatientTest, DeleteTakesThePrescriptionsAndThePatientTogether)
{
    const qint64 key = patient(QStringLiteral("Smith"), QStringLiteral("John"));
    rx(log(QStringLiteral("Cream")), key, QStringLiteral("2024-01-05 00:00:00"));
    auto p = open(key);

    // The answer No declines the question, so nothing is deleted and the question's text and icon
    // can be checked.
    prompter.answers = {MsgResult::No};
    EXPECT_FALSE(entry.deletePatient(*p, false));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Delete Smith, John?"));
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);

    // The second statement refused: neither half goes.
    run(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Patient BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // The trigger refuses the Patient delete after the RXs delete has run; the counts below show
    // both are undone together.
    EXPECT_FALSE(entry.deletePatient(*p, true));
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsPatient:deletePatient")});
    EXPECT_EQ(count(QStringLiteral("RXs")), 1);
    EXPECT_EQ(count(QStringLiteral("Patient")), 1);

    run(QStringLiteral("DROP TRIGGER refuse"));
    prompter.answers = {MsgResult::Yes};
    EXPECT_TRUE(entry.deletePatient(*p, false));
    EXPECT_EQ(count(QStringLiteral("RXs")), 0);
    EXPECT_EQ(count(QStringLiteral("Patient")), 0);
    // The log stays: deleting a patient takes only its prescriptions and itself.
    EXPECT_EQ(count(QStringLiteral("Log")), 1);
}

TEST_F(PatientTest, AddRXCrossesTheLogsAmounts)
{
    auto p = open(patient(QStringLiteral("Smith")));
    const qint64 ndc = log(QStringLiteral("Cream"), QStringLiteral("003-1"), QStringLiteral("A1"));
    const qint64 lot = log(QStringLiteral("Gel"), QStringLiteral("77"), QStringLiteral("L5"));
    // A name with "#" inside it, to show that only a leading "#" or "?" marks a search by NDC or
    // lot.
    const qint64 name = log(QStringLiteral("A#1 paste"), QStringLiteral("88"), QStringLiteral("B2"));
    const struct {
        QString typed;
        QString after;
        qint64 log;  // 0: nothing added
    } cases[] = {
        {QStringLiteral("#003"), QStringLiteral("003"), ndc},
        {QStringLiteral("?L5"), QStringLiteral("L5"), lot},
        {QStringLiteral("A#1"), QStringLiteral("A#1"), name},   // only a leading marker counts
        {QStringLiteral(" ? L5 "), QStringLiteral("L5"), lot},  // blanks around text and marker
        {QStringLiteral("Nothing"), QStringLiteral("Nothing"), 0},
        {QStringLiteral("'); DELETE FROM RXs; --"), QStringLiteral("'); DELETE FROM RXs; --"), 0},
    };
    // Counts the cases expected to add a row so far, which the list size must match after each
    // case.
    size_t expected = 0;
    for (const auto& c : cases) {
        QString search = c.typed;
        EXPECT_EQ(p->addRX(search).outcome(), c.log != 0 ? ReadResult::Outcome::Found : ReadResult::Outcome::None)
            << c.typed.toStdString();
        EXPECT_EQ(search, c.after);
        expected += c.log != 0;
        ASSERT_EQ(p->RXs().size(), expected);  // read again either way
    }
    // The prescription added from the "#003" case.
    const qint64 rxKey = value(QStringLiteral("SELECT RXsID FROM RXs WHERE LogID = ?"), {ndc}).toLongLong();
    // Log: quantity 30, cost 12.50, AWP 20.00.
    EXPECT_EQ(field("RXs", "rxs_QTY", rxKey).toDouble(), 30.0);
    // The amounts cross over: the log's AWP of 20.00 becomes the cost and its cost of 12.50
    // becomes the price, with Money stored raw at four decimals, so 20.00 is 200000.
    EXPECT_EQ(field("RXs", "rxs_Cost", rxKey).toLongLong(), 200000);
    EXPECT_EQ(field("RXs", "rxs_Price", rxKey).toLongLong(), 125000);
    // The fixture's clock gives this day; the time is always midnight.
    EXPECT_EQ(field("RXs", "rxs_Date", rxKey).toString(), QStringLiteral("2025-06-02 00:00:00"));  // the clock's day
    EXPECT_EQ(field("RXs", "rxs_Doctor", rxKey).toString(), QString());
    // Adding prescriptions creates no log rows.
    EXPECT_EQ(count(QStringLiteral("Log")), 3);
    EXPECT_TRUE(err.reports().empty());

    // Several matches: the pick list; cancelled, nothing is added.
    dialogs.picks = {0};
    QString all = QStringLiteral("?");
    EXPECT_TRUE(p->addRX(all).isNone());
    EXPECT_EQ(dialogs.pickLists.size(), 1u);
    EXPECT_EQ(p->RXs().size(), 4u);

    // A patient never stored cannot take a prescription.
    clsPatient blank(ctx);
    QString cream = QStringLiteral("Cream");
    const ReadResult refused = blank.addRX(cream);
    EXPECT_TRUE(refused.isFailed());
    EXPECT_FALSE(refused.why().isEmpty());
    // Only this failure is reported; the earlier cases reported nothing.
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsPatient:addRX")});
    EXPECT_EQ(count(QStringLiteral("RXs")), 4);
}

TEST_F(PatientTest, PrescriptionsAreEditedAndDeletedByKey)
{
    const qint64 key = patient(QStringLiteral("Smith"));
    const qint64 mine = rx(log(QStringLiteral("Cream")), key, QStringLiteral("2024-01-05 00:00:00"));
    const qint64 theirs =
        rx(log(QStringLiteral("Gel")), patient(QStringLiteral("Jones")), QStringLiteral("2024-01-06 00:00:00"));
    auto p = open(key);

    RXEdit edit;
    edit.rxs_QTY = 15;
    edit.rxs_Cost = Money::fromRaw(50000);
    edit.rxs_Price = Money::fromRaw(90000);
    edit.rxs_Consult = QStringLiteral(" Apply twice daily ");
    edit.rxs_Doctor = QStringLiteral("Dr O'Hara");
    edit.rxs_Date = QDate(2024, 1, 7);
    EXPECT_TRUE(p->updateRX(mine, edit));
    // The consult text is trimmed, and the patient's list shows the edit at once.
    EXPECT_EQ(p->RXs()[0].rxs_Consult, QStringLiteral("Apply twice daily"));
    EXPECT_EQ(p->RXs()[0].rxs_Price, Money::fromRaw(90000));
    auto again = open(key);
    EXPECT_EQ(again->RXs()[0].rxs_QTY, 15.0);
    EXPECT_EQ(again->RXs()[0].rxs_Doctor, QStringLiteral("Dr O'Hara"));
    EXPECT_EQ(again->RXs()[0].rxs_Date, QDateTime(QDate(2024, 1, 7), QTime(0, 0)));
    // The key belongs to Jones's prescription, so the edit is refused and that row keeps its
    // quantity of 10.
    EXPECT_FALSE(p->updateRX(theirs, edit));  // not this patient's
    EXPECT_EQ(field("RXs", "rxs_QTY", theirs).toDouble(), 10.0);

    // An edit writes only the columns it gives: in a row holding no values
    // (an older file) the others stay without one.
    run(QStringLiteral("UPDATE RXs SET rxs_QTY = NULL, rxs_Cost = NULL, rxs_Price = NULL, rxs_Consult = NULL, "
                       "rxs_Date = NULL WHERE RXsID = ?"),
        {mine});
    RXEdit doctor;
    doctor.rxs_Doctor = QStringLiteral(" Dr Lee ");
    EXPECT_TRUE(p->updateRX(mine, doctor));
    EXPECT_EQ(p->RXs()[0].rxs_Doctor, QStringLiteral("Dr Lee"));
    // The list keeps the price shown before even though the row now holds NULL there, so updateRX
    // changes only the given field in the shown entry.
    EXPECT_EQ(p->RXs()[0].rxs_Price, Money::fromRaw(90000));  // the rest as shown before
    // Joins the storage type of each untouched column with the doctor, so any column written by
    // the edit would show as something other than null.
    EXPECT_EQ(value(QStringLiteral("SELECT typeof(rxs_QTY) || typeof(rxs_Cost) || typeof(rxs_Price) || "
                                   "typeof(rxs_Consult) || typeof(rxs_Date) || ':' || rxs_Doctor FROM RXs "
                                   "WHERE RXsID = ?"),
                    {mine})
                  .toString(),
              QStringLiteral("nullnullnullnullnull:Dr Lee"));
    EXPECT_FALSE(p->updateRX(mine, RXEdit{}));  // nothing given, nothing written

    EXPECT_TRUE(p->deleteRX(mine));
    EXPECT_TRUE(p->RXs().empty());
    // The row is already gone, so a second delete reports false.
    EXPECT_FALSE(p->deleteRX(mine));
    EXPECT_TRUE(err.reports().empty());
}

// Add Prescription offers the logs as the Logs view's search lists them: the
// same columns under the same captions, newest first, logs of one time by
// the later key first.
TEST_F(PatientTest, AddRXOffersTheLogsPickList)
{
    auto p = open(patient(QStringLiteral("Smith")));
    const qint64 older = log(QStringLiteral("Cream"), {}, QStringLiteral("A1"), QStringLiteral("2024-01-01 08:00:00"));
    const qint64 newer = log(QStringLiteral("Gel"), {}, QStringLiteral("B2"), QStringLiteral("2024-02-01 08:00:00"));
    const qint64 tied = log(QStringLiteral("Paste"), {}, QStringLiteral("C3"), QStringLiteral("2024-02-01 08:00:00"));

    // The first pick list, from clsLog, is answered with 0 (nothing chosen); the second, from
    // addRX, picks the older log.
    dialogs.picks = {0, older};
    clsLog logs(ctx);
    QString all = QStringLiteral("?");
    EXPECT_TRUE(logs.openLog(0, all).isNone());  // nothing chosen
    all = QStringLiteral("?");
    EXPECT_TRUE(p->addRX(all).isFound());
    ASSERT_EQ(dialogs.pickLists.size(), 2u);
    EXPECT_EQ(dialogs.pickLists[1].headers, dialogs.pickLists[0].headers);
    // Newest first; Paste and Gel share a time, so Paste, stored later with the greater key, comes
    // first.
    EXPECT_EQ(dialogs.pickLists[0].keys, (std::vector<qint64>{tied, newer, older}));
    EXPECT_EQ(dialogs.pickLists[1].keys, dialogs.pickLists[0].keys);
    ASSERT_EQ(p->RXs().size(), 1u);
    // The log picked in the second list is the one the new prescription refers to.
    EXPECT_EQ(p->RXs()[0].LogID, older);
    EXPECT_TRUE(err.reports().empty());
}
