/*
 * Manages formulas and their ingredient lines in the Formula and FormChem tables. A formula is
 * opened through the shared pick list. loadLines then reads its lines joined with their chemicals,
 * and computeTotals sums their cost and AWP from the stored rows. Each change to the lines reloads
 * them and writes the new AWP total to the formula's row through storeAWP. setMakeQuantity scales
 * lines and totals in memory only and marks them scaled, which blocks updateIngredient until the
 * next loadLines; getFormulaXML writes the formula, its make quantity and its mixing program as an
 * XML document.
 */
#include "cls_formula.h"

#include "app_context.h"
#include "cls_chemical.h"
#include "database.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "guid_factory.h"
#include "jar_size.h"
#include "name_order.h"
#include "pick_columns.h"
#include "shell_dialogs.h"
#include "typed_number.h"

#include <cfloat>
#include <cmath>
#include <optional>

namespace vlm::app {

namespace {

const QString kFormulaTag = QStringLiteral("clsFormula:");

// The column order here is the index order loadLines reads by (0 for the name through 14 for
// ChemicalID); changing one means changing the other.
const QString kSelectLines = QStringLiteral(
    "SELECT Chemical.chm_Name, Chemical.chm_Units, FormChem.fch_Qty, FormChem.fch_Active, FormChem.fch_QS, "
    "FormChem.FormChemID, Chemical.chm_Form, Chemical.chm_Supplier, Chemical.chm_Notes, Chemical.chm_Cost, "
    "Chemical.chm_AWP, Chemical.chm_NDC, Chemical.chm_Lot, Chemical.chm_GUID, FormChem.ChemicalID "
    "FROM Chemical INNER JOIN FormChem ON Chemical.ChemicalID = FormChem.ChemicalID "
    "WHERE FormChem.FormulaID = ? ORDER BY FormChem.FormChemID");

// Each sum weighs a chemical's per-unit price by the line's quantity: lines of 2 and 3 units at
// 1.50 and 4.00 give a cost total of 3.00 + 12.00 = 15.00.
const QString kSelectTotals = QStringLiteral(
    "SELECT SUM(Chemical.chm_Cost * FormChem.fch_Qty), SUM(Chemical.chm_AWP * FormChem.fch_Qty) "
    "FROM Chemical INNER JOIN FormChem ON Chemical.ChemicalID = FormChem.ChemicalID WHERE FormChem.FormulaID = ?");

// Serves both a line the user adds and the lines copyFormula copies; the last two values are QS
// and Active.
const QString kInsertLine =
    QStringLiteral("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty, fch_QS, fch_Active) VALUES (?, ?, ?, ?, ?)");

// The AWP total kept in the formula's row, after its lines changed: the row
// agrees with its lines also when the formula itself is not saved.
void storeAWP(const QSqlDatabase& db, qint64 FormulaID, Money awp)
{
    // Called after each change to the lines (add, delete, quantity update) with the total
    // loadLines has just computed.
    execSql(db, QStringLiteral("UPDATE Formula SET frm_AWP = ? WHERE FormulaID = ?"), {awp.toDb(), FormulaID});
}

// Rounds to `places` decimals, halves away from zero, as a formatted number
// shows it (a product like 1.0005 that binary arithmetic holds a hair below
// the half still rounds up).
double roundHalfAway(double value, int places)
{
    const double scale = std::pow(10.0, places);
    const double scaled = value * scale;
    // The nudge is four machine epsilons relative to the scaled value: a scaled 1000.4999999999999
    // is lifted by about 8.9e-13 past 1000.5, rounds to 1001 and gives 1.001 for three places;
    // copysign pushes negatives away from zero the same way, and zero gets no nudge.
    const double nudge = std::fabs(scaled) * 4 * DBL_EPSILON;
    return std::round(scaled + std::copysign(nudge, scaled)) / scale;
}

// Asks the quantity of a new ingredient line until it is a number as the
// user's locale writes numbers ("2.5", "2,5" in German; blanks around it
// allowed) or the box is cancelled.  Anything else is told to the user, who
// is asked again with what was typed, to mend it; it is the user's typing,
// not a fault of the program.  Nothing for a cancelled (or empty) box.
std::optional<double> askLineQuantity(AppContext& ctx)
{
    // The text offered in the box; empty at first, then the refused answer.
    QString typed;
    for (;;) {
        const QString answer =
            ctx.dialogs->inputBox(ctx, ctx.T(QStringLiteral("Input desired quantity for chemical")), ctx.title, typed);
        double quantity = 0;
        // Only None and Empty end the loop; every other problem is told and the box asked again.
        const NumberProblem problem = readQuantity(answer, &quantity);
        if (problem == NumberProblem::None)
            return quantity;
        if (problem == NumberProblem::Empty)
            return std::nullopt;
        ctx.message(numberRefusal(ctx, ctx.T(QStringLiteral("Quantity")), answer, problem), MsgButtons::OK,
                    MsgIcon::None, ctx.title);
        typed = answer;
    }
}

}  // namespace

const PickColumns<clsFormula>& formulaPickList()
{
    using Kind = SearchColumn::Kind;
    using F = clsFormula;
    // Built once, at the first call; every column but frm_Mix maps to a member, while frm_Mix is
    // parsed by xmlFromDb into the document frm_Mix points to.
    static const PickColumns<F> list(
        "Formula", {
                       {"FormulaID", PickCaption::asWritten("FormulaID"), SearchColumn::of(Kind::Other), &F::FormulaID},
                       {"frm_Name", "Name", SearchColumn::text(50), &F::frm_Name},
                       {"frm_Desc", "Description", SearchColumn::text(100), &F::frm_Desc},
                       {"frm_Strength", "Strength", SearchColumn::text(50), &F::frm_Strength},
                       {"frm_Units", "Units", SearchColumn::text(20), &F::frm_Units},
                       {"frm_Instructions", "Instructions", SearchColumn::text(255), &F::frm_Instructions},
                       {"frm_Quantity", "Quantity", SearchColumn::of(Kind::Other), &F::frm_Quantity},
                       {"frm_JarSize", "Jar", SearchColumn::of(Kind::Other), &F::frm_JarSize},
                       {"frm_FormType", "Form", SearchColumn::of(Kind::Other), &F::frm_FormType},
                       {"frm_NDC", "NDC", SearchColumn::text(20), &F::frm_NDC},
                       {"frm_AWP", "AWP", SearchColumn::of(Kind::Money), &F::frm_AWP},
                       {"frm_GUID", "UniqueID", SearchColumn::text(36), &F::frm_GUID},
                       {"frm_Mix", "Mix", SearchColumn::of(Kind::Other),
                        [](F& f, const QVariant& value) { xmlFromDb(*f.frm_Mix, value); }},
                   });
    return list;
}

const PickColumns<clsChemical>& ingredientPickList()
{
    using Kind = SearchColumn::Kind;
    using C = clsChemical;
    // A narrower list than chemicalPickList, with only the key, name and NDC, for choosing the
    // chemical of a new line; it still reads into a clsChemical.
    static const PickColumns<C> list(
        "Chemical",
        {
            {"ChemicalID", PickCaption::asWritten("ChemicalID"), SearchColumn::of(Kind::Other), &C::ChemicalID},
            {"chm_Name", PickCaption::asWritten("Name"), SearchColumn::text(50), &C::chm_Name},
            {"chm_NDC", PickCaption::asWritten("NDC"), SearchColumn::text(20), &C::chm_NDC},
        });
    return list;
}

clsFormula::clsFormula(AppContext& ctx) : m_ctx(&ctx) {}

qint16 clsFormula::jarSizeFor(int quantity, qint16 unchanged)
{
    // Passes `unchanged` on to jarSizeForQuantity.
    return jarSizeForQuantity(quantity, unchanged);
}

void clsFormula::computeTotals(const QSqlDatabase& db)
{
    // Totals come from the stored lines, not from m_lines, so scaled quantities in memory never
    // count.
    QSqlQuery totals = execSql(db, kSelectTotals, {FormulaID});
    Money cost;
    Money awp;
    if (totals.next()) {
        cost = Money::fromDb(totals.value(0));
        awp = Money::fromDb(totals.value(1));
    }
    // Assigned only after the query and both reads succeed, so a failure leaves the earlier
    // totals.
    frm_Cost = cost;
    frm_AWP = awp;
}

void clsFormula::loadLines()
{
    // Lines are gathered in a local vector and replace m_lines only after the totals are read, so
    // a failure partway leaves the earlier lines as they were.
    const QSqlDatabase db = m_ctx->openDB();
    std::vector<IngredientLine> lines;
    QSqlQuery rs = execSql(db, kSelectLines, {FormulaID});
    while (rs.next()) {
        IngredientLine line;
        line.chm_Name = dbText(rs.value(0));
        line.chm_Units = dbText(rs.value(1));
        line.fch_Qty = dbNumber(rs.value(2));
        line.fch_Active = dbFlag(rs.value(3));
        line.fch_QS = dbFlag(rs.value(4));
        line.FormChemID = dbKey(rs.value(5));
        line.chm_Form = dbText(rs.value(6));
        line.chm_Supplier = dbText(rs.value(7));
        line.chm_Notes = dbText(rs.value(8));
        line.chm_Cost = Money::fromDb(rs.value(9));
        line.chm_AWP = Money::fromDb(rs.value(10));
        line.chm_NDC = dbText(rs.value(11));
        line.chm_Lot = dbText(rs.value(12));
        line.chm_GUID = dbText(rs.value(13));
        line.ChemicalID = dbKey(rs.value(14));
        lines.push_back(std::move(line));
    }
    computeTotals(db);
    m_lines = std::move(lines);
    // Fresh lines hold the stored quantities, so any scaling is undone and updateIngredient is
    // allowed again.
    m_scaled = false;
}

RecordRead<clsFormula> clsFormula::openFormula(qint64 key)
{
    QString search;
    return openFormula(key, search);
}

RecordRead<clsFormula> clsFormula::openFormula(qint64 key, QString& strSearch)
{
    try {
        QVariantList values;
        QString where = QStringLiteral("FormulaID = ?");
        // Trimmed in the caller's variable too; only '#' is a marker here, mapping to the
        // formula's NDC, else the name is searched.
        strSearch = trimBlanks(strSearch);
        if (strSearch.isEmpty()) {
            values << key;
        } else {
            where = searchCondition(strSearch, {{QLatin1Char('#'), QStringLiteral("frm_NDC")}},
                                    QStringLiteral("frm_Name"), false, values);
        }
        const QSqlDatabase db = m_ctx->openDB();
        PickSearch search = formulaPickList().search(*m_ctx, where, values,
                                                     byName({QStringLiteral("frm_Name")}, QStringLiteral("FormulaID")));
        // A search without matches shows nothing at all.
        search.quietWhenEmpty = true;
        // 0 when nothing matched or nothing was picked; the blank formula then keeps key 0.
        const qint64 found = m_ctx->gSearch().searchList(search);
        auto formula = std::make_shared<clsFormula>(*m_ctx);
        if (found != 0)
            formulaPickList().readRow(db, found, *formula);
        // Lines are loaded even for a blank formula, whose query asks for FormulaID 0, so lines
        // and totals always belong to the object's key.
        formula->loadLines();
        if (formula->FormulaID == 0)
            return RecordRead<clsFormula>::none(std::move(formula));
        return RecordRead<clsFormula>::found(std::move(formula));
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("openFormula"), e);
        return RecordRead<clsFormula>::failed(*m_ctx, e);
    }
}

qint64 clsFormula::insertDefault(const QSqlDatabase& db, const QString& guid)
{
    // Inserts a row with the starting values of a new formula and the given GUID and returns its
    // key; shared by addFormula and copyFormula.
    return insertedKey(execSql(db,
                               QStringLiteral("INSERT INTO Formula (frm_Name, frm_Desc, frm_Strength, frm_Units, "
                                              "frm_Instructions, frm_Quantity, frm_JarSize, frm_FormType, frm_AWP, "
                                              "frm_NDC, frm_GUID, frm_Mix) "
                                              "VALUES ('', '', '', 'MLS', '', 0, 3, 3, 0, '', ?, '')"),
                               {guid}));
}

std::shared_ptr<clsFormula> clsFormula::addFormula(QString* why)
{
    qint64 key = 0;
    try {
        key = insertDefault(m_ctx->openDB(), GUIDFactory().CreateGUID());
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("addFormula"), e);
        // A closed connection: the opening has told why.
        if (why && !dynamic_cast<const ClosedDatabase*>(&e))
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
    // Read back by key, so the added row arrives with its lines loaded and totals computed like an
    // opened one.
    const RecordRead<clsFormula> added = openFormula(key);
    if (added.isFailed()) {
        if (why)
            *why = added.why();
        return nullptr;
    }
    return added.value();
}

// The fields a user edits (all but the key, the GUID and the totals), with
// the values a save binds: texts trimmed, the mixing program as its XML text.
ColumnValues clsFormula::columnValues(const clsFormula& f)
{
    // frm_Cost is in no column and frm_AWP is set apart by writeFields; a formula without a mix
    // document saves an empty text.
    return {{"frm_Name", trimBlanks(f.frm_Name)},
            {"frm_Desc", trimBlanks(f.frm_Desc)},
            {"frm_Strength", trimBlanks(f.frm_Strength)},
            {"frm_Units", trimBlanks(f.frm_Units)},
            {"frm_Instructions", trimBlanks(f.frm_Instructions)},
            {"frm_Quantity", f.frm_Quantity},
            {"frm_JarSize", f.frm_JarSize},
            {"frm_FormType", f.frm_FormType},
            {"frm_NDC", trimBlanks(f.frm_NDC)},
            {"frm_Mix", f.frm_Mix ? xmlToDb(*f.frm_Mix) : textValue(QString())}};
}

bool clsFormula::writeFields(const QSqlDatabase& db, const clsFormula& f, const clsFormula* shown)
{
    ColumnUpdate update;
    update.setChanged(columnValues(f), shown ? std::optional(columnValues(*shown)) : std::nullopt);
    // The AWP total is the lines' as they are stored now, whatever changed.
    update.set("frm_AWP", f.frm_AWP.toDb());
    // False when no row has the key; each caller decides what that means.
    return update.run(db, QStringLiteral("Formula"), QStringLiteral("FormulaID = ?"), {f.FormulaID});
}

std::shared_ptr<clsFormula> clsFormula::saveFormula(const std::shared_ptr<clsFormula>& formula, QString* why,
                                                    const clsFormula* shown)
{
    try {
        if (!formula)
            err::raise(err::ObjectNotSet, QStringLiteral("no formula to save"));
        const QSqlDatabase db = m_ctx->openDB();
        // Totals are recomputed from the stored lines just before writing, so the frm_AWP saved is
        // the lines' total even for a scaled object.
        formula->computeTotals(db);
        // Since frm_AWP is always set, a false result means no row with the key was updated, told
        // as recordGone.
        if (writeFields(db, *formula, shown))
            return formula;
        if (why)
            *why = recordGone(*m_ctx);
        return nullptr;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("saveFormula"), e);
        if (why)
            *why = failureReason(*m_ctx, e);
        return nullptr;
    }
}

std::shared_ptr<clsFormula> clsFormula::copyFormula(const clsFormula& source)
{
    qint64 key = 0;
    try {
        const QSqlDatabase db = m_ctx->openDB();
        // The copy's row, its fields and every line are written in one transaction; commit is
        // reached only after all of them succeed.
        Transaction transaction(db);
        clsFormula copy(*m_ctx);
        copy.frm_GUID = GUIDFactory().CreateGUID();
        key = insertDefault(db, copy.frm_GUID);
        copy.FormulaID = key;
        // The name gets a prefix: "Cream" becomes "Copy of Cream"; the GUID is the new one made
        // above.
        copy.frm_Name = QStringLiteral("Copy of ") + source.frm_Name;
        copy.frm_Desc = source.frm_Desc;
        copy.frm_FormType = source.frm_FormType;
        copy.frm_Instructions = source.frm_Instructions;
        copy.frm_JarSize = source.frm_JarSize;
        copy.frm_Mix = source.frm_Mix;
        copy.frm_NDC = source.frm_NDC;
        copy.frm_Quantity = source.frm_Quantity;
        copy.frm_Strength = source.frm_Strength;
        copy.frm_Units = source.frm_Units;
        // Saved as a new formula is: the totals of its (still empty) lines.
        copy.computeTotals(db);
        // Without shown, every edited field is written.
        writeFields(db, copy);
        // Each line of the source object's m_lines is inserted under the new key with its
        // chemical, quantity and flags.
        for (const IngredientLine& line : source.m_lines)
            execSql(db, kInsertLine, {key, line.ChemicalID, line.fch_Qty, line.fch_QS, line.fch_Active});
        transaction.commit();
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("copyFormula"), e);
        return nullptr;
    }
    // Read back by key after commit; a failed read gives null, the failure already reported by
    // openFormula.
    const RecordRead<clsFormula> copy = openFormula(key);
    return copy.isFailed() ? nullptr : copy.value();
}

bool clsFormula::deleteFormula(const clsFormula& formula, bool skipQuestion)
{
    try {
        // Declining the question changes nothing and returns false.
        if (!skipQuestion && !askDelete(*m_ctx, formula.frm_Name + QLatin1Char('?')))
            return false;
        const QSqlDatabase db = m_ctx->openDB();
        Transaction transaction(db);
        // Lines go first, in the same transaction as the formula's row, so no FormChem row is left
        // pointing at a deleted formula.
        execSql(db, QStringLiteral("DELETE FROM FormChem WHERE FormulaID = ?"), {formula.FormulaID});
        execSql(db, QStringLiteral("DELETE FROM Formula WHERE FormulaID = ?"), {formula.FormulaID});
        transaction.commit();
        return true;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("deleteFormula"), e);
        return false;
    }
}

ReadResult clsFormula::addChemical(QString& strSearch)
{
    // Declared outside the try so the second block can store the AWP on the same connection.
    QSqlDatabase db;
    try {
        QVariantList values;
        QString where = QStringLiteral("ChemicalID = ?");
        // Trimmed in place; here '#' searches NDC and '?' searches lot, else the name is searched.
        strSearch = trimBlanks(strSearch);
        if (strSearch.isEmpty()) {
            values << 0;  // the key of an empty text: no chemical has it
        } else {
            where = searchCondition(strSearch,
                                    {{QLatin1Char('#'), QStringLiteral("chm_NDC")},
                                     {QLatin1Char('?'), QStringLiteral("chm_Lot")}},
                                    QStringLiteral("chm_Name"), false, values);
        }
        db = m_ctx->openDB();
        // Picked from the narrow ingredient list; 0 means no match or nothing chosen, giving none
        // without asking a quantity.
        const qint64 chemical = m_ctx->gSearch().searchList(
            ingredientPickList().search(*m_ctx, where, values,
                                        byName({QStringLiteral("chm_Name")}, QStringLiteral("ChemicalID"))));
        if (chemical == 0)
            return ReadResult::none();

        // The box cancelled (or left empty) is the user's choice, not a fault.
        const std::optional<double> quantity = askLineQuantity(*m_ctx);
        if (!quantity)
            return ReadResult::none();
        // A new line starts with QS off and Active on; a statement that changed no row is taken as
        // nothing added.
        if (execSql(db, kInsertLine, {FormulaID, chemical, *quantity, false, true}).numRowsAffected() <= 0)
            return ReadResult::none();
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("addChemical"), e);
        return ReadResult::failed(*m_ctx, e);
    }
    // The line is in the database: lines and totals that cannot be read
    // again now are reported, and the line stays added (tried again, it
    // would be added twice).
    try {
        loadLines();
        // Stores the total loadLines has just recomputed, so the formula's row agrees with its
        // lines.
        storeAWP(db, FormulaID, frm_AWP);
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("addChemical"), e);
    }
    return ReadResult::found();
}

bool clsFormula::deleteChemical(qint64 FormChemID)
{
    try {
        // Whether a row was removed; the lines are reloaded and the AWP stored even when none was,
        // e.g. for a line already gone.
        const bool deleted =
            execSql(m_ctx->openDB(), QStringLiteral("DELETE FROM FormChem WHERE FormChemID = ?"), {FormChemID})
                .numRowsAffected()
            > 0;
        loadLines();
        storeAWP(m_ctx->openDB(), FormulaID, frm_AWP);
        return deleted;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("deleteChemical"), e);
        return false;
    }
}

bool clsFormula::updateIngredient(qint64 FormChemID, std::optional<double> fch_Qty, std::optional<bool> fch_QS,
                                  std::optional<bool> fch_Active)
{
    try {
        // Refused while the lines are scaled by setMakeQuantity, before anything is checked or
        // written.
        if (m_scaled)
            return false;
        // An infinite or NaN quantity raises TypeMismatch, reported below with a false result.
        if (fch_Qty && !std::isfinite(*fch_Qty))
            err::raise(err::TypeMismatch, QStringLiteral("the quantity is not a number"));
        // Only the columns given are named in the statement: a flag ticked on
        // a line without a quantity leaves the quantity without a value.
        ColumnUpdate update;
        if (fch_Qty)
            update.set("fch_Qty", *fch_Qty);
        if (fch_QS)
            update.set("fch_QS", *fch_QS);
        if (fch_Active)
            update.set("fch_Active", *fch_Active);
        // No field given: nothing to write, so false.
        if (update.isEmpty())
            return false;
        // The formula's key is in the condition too, so a line id of another formula changes
        // nothing and gives false.
        const bool changed = update.run(m_ctx->openDB(), QStringLiteral("FormChem"),
                                        QStringLiteral("FormChemID = ? AND FormulaID = ?"), {FormChemID, FormulaID});
        loadLines();
        if (fch_Qty)
            storeAWP(m_ctx->openDB(), FormulaID, frm_AWP);  // the flags do not count in the totals
        return changed;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("updateIngredient"), e);
        return false;
    }
}

void clsFormula::setMakeQuantity(qint16 quantity)
{
    // Kept for the Make element of getFormulaXML.
    m_makeQuantity = quantity;
    // The error goes to the caller; nothing here traps it.
    if (frm_Quantity == 0)
        err::raise(err::DivisionByZero, QStringLiteral("the formula's quantity is 0"));
    // A formula of 100 made as 250 gives a ratio of 2.5.
    const double ratio = double(quantity) / double(frm_Quantity);

    // Everything is computed first, so a failure leaves the object unscaled.
    const Money cost = frm_Cost * ratio;
    const Money awp = frm_AWP * ratio;
    std::vector<IngredientLine> lines = m_lines;
    for (IngredientLine& line : lines) {
        // A quantity of 12 at ratio 2.5 becomes 30.000; at 0.40 per unit lineCost is then 12.00,
        // and chm_Cost and chm_AWP are replaced by the line's totals rounded to cents, no longer
        // per unit.
        line.fch_Qty = roundHalfAway(line.fch_Qty * ratio, 3);
        line.lineCost = line.chm_Cost * line.fch_Qty;
        line.chm_Cost = Money::fromDouble(roundHalfAway(line.chm_Cost.toDouble() * line.fch_Qty, 2));
        line.chm_AWP = Money::fromDouble(roundHalfAway(line.chm_AWP.toDouble() * line.fch_Qty, 2));
    }

    frm_Cost = cost;
    frm_AWP = awp;
    // With no lines, only the totals change and the object is not marked scaled.
    if (!lines.empty()) {
        m_lines = std::move(lines);
        m_scaled = true;
    }
    // The jar size follows the make quantity, with the current one passed as `unchanged`.
    frm_JarSize = jarSizeFor(quantity, frm_JarSize);
}

XmlDocPtr clsFormula::getFormulaXML() const
{
    try {
        // Only the CustomMix element of the mix document goes into the output; without it the call
        // reports ObjectNotSet and returns null.
        const pugi::xml_node mix = frm_Mix ? frm_Mix->child("CustomMix") : pugi::xml_node();
        if (!mix)
            err::raise(err::ObjectNotSet, QStringLiteral("the formula has no CustomMix"));
        XmlDocPtr doc = newXmlDoc();
        // The root Formula holds text children in a fixed order: ID, Name, Type, Size, QTY, Make,
        // then a copy of CustomMix.
        pugi::xml_node root = doc->append_child("Formula");
        auto add = [&root](const char* name, const QString& text) {
            // Each text is written as UTF-8.
            root.append_child(name).text().set(text.toUtf8().constData());
        };
        add("ID", QString::number(FormulaID));
        add("Name", frm_Name);
        add("Type", QString::number(frm_FormType));
        add("Size", QString::number(frm_JarSize));
        add("QTY", QString::number(frm_Quantity));
        add("Make", QString::number(m_makeQuantity));
        root.append_copy(mix);
        return doc;
    } catch (const std::exception& e) {
        m_ctx->gErr->report(kFormulaTag + QStringLiteral("getFormulaXML"), e);
        return nullptr;
    }
}

}  // namespace vlm::app
