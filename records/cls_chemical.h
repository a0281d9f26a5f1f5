#pragma once

// One chemical and the manager of the table Chemical.

#include "db_values.h"
#include "read_result.h"

#include <QString>

#include <memory>

namespace vlm::app {

class AppContext;
class clsChemical;
template <class Record>
class PickColumns;

// The pick list of chemicals (pick_columns.h), by name.
const PickColumns<clsChemical>& chemicalPickList();

// The manager operations may be called on any instance; they work on the
// database and on the chemical they are given and never change the instance
// they are called on.  They trap their errors and report them (tags below).
class clsChemical {
public:
    // A blank chemical: key 0, empty texts, cost and AWP 0, and the pick-list
    // placeholders T("Select Units") and T("Select Form") as unit and form.
    explicit clsChemical(AppContext& ctx);

    // Unless `Override`, asks "Delete <name>?"; deletes the row.  True also
    // when no row had that key.  A chemical still used by a formula line is
    // refused by the database: the user is told "<name>" CR LF T("is
    // currently used in a formula,<CR>it can not be deleted.") and the result
    // is false.  Other failures: "clsChemical:deleteChemical", false.
    bool deleteChemical(const clsChemical& chemical, bool Override);
    // Writes the fields of `chemical` (texts trimmed; never the key and the
    // GUID): with `shown`, the chemical as the user was shown it, only those
    // whose values differ from it, so that a field the user left alone keeps
    // what another program may have stored since; without it, every field.
    // Returns the chemical, or null when no row was changed (`why` then says
    // why).  Failures: "clsChemical:saveChemical" with the statement as
    // extra text.
    std::shared_ptr<clsChemical> saveChemical(const std::shared_ptr<clsChemical>& chemical, QString* why = nullptr,
                                              const clsChemical* shown = nullptr);
    // Inserts a blank row with a new GUID and returns it opened (its unit and
    // form are then empty).  Failures: "clsChemical:chemicalAdd" with the
    // statement as extra text, null, and `why` says why (failureReason); a
    // row added but not read back is null with the read's reason.
    std::shared_ptr<clsChemical> addChemical(QString* why = nullptr);
    // Opens by key when strSearch is empty or blank; otherwise a "#" anywhere
    // searches NDC prefixes, else a "$" anywhere lot prefixes (every such
    // marker and the blanks around the text are removed, in the caller's text
    // too), else name prefixes.  No match gives the "No Records" notice;
    // several go to the pick list.  None (not found or nothing chosen): a
    // blank chemical.  Failed: reported ("clsChemical:chemicalOpen"), with
    // the reason (read_result.h).
    RecordRead<clsChemical> openChemical(qint64 intChemicalID, QString& strSearch);
    RecordRead<clsChemical> openChemical(qint64 intChemicalID);

    // The record's fields; plain values, checked by nothing.
    qint64 ChemicalID = 0;
    QString chm_Name;
    QString chm_Units;
    QString chm_Lot;
    QString chm_NDC;
    Money chm_Cost;  // per unit
    Money chm_AWP;   // per unit
    QString chm_Notes;
    QString chm_Form;
    QString chm_Supplier;
    QString chm_GUID;  // set when the row is made, never written afterwards

private:
    AppContext* m_ctx;
};

}  // namespace vlm::app
