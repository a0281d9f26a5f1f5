#pragma once

// One formula and the manager of the tables Formula and FormChem.

#include "db_values.h"
#include "read_result.h"
#include "record_support.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vlm::app {

class AppContext;
class clsChemical;
class clsFormula;
template <class Record>
class PickColumns;

// The pick list of formulas (pick_columns.h), by name.
const PickColumns<clsFormula>& formulaPickList();
// The pick list of the chemicals offered as an ingredient: their names and
// NDCs, by name.
const PickColumns<clsChemical>& ingredientPickList();

// One ingredient line of a formula: a FormChem row with its chemical.  After
// the formula was scaled (setMakeQuantity) fch_Qty is the quantity for the
// quantity made and chm_Cost / chm_AWP are the line's cost and AWP for it
// rounded to cents, no longer the prices per unit; lineCost is then that cost
// with all four decimals of an amount (0 until the formula is scaled).
struct IngredientLine {
    QString chm_Name;
    QString chm_Units;
    double fch_Qty = 0;
    bool fch_Active = true;
    bool fch_QS = false;
    qint64 FormChemID = 0;
    QString chm_Form;
    QString chm_Supplier;
    QString chm_Notes;
    Money chm_Cost;
    Money chm_AWP;
    QString chm_NDC;
    QString chm_Lot;
    QString chm_GUID;
    qint64 ChemicalID = 0;
    Money lineCost;
};

// A formula is both the record and the manager of its tables: the manager
// operations may be called on any instance (a blank one will do) and work on
// the database and on the formula they are given; openFormula, addFormula and
// copyFormula return new instances.  The operations trap their errors, report
// them as "clsFormula:<operation>" and return nothing (null) or false.
class clsFormula {
public:
    explicit clsFormula(AppContext& ctx);

    // Opens by key when strSearch is empty or blank; a leading "#" searches
    // NDC prefixes (every "#" is removed, in the caller's text too), any other
    // text name prefixes; the blanks around the text and the marker are no
    // part of the prefix (the caller's text is trimmed).  Several matches go
    // to the pick list; none shows nothing.  Found: the formula with its lines
    // and totals.  None (not found or nothing chosen): a blank formula
    // (FormulaID 0) with totals 0 and no lines.  Failed: reported
    // ("clsFormula:openFormula"), with the reason (read_result.h).
    RecordRead<clsFormula> openFormula(qint64 key, QString& strSearch);
    RecordRead<clsFormula> openFormula(qint64 key);
    // Inserts a default formula (units "MLS", jar size 3, type 3, a new GUID)
    // and returns it opened; null when it could not be added or read back,
    // and `why` says why (failureReason).
    std::shared_ptr<clsFormula> addFormula(QString* why = nullptr);
    // Recomputes the formula's totals from its stored lines and writes them
    // with the formula's fields (texts trimmed; never the key and the GUID):
    // with `shown`, the formula as the user was shown it, only the fields
    // whose values differ from it, so that a field the user left alone keeps
    // what another program may have stored since; without it, every field.
    // Returns the formula, or null when no row was changed (the row is gone,
    // or a failure was reported); `why` then says why.
    std::shared_ptr<clsFormula> saveFormula(const std::shared_ptr<clsFormula>& formula, QString* why = nullptr,
                                            const clsFormula* shown = nullptr);
    // A new formula "Copy of <name>" with every field and every line of
    // `source`, written in one transaction, returned opened; null when it
    // could not be written or read back (reported).
    std::shared_ptr<clsFormula> copyFormula(const clsFormula& source);
    // Unless skipQuestion, asks "Delete <name>?" (No and Cancel delete
    // nothing); removes the lines and the formula in one transaction.  True
    // also when no row had that key.
    bool deleteFormula(const clsFormula& formula, bool skipQuestion);

    // Line operations on this formula; each reloads the lines and the totals
    // and writes the AWP total into the formula's row.
    // addChemical finds a chemical (empty or blank text: by key 0, so none; a
    // leading "#" NDC prefixes, "?" lot prefixes, with every marker and the
    // blanks around it removed; else name prefixes), asks its quantity and
    // inserts the line.  A quantity that is not a number is told and asked
    // again (with what was typed).  Found: the line was added.  None: no
    // chemical found or chosen, or the quantity cancelled; nothing added.
    // Failed (the search or the insert refused, the database held by another
    // program): reported ("clsFormula:addChemical"), with the reason
    // (read_result.h); nothing added, the lines and totals as they were.
    ReadResult addChemical(QString& strSearch);
    // Removes the line with that key; true when a row was deleted.
    bool deleteChemical(qint64 FormChemID);
    // Writes the quantity and the two flags of one of this formula's lines
    // (the ingredient grid's edits), only those given: the others keep what
    // the row holds.  True when the row was changed (nothing given changes
    // nothing).  Refused (false, nothing written) once the formula was
    // scaled.
    bool updateIngredient(qint64 FormChemID, std::optional<double> fch_Qty, std::optional<bool> fch_QS,
                          std::optional<bool> fch_Active);

    // The ingredient lines, in the order they were added.
    const std::vector<IngredientLine>& Chemical() const { return m_lines; }

    // Scales this object in memory to the quantity to make: totals, every
    // line's quantity (3 decimals), cost and AWP (2 decimals; the cost also
    // whole, as lineCost) by quantity / frm_Quantity, and the jar size from
    // the quantity.  Nothing is
    // written, and the lines no longer reach the database.  The quantity is
    // stored first; a base quantity of 0 (division by zero) or an amount out
    // of range then throws vlm::NumberedError and leaves the rest unchanged.
    void setMakeQuantity(qint16 quantity);
    qint16 makeQuantity() const { return m_makeQuantity; }

    // The Formula document of this object as it stands: root Formula with ID,
    // Name, Type, Size, QTY, Make and a copy of frm_Mix's CustomMix element.
    // Null (reported) when frm_Mix has no CustomMix element.
    XmlDocPtr getFormulaXML() const;

    // The jar size code for a quantity (1 for 0 to 15 ... 9 for 501 to 1000);
    // `unchanged` for a quantity outside 0 to 1000.
    static qint16 jarSizeFor(int quantity, qint16 unchanged);

    // The record's fields; plain values, checked by nothing.
    qint64 FormulaID = 0;
    QString frm_Name;
    QString frm_NDC;
    QString frm_Desc;
    QString frm_Strength;
    qint16 frm_FormType = 3;
    QString frm_Units;
    QString frm_Instructions;
    qint16 frm_Quantity = 0;
    qint16 frm_JarSize = 3;
    Money frm_AWP;  // totals of the lines (computed, and kept in frm_AWP at save)
    Money frm_Cost;
    QString frm_GUID;
    XmlDocPtr frm_Mix = newXmlDoc();  // the CustomMix document, kept as its XML text

private:
    void loadLines();
    void computeTotals(const QSqlDatabase& db);
    static qint64 insertDefault(const QSqlDatabase& db, const QString& guid);
    static ColumnValues columnValues(const clsFormula& formula);
    // Writes the totals and the fields (those changed since `shown`, or all);
    // true when the row was changed.
    static bool writeFields(const QSqlDatabase& db, const clsFormula& formula, const clsFormula* shown = nullptr);

    AppContext* m_ctx;
    qint16 m_makeQuantity = 0;
    std::vector<IngredientLine> m_lines;
    bool m_scaled = false;  // the lines were scaled: edits must not reach FormChem
};

}  // namespace vlm::app
