#pragma once

// One compounding log entry (one preparation made) with its chemical
// snapshot, and the manager of the table Log; addLog writes a finished mix.

#include "db_values.h"
#include "read_result.h"
#include "record_support.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vlm::app {

class AppContext;

// One row of a log's chemical snapshot (LogChem): the chemical and its line
// as they were when the mix was logged (cost, AWP and quantity for the
// quantity made), and the chemical's notes of today (empty when the chemical
// is gone).
struct LogChemLine {
    qint64 LogChemID = 0;
    qint64 LogID = 0;
    qint64 ChemicalID = 0;
    QString lch_Name;
    QString lch_Units;
    QString lch_Lot;
    QString lch_NDC;
    Money lch_Cost;
    Money lch_AWP;
    QString lch_Supplier;
    QString lch_Form;
    QString lch_GUID;
    double lch_QTY = 0;
    QString chm_Notes;
};

// The plain columns of a Log row (all but its two XML documents): what a
// log entry, the log report and the log sheets hold of it.
struct LogRow {
    qint64 LogID = 0;
    qint64 FormulaID = 0;     // a copy: the formula may be gone
    qint16 log_Quantity = 0;  // the quantity made
    qint16 log_JarSize = 0;
    QString log_NDC;
    QDateTime log_Date = zeroDate();
    QString log_Lot;
    QString log_Initials;
    QString log_Verified;
    QString log_Version;
    QString log_Name;
    QString log_Desc;
    QString log_Strength;
    QString log_Units;
    qint16 log_FormType = 0;
    Money log_Cost;  // for the quantity made
    Money log_AWP;
    QString log_Notes;
};

// Reads LogRow from the rows of a query that selects its columns by name,
// in any order and among others; the columns are found once, when the
// reader is made.  A column the query lacks is an error (DbError).
class LogRowReader {
public:
    explicit LogRowReader(const QSqlQuery& query);
    void read(const QSqlQuery& rs, LogRow& row) const;

    // The columns of LogRow, for a SELECT list.
    static const QString& columns();

private:
    std::array<int, 18> m_at{};
};

// How the searches of logs read their texts: a leading "#" searches NDC
// prefixes, a leading "?" lot prefixes.
const QList<SearchMarker>& logMarkers();

class clsFormula;
class clsLog;
template <class Record>
class PickColumns;

// The pick list of logs (pick_columns.h), in the order logsNewestFirst()
// gives: the Logs view's search and the logs offered to a prescription.
const PickColumns<clsLog>& logPickList();
// " ORDER BY" the newest log first, the later key first among logs of one
// time.
const QString& logsNewestFirst();

// A finished mix as it is to be logged: the formula as made (scaled to the
// quantity made, its jar and mix as mixed), the mixer's Results document
// (null: none), the lot, the initials of the compounder and of the verifier
// as typed, and when the log-initials dialog closed (the log's date; none:
// the time of the write).
struct MixLogEntry {
    std::shared_ptr<const clsFormula> formula;
    const pugi::xml_document* results = nullptr;
    QString lot;
    QString initials;
    QString verified;
    QDateTime closedAt = {};
};

class clsLog : public LogRow {
public:
    // A blank log: key 0, empty fields, the zero date, two empty documents.
    explicit clsLog(AppContext& ctx);

    // Asks "Delete <log_Name> ?" and on Yes deletes the entry (its snapshot
    // goes with it); true when the statement ran.  A log that a prescription
    // uses is refused: the user is told "<log_Name>" CR LF T("is currently
    // used in a prescription,<CR>it can not be deleted.") and the result is
    // false.  Other failures: "clsLog:deleteLog", false.
    bool deleteLog(const clsLog& log);

    // Writes a finished mix: the log row and a snapshot row for every line
    // of the formula as made, in one transaction, texts as given (not
    // trimmed), dated when the dialog closed; the new log is returned opened
    // (when it cannot be read back, with its key alone, to be read again).
    // A failed write writes nothing and is reported ("clsLog:addLog"); the
    // result is then null and `why` says why (failureReason), for the caller
    // to tell.  The object it is called on does not change.
    std::shared_ptr<clsLog> addLog(const MixLogEntry& entry, QString* why = nullptr);

    // The lot of a mix: the Results document's Value followed by its
    // PreparationNumber's Value; a missing element reads as empty text, no
    // document gives an empty lot.
    static QString lotOf(const pugi::xml_document* xmlResults);

    // Fills this object.  Empty or blank strSearch: the entry with that key; a
    // leading "#" searches NDC prefixes, "?" lot prefixes (every such marker
    // and the blanks around the text are removed, in the caller's text too),
    // other texts formula-name prefixes, newest first.  No match gives the
    // "No Records" notice; several go to the pick list.  The entry and its
    // snapshot are loaded as a whole or not at all.  Found: the entry is
    // loaded.  None (nothing found or chosen): the fields stay and the
    // snapshot is read again for the key held.  Failed: reported
    // ("clsLog:openLog"), nothing changed, with the reason (read_result.h).
    ReadResult openLog(qint64 lngLogID, QString& strSearch);
    ReadResult openLog(qint64 lngLogID);

    // Writes the initials, the verifier and the notes of `log` (trimmed):
    // with `shown`, the log as the user was shown it, only those whose values
    // differ from it, so that one the user left alone keeps what another
    // program may have stored since; without it, all three.  True when a row
    // was changed, else false and `why` says why.  Failures:
    // "clsLog:saveLog", false.
    bool saveLog(const clsLog& log, QString* why = nullptr, const LogRow* shown = nullptr);

    // The key of the formula the log with that key was made from: found (0
    // when it had none; the formula may be gone since), or none when no log
    // has that key.  Failed: reported ("clsLog:formulaOf"), with the reason.
    ReadOf<qint64> formulaOf(qint64 LogID);

    // The logs that hold the lot `lot` exactly (its letters as they are),
    // the newest first: what a mix read again from the mixer was logged as.
    // Found with one row or more; none when no log holds it (an empty lot
    // included).  Failed: reported ("clsLog:logsOfLot"), with the reason.
    ReadOf<std::vector<LogRow>> logsOfLot(const QString& lot);

    // The chemical snapshot, in the order the rows were written.
    const std::vector<LogChemLine>& Chemical() const { return m_chemical; }

    // The record's fields besides those of LogRow; plain values, checked by
    // nothing.
    XmlDocPtr log_Results = newXmlDoc();  // the mixer's Results document
    XmlDocPtr log_Mix = newXmlDoc();      // the CustomMix document used

private:
    std::vector<LogChemLine> loadSnapshot(const QSqlDatabase& db, qint64 key) const;

    AppContext* m_ctx;
    std::vector<LogChemLine> m_chemical;
};

}  // namespace vlm::app
