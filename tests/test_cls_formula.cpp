/*
 * Tests clsFormula through one entry bound to the fixture's ctx. The tests cover opening by key or
 * search text, the pick list under translated captions, adding with defaults, loading lines and
 * totals, saving, an all-or-nothing copy, and deleting after a question. The opened formula is
 * then driven directly. Its addChemical searches a chemical and asks for a quantity,
 * updateIngredient and deleteChemical edit its lines and recompute frm_Cost, and after
 * setMakeQuantity the lines no longer reach the database. The prompter, dialogs and err fakes
 * record what was shown and reported, and their answer queues are consumed in call order.
 */
#include "cls_formula.h"
#include "cls_language.h"
#include "record_fixture.h"
#include "xml_file.h"

using namespace vlm;
using namespace vlm::app;

namespace {

struct FormulaTest : test::RecordFixture {
    clsFormula entry{ctx};  // the object the manager operations are called on

    // Search is copied so a literal can be passed, since openFormula rewrites the text it is
    // given.
    std::shared_ptr<clsFormula> open(qint64 key, QString search = {}) { return entry.openFormula(key, search).value(); }
};

}  // namespace

// Unlike a chemical search, a miss here shows no message and no pick list. Empty text, an unknown
// name and an unknown "#" number all give a blank formula with jar size and form type 3.
TEST_F(FormulaTest, NothingFoundGivesABlankFormulaWithoutAWord)
{
    formula(QStringLiteral("Cream A"));
    for (const QString& search : {QString(), QStringLiteral("Gel"), QStringLiteral("#99")}) {
        auto blank = open(0, search);
        ASSERT_TRUE(blank);
        EXPECT_EQ(blank->FormulaID, 0);
        EXPECT_EQ(blank->frm_FormType, 3);
        EXPECT_EQ(blank->frm_JarSize, 3);
        EXPECT_EQ(blank->frm_Cost, Money());
        EXPECT_TRUE(blank->Chemical().empty());
    }
    EXPECT_TRUE(dialogs.pickLists.empty());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(FormulaTest, SearchMarkersAndHostileTexts)
{
    const qint64 creamA = formula(QStringLiteral("Cream A"), QStringLiteral("12345"));
    const qint64 gel = formula(QStringLiteral("A#1 gel"), QStringLiteral("999"));
    const qint64 oneil = formula(QStringLiteral("O'Neil base"), QStringLiteral("55"));
    const qint64 urea = formula(QStringLiteral("50% urea"), QStringLiteral("77"));
    // A leading "#" searches the number given to formula() and strips every "#" from the text, so
    // "##1#2" becomes "12". A "#" further in is part of a name search. Texts with an apostrophe or
    // "%" still find their formula.
    const struct {
        QString typed;
        QString after;  // the caller's text afterwards
        qint64 found;   // 0: a blank formula
    } cases[] = {
        {QStringLiteral("#12"), QStringLiteral("12"), creamA},
        {QStringLiteral("##1#2"), QStringLiteral("12"), creamA},
        {QStringLiteral("A#1"), QStringLiteral("A#1"), gel},  // only a leading marker counts
        {QStringLiteral("cream"), QStringLiteral("cream"), creamA},
        {QStringLiteral("O'Neil"), QStringLiteral("O'Neil"), oneil},
        {QStringLiteral("50%"), QStringLiteral("50%"), urea},
        // The blanks typed around the text and the marker are not searched.
        {QStringLiteral(" Cream "), QStringLiteral("Cream"), creamA},
        {QStringLiteral(" # 12 "), QStringLiteral("12"), creamA},
        {QStringLiteral("   "), QString(), 0},  // as an empty text: key 0
        {QStringLiteral("x' OR 1=1; DELETE FROM Formula; --"), QStringLiteral("x' OR 1=1; DELETE FROM Formula; --"), 0},
        {QString(), QString(), 0},
    };
    for (const auto& c : cases) {
        QString search = c.typed;
        auto found = entry.openFormula(0, search).value();
        ASSERT_TRUE(found) << c.typed.toStdString();
        EXPECT_EQ(found->FormulaID, c.found) << c.typed.toStdString();
        EXPECT_EQ(search, c.after);
    }
    // The apostrophe reaches the stored name unchanged.
    EXPECT_EQ(open(oneil)->frm_Name, QStringLiteral("O'Neil base"));
    // Four formulas remain: the text ending in DELETE was only searched for.
    EXPECT_EQ(count(QStringLiteral("Formula")), 4);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(FormulaTest, SeveralMatchesGoToThePickListUnderTranslatedCaptions)
{
    // A caption that would break a statement if it were part of one.
    test::writeAll(home.file(QStringLiteral("GermanTranslation.xml")),
                   "<Translations Language=\"German\"><Translate English=\"Name\" Translated=\"Nom'] FROM x; --\"/>"
                   "</Translations>");
    // Replaces the context's language with one read from the temporary home, so the pick-list
    // captions below come from the file just written.
    ctx.gLang = std::make_unique<clsLanguage>(LanguageBuild::Program, &err, home.path());
    ctx.gLang->setLanguage(2);
    formula(QStringLiteral("Cream A"));
    const qint64 creamB = formula(QStringLiteral("Cream B"));

    // Two names hold "Cream". The first pick returns creamB, and the second returns 0, which the
    // later open treats as a cancel.
    dialogs.picks = {creamB, 0};
    EXPECT_EQ(open(0, QStringLiteral("Cream"))->FormulaID, creamB);
    ASSERT_EQ(dialogs.pickLists.size(), 1u);
    const QStringList& headers = dialogs.pickLists[0].headers;
    // There are thirteen captions. The translated "Name" appears verbatim in the second and the
    // last is "Mix". The dialog caption stays English because the file has no entry for it.
    ASSERT_EQ(headers.size(), 13);
    EXPECT_EQ(headers[1], QStringLiteral("Nom'] FROM x; --"));
    EXPECT_EQ(headers[12], QStringLiteral("Mix"));
    EXPECT_EQ(dialogs.pickLists[0].caption, QStringLiteral("Search Records"));
    EXPECT_EQ(open(0, QStringLiteral("Cream"))->FormulaID, 0);  // cancelled
    EXPECT_EQ(dialogs.pickLists.size(), 2u);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(FormulaTest, AddedFormulaHasTheDefaultsAndAKeyPast16Bits)
{
    // The next Formula key is 40000, above 32767, so a key squeezed through a signed 16-bit
    // integer would fail the check.
    nextKey(QStringLiteral("Formula"), 40000);
    auto added = entry.addFormula();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->FormulaID, 40000);
    EXPECT_EQ(added->frm_Name, QString());
    EXPECT_EQ(added->frm_Units, QStringLiteral("MLS"));
    EXPECT_EQ(added->frm_Quantity, 0);
    EXPECT_EQ(added->frm_JarSize, 3);
    EXPECT_EQ(added->frm_FormType, 3);
    EXPECT_EQ(added->frm_AWP, Money());
    // An added formula's mix document has no child at all.
    EXPECT_FALSE(added->frm_Mix->first_child());
    EXPECT_EQ(added->frm_GUID.size(), 36);
    EXPECT_EQ(field("Formula", "frm_GUID", 40000).toString(), added->frm_GUID);
    // Each add draws a fresh GUID.
    EXPECT_NE(entry.addFormula()->frm_GUID, added->frm_GUID);
}

TEST_F(FormulaTest, OpenedFormulaCarriesItsLinesTotalsAndMix)
{
    const qint64 key = formula(QStringLiteral("Cream A"));
    // A stored mix and a stored AWP of 999; opening parses the mix into frm_Mix and ignores the
    // stored AWP.
    run(QStringLiteral("UPDATE Formula SET frm_Mix = ?, frm_AWP = 999 WHERE FormulaID = ?"),
        {QStringLiteral("<CustomMix PreGrind=\"1\" FreeSpin=\"0\"><Mix LiftRPM=\"48\"/></CustomMix>"), key});
    const qint64 zinc =
        chemical(QStringLiteral("Zinc oxide"), QStringLiteral("51"), QStringLiteral("L1"), 12500, 20000);
    const qint64 talc = chemical(QStringLiteral("Talc"), {}, {}, 3333, 0);
    // line() takes the formula, the chemical, the quantity, then the QS and active flags; here QS
    // is set and active is cleared.
    line(key, zinc, 2.0, true, false);
    line(key, talc, 3.0);
    line(key, talc, QVariant());  // a quantity never given reads as 0

    auto f = open(key);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Chemical().size(), 3u);
    const IngredientLine& first = f->Chemical()[0];
    EXPECT_EQ(first.chm_Name, QStringLiteral("Zinc oxide"));
    EXPECT_EQ(first.fch_Qty, 2.0);
    EXPECT_TRUE(first.fch_QS);
    EXPECT_FALSE(first.fch_Active);
    EXPECT_EQ(first.chm_Cost, Money::fromRaw(12500));
    EXPECT_EQ(first.chm_Lot, QStringLiteral("L1"));
    EXPECT_EQ(first.ChemicalID, zinc);
    EXPECT_EQ(f->Chemical()[2].fch_Qty, 0.0);
    // Totals come from the lines, never from the stored column.
    EXPECT_EQ(f->frm_Cost, Money::fromRaw(2 * 12500 + 3 * 3333));
    // Worked: cost is 2 × 12500 + 3 × 3333 = 34999, and AWP is 2 × 20000 = 40000, since talc's AWP
    // is 0 and the NULL-quantity line counts as 0.
    EXPECT_EQ(f->frm_AWP, Money::fromRaw(2 * 20000));
    EXPECT_EQ(QString::fromUtf8(f->frm_Mix->child("CustomMix").attribute("PreGrind").value()), QStringLiteral("1"));

    // Text that is not XML leaves frm_Mix empty rather than failing the open.
    run(QStringLiteral("UPDATE Formula SET frm_Mix = 'not xml' WHERE FormulaID = ?"), {key});
    EXPECT_FALSE(open(key)->frm_Mix->first_child());
}

TEST_F(FormulaTest, SaveWritesTrimmedFieldsAndTheComputedAWP)
{
    const qint64 key = formula(QStringLiteral("Cream A"));
    // One line of 1.5 at an AWP of 20000, so the saved AWP is 1.5 × 20000 = 30000.
    line(key, chemical(QStringLiteral("Zinc"), {}, {}, 10000, 20000), 1.5);
    auto f = open(key);
    const QString guid = f->frm_GUID;
    f->frm_Name = QStringLiteral("  O'Neil's cream ");
    // Trimming removes only the outer blanks; the newline inside is kept.
    f->frm_Instructions = QStringLiteral(" stir\nwell ");
    f->frm_Quantity = 60;
    f->frm_AWP = Money::fromRaw(1);  // replaced by the lines' total
    f->frm_GUID = QStringLiteral("changed");
    loadXmlText(*f->frm_Mix, QStringLiteral("<CustomMix PreGrind=\"2\" FreeSpin=\"0\"/>"));
    // On success saveFormula returns the same pointer and stores frm_Mix as the exact text loaded
    // here.
    EXPECT_EQ(entry.saveFormula(f), f);
    EXPECT_EQ(field("Formula", "frm_Name", key).toString(), QStringLiteral("O'Neil's cream"));
    EXPECT_EQ(field("Formula", "frm_Instructions", key).toString(), QStringLiteral("stir\nwell"));
    EXPECT_EQ(field("Formula", "frm_Quantity", key).toInt(), 60);
    EXPECT_EQ(field("Formula", "frm_AWP", key).toLongLong(), 30000);
    EXPECT_EQ(field("Formula", "frm_GUID", key).toString(), guid);
    EXPECT_EQ(field("Formula", "frm_Mix", key).toString(),
              QStringLiteral("<CustomMix PreGrind=\"2\" FreeSpin=\"0\"/>"));

    // With the row deleted the save returns nullptr, and no error is reported.
    run(QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {key});
    EXPECT_EQ(entry.saveFormula(f), nullptr);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(FormulaTest, CopyHasEveryFieldAndLineUnderANewKey)
{
    const qint64 key = formula(QStringLiteral("Cream A"), QStringLiteral("123"));
    // Description, form type and mix are set directly so the copy is checked for fields beyond the
    // name and number.
    run(QStringLiteral("UPDATE Formula SET frm_Desc = 'soft', frm_FormType = 6, frm_Mix = '<CustomMix/>' "
                       "WHERE FormulaID = ?"),
        {key});
    line(key, chemical(QStringLiteral("Zinc"), {}, {}, 10000, 20000), 1.5, true, false);
    line(key, chemical(QStringLiteral("Talc"), {}, {}, 5000, 0), 2.0);
    line(key, chemical(QStringLiteral("Oil"), {}, {}, 0, 7000), 0.25);
    auto source = open(key);

    // copyFormula writes a new formula row and new line rows, then returns the copy with its lines
    // loaded.
    auto copy = entry.copyFormula(*source);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->FormulaID, key);
    EXPECT_NE(copy->frm_GUID, source->frm_GUID);
    EXPECT_EQ(copy->frm_GUID.size(), 36);
    // The name gains a "Copy of " prefix; the other fields are copied as they are.
    EXPECT_EQ(copy->frm_Name, QStringLiteral("Copy of Cream A"));
    EXPECT_EQ(copy->frm_Desc, QStringLiteral("soft"));
    EXPECT_EQ(copy->frm_FormType, 6);
    EXPECT_EQ(copy->frm_NDC, QStringLiteral("123"));
    EXPECT_EQ(copy->frm_Quantity, 30);
    EXPECT_TRUE(copy->frm_Mix->child("CustomMix"));
    EXPECT_EQ(copy->frm_Cost, source->frm_Cost);
    EXPECT_EQ(copy->frm_AWP, source->frm_AWP);
    ASSERT_EQ(copy->Chemical().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->Chemical()[i].ChemicalID, source->Chemical()[i].ChemicalID);
        EXPECT_EQ(copy->Chemical()[i].fch_Qty, source->Chemical()[i].fch_Qty);
        EXPECT_EQ(copy->Chemical()[i].fch_QS, source->Chemical()[i].fch_QS);
        EXPECT_EQ(copy->Chemical()[i].fch_Active, source->Chemical()[i].fch_Active);
        // Lines keep their order and values but get new FormChem keys.
        EXPECT_NE(copy->Chemical()[i].FormChemID, source->Chemical()[i].FormChemID);
    }
    // As stored behaviour has it, the copy's stored AWP stays 0 until it is saved.
    EXPECT_EQ(field("Formula", "frm_AWP", copy->FormulaID).toLongLong(), 0);
}

TEST_F(FormulaTest, CopyIsWrittenWholeOrNotAtAll)
{
    const qint64 key = formula(QStringLiteral("Cream A"));
    line(key, chemical(QStringLiteral("Zinc")), 1.0);
    line(key, chemical(QStringLiteral("Refused")), 2.0);
    auto source = open(key);
    // The trigger aborts the insert of any line with quantity 2, so the copy fails while writing
    // that line.
    run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON FormChem WHEN NEW.fch_Qty = 2 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    EXPECT_EQ(entry.copyFormula(*source), nullptr);
    EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsFormula:copyFormula")});
    // The counts are back to the source's one formula and two lines, so all the copy wrote was
    // rolled back; one report carries the copyFormula tag.
    EXPECT_EQ(count(QStringLiteral("Formula")), 1);
    EXPECT_EQ(count(QStringLiteral("FormChem")), 2);
}

TEST_F(FormulaTest, DeleteAsksFirstAndTakesTheLinesButNotTheChemicals)
{
    const qint64 key = formula(QStringLiteral("Cream A"));
    line(key, chemical(QStringLiteral("Zinc")), 1.0);
    auto f = open(key);

    // No and Cancel each keep the formula, one answer per call.
    prompter.answers = {MsgResult::No, MsgResult::Cancel};
    EXPECT_FALSE(entry.deleteFormula(*f, false));
    EXPECT_FALSE(entry.deleteFormula(*f, false));
    EXPECT_EQ(count(QStringLiteral("Formula")), 1);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Delete Cream A?"));
    EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(prompter.shown[0].defaultButton, MsgResult::No);  // Enter alone never deletes
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Warning);
    // The box title is the context's title.
    EXPECT_EQ(prompter.shown[0].title, ctx.title);

    prompter.answers = {MsgResult::Yes};
    EXPECT_TRUE(entry.deleteFormula(*f, false));
    EXPECT_EQ(count(QStringLiteral("Formula")), 0);
    // Deleting a formula takes its lines with it but leaves the chemical.
    EXPECT_EQ(count(QStringLiteral("FormChem")), 0);
    EXPECT_EQ(count(QStringLiteral("Chemical")), 1);

    EXPECT_TRUE(entry.deleteFormula(*f, true));  // no row left, no question
    // The count stays at three: the two refusals and the Yes.
    EXPECT_EQ(prompter.shown.size(), 3u);
}

TEST_F(FormulaTest, AddChemicalFindsItsChemicalByMarker)
{
    const qint64 key = formula(QStringLiteral("Cream A"));
    // For a formula, "#" searches the second argument given to chemical() and "?" searches the
    // third. Plain text searches names, so "L12" finds nothing.
    const qint64 zinc = chemical(QStringLiteral("Zinc oxide"), QStringLiteral("51-1"), QStringLiteral("L12"), 10000);
    const qint64 talc = chemical(QStringLiteral("Talc"), QStringLiteral("#77"), QStringLiteral("?9"));
    const struct {
        QString typed;
        QString after;
        qint64 chemical;  // 0: none found ("No Records")
    } cases[] = {
        {QStringLiteral("#51"), QStringLiteral("51"), zinc},
        {QStringLiteral("?L12"), QStringLiteral("L12"), zinc},
        {QStringLiteral("talc"), QStringLiteral("talc"), talc},
        {QStringLiteral("L12"), QStringLiteral("L12"), 0},  // a name search
        {QStringLiteral(" ? L12 "), QStringLiteral("L12"), zinc},
        {QStringLiteral(" tal "), QStringLiteral("tal"), talc},
        {QString(), QString(), 0},  // key 0
        {QStringLiteral("Zinc'; DROP TABLE FormChem; --"), QStringLiteral("Zinc'; DROP TABLE FormChem; --"), 0},
    };
    for (const auto& c : cases) {
        // Reopened each round, so Chemical() shows the lines stored so far.
        auto f = open(key);
        prompter.shown.clear();
        // One quantity answer, set anew each round.
        dialogs.inputAnswers = {QStringLiteral("2.5")};
        QString search = c.typed;
        EXPECT_EQ(f->addChemical(search).outcome(),
                  c.chemical != 0 ? ReadResult::Outcome::Found : ReadResult::Outcome::None)
            << c.typed.toStdString();
        EXPECT_EQ(search, c.after);
        if (c.chemical == 0) {
            EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("No Records")});
            continue;
        }
        ASSERT_FALSE(f->Chemical().empty());
        EXPECT_EQ(f->Chemical().back().ChemicalID, c.chemical);
        EXPECT_EQ(f->Chemical().back().fch_Qty, 2.5);
        EXPECT_FALSE(f->Chemical().back().fch_QS);
        // Lines added this way have QS cleared and the active flag set.
        EXPECT_TRUE(f->Chemical().back().fch_Active);
    }
    // Five lines: three zinc finds ("#51", "?L12" and " ? L12 ") and two talc finds.
    EXPECT_EQ(count(QStringLiteral("FormChem")), 5);
    EXPECT_EQ(open(key)->frm_Cost, Money::fromRaw(3 * 25000));  // three zinc lines of 2.5 at 1.00
    // The first input box gets the prompt, the context's title and an empty default text.
    ASSERT_FALSE(dialogs.inputs.empty());
    EXPECT_EQ(dialogs.inputs[0],
              (QStringList{QStringLiteral("Input desired quantity for chemical"), ctx.title, QString()}));
    EXPECT_TRUE(err.reports().empty());
}

// Only a number typed as the quantity adds a line.  Anything else is told
// and asked again, with what was typed, until a number or Cancel: it is the
// user's typing, never an error of the program.
TEST_F(FormulaTest, OnlyANumberTypedAsQuantityAddsALine)
{
    const qint64 key = formula(QStringLiteral("Cream A"));
    const qint64 zinc = chemical(QStringLiteral("Zinc"));
    // Text shaped to end a statement and start a DELETE; it must be refused as a quantity like any
    // other non-number.
    const QString kSQL = QStringLiteral("1, 0, 1); DELETE FROM Chemical; --");
    // A blank answer ends the prompt like Cancel, without a message. "abc", "2,5", "nan", "-1" and
    // the statement text are told and asked again, and " 3 " is accepted once trimmed.
    const struct {
        std::vector<QString> answers;  // then Cancel
        size_t asked;                  // input boxes shown
        bool added;
        double qty;
    } cases[] = {
        {{QStringLiteral("2.5")}, 1, true, 2.5},
        {{QStringLiteral(" 3 ")}, 1, true, 3},
        {{}, 1, false, 0},  // Cancel
        {{QStringLiteral("  ")}, 1, false, 0},
        {{QStringLiteral("abc")}, 2, false, 0},  // told, then Cancel
        {{QStringLiteral("2,5"), QStringLiteral("2.5")}, 2, true, 2.5},
        {{kSQL, QStringLiteral("-1"), QStringLiteral("4")}, 3, true, 4},
        {{QStringLiteral("nan"), QStringLiteral("  ")}, 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.empty() ? std::string("Cancel") : c.answers.front().toStdString());
        auto f = open(key);
        // Counted first, because lines from earlier rounds stay in the database.
        const size_t before = f->Chemical().size();
        dialogs.inputs.clear();
        prompter.shown.clear();
        dialogs.inputAnswers.assign(c.answers.begin(), c.answers.end());
        QString search = QStringLiteral("Zinc");
        EXPECT_EQ(f->addChemical(search).outcome(), c.added ? ReadResult::Outcome::Found : ReadResult::Outcome::None);
        EXPECT_EQ(f->Chemical().size(), before + (c.added ? 1 : 0));
        if (c.added) {
            EXPECT_EQ(f->Chemical().back().ChemicalID, zinc);
            EXPECT_EQ(f->Chemical().back().fch_Qty, c.qty);
        }
        // Every box after the first offers the answer refused before it,
        // and every refused answer was told.
        ASSERT_EQ(dialogs.inputs.size(), c.asked);
        for (size_t i = 1; i < c.asked; ++i)
            EXPECT_EQ(dialogs.inputs[i][2], c.answers[i - 1]);
        EXPECT_EQ(prompter.shown.size(), c.asked - 1);
    }
    // The four lines come from the four accepted cases, and the one chemical survived the
    // statement text.
    EXPECT_EQ(count(QStringLiteral("FormChem")), 4);
    EXPECT_EQ(count(QStringLiteral("Chemical")), 1);
    EXPECT_TRUE(err.reports().empty()) << err.tags().join(QLatin1Char(',')).toStdString();
}

TEST_F(FormulaTest, LinesAreRemovedAndEditedThroughTheirFormula)
{
    const qint64 key = formula(QStringLiteral("Cream A"));
    // line() returns the new FormChem key, which is what updateIngredient and deleteChemical take.
    const qint64 zinc = line(key, chemical(QStringLiteral("Zinc"), {}, {}, 10000), 1.0);
    const qint64 talc = line(key, chemical(QStringLiteral("Talc"), {}, {}, 20000), 1.0);
    const qint64 other = line(formula(QStringLiteral("Gel")), chemical(QStringLiteral("Oil")), 4.0);
    auto f = open(key);

    // The update reaches the database and recomputes frm_Cost: 3 × 10000 + 1 × 20000 = 50000.
    EXPECT_TRUE(f->updateIngredient(zinc, 3.0, true, false));
    EXPECT_EQ(f->frm_Cost, Money::fromRaw(50000));
    EXPECT_EQ(f->Chemical()[0].fch_Qty, 3.0);
    EXPECT_TRUE(f->Chemical()[0].fch_QS);
    EXPECT_FALSE(f->Chemical()[0].fch_Active);
    // A line key of another formula is refused, and its stored quantity stays 4.
    EXPECT_FALSE(f->updateIngredient(other, 9.0, false, true));  // not a line of this formula
    EXPECT_EQ(value(QStringLiteral("SELECT fch_Qty FROM FormChem WHERE FormChemID = ?"), {other}).toDouble(), 4.0);
    // A flag given alone leaves a line without a quantity without one.
    run(QStringLiteral("UPDATE FormChem SET fch_Qty = NULL WHERE FormChemID = ?"), {talc});
    // Only the QS flag is given. The quantity stays NULL and the active flag keeps its 1, so the
    // concatenation reads "null", then 1 and 1.
    EXPECT_TRUE(f->updateIngredient(talc, std::nullopt, true, std::nullopt));
    EXPECT_EQ(value(QStringLiteral("SELECT typeof(fch_Qty) || fch_QS || fch_Active FROM FormChem WHERE FormChemID = ?"),
                    {talc})
                  .toString(),
              QStringLiteral("null11"));
    // With nothing to change, updateIngredient returns false.
    EXPECT_FALSE(f->updateIngredient(talc, std::nullopt, std::nullopt, std::nullopt));

    EXPECT_TRUE(f->deleteChemical(talc));
    EXPECT_EQ(f->Chemical().size(), 1u);
    // Removing talc drops its 20000, leaving 3 × 10000 = 30000; a second removal finds no line and
    // fails.
    EXPECT_EQ(f->frm_Cost, Money::fromRaw(30000));
    EXPECT_FALSE(f->deleteChemical(talc));

    // Once scaled, the lines no longer reach the database.
    f->setMakeQuantity(60);
    // Returns false and leaves the stored quantity at 3.
    EXPECT_FALSE(f->updateIngredient(zinc, 7.0, false, true));
    EXPECT_EQ(value(QStringLiteral("SELECT fch_Qty FROM FormChem WHERE FormChemID = ?"), {zinc}).toDouble(), 3.0);
    EXPECT_TRUE(err.reports().empty());
}
