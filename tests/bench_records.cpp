// Benchmark of the record classes on a database of a busy pharmacy: 100,000
// logs (4 snapshot rows each), 10,000 formulas (4 lines each), 5,000
// chemicals and 5,000 patients (4 prescriptions each), in a temporary
// folder.  For opening by key, each kind of search (every search finds one
// row, so no pick list is shown), addLog and copyFormula it prints the median
// and the slowest time against the target of 20 ms.  Then each search
// statement (broad, prefix, accented, sorted by name) next to the plain query
// of the same rows in the same run, with 5,000 more chemicals and patients
// (10,000 each) and a tenth of the names accented: target 1.5 x.
//
// Not a test: run it by hand, on a quiet machine.
//     build/bin/bench_records [repetitions]
#include "app_fakes.h"
#include "busy_pharmacy.h"
#include "cls_chemical.h"
#include "cls_formula.h"
#include "cls_log.h"
#include "cls_options.h"
#include "cls_patient.h"
#include "database.h"
#include "key_sets.h"
#include "name_order.h"
#include "record_support.h"
#include "report_lists.h"
#include "xml_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// Target for the median of each single operation in main; the slowest time is printed beside it
// but does not decide "met".
constexpr double kTargetMs = 20.0;

// Median and slowest duration of one measured operation, both in milliseconds.
struct Result {
    double median = 0;
    double slowest = 0;
};

// Times `op(i)` for i = 0 .. repetitions - 1, in milliseconds.
Result measure(int repetitions, const std::function<void(int)>& op)
{
    // One duration per repetition, sorted afterwards so the median and the maximum can be read by
    // index.
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < repetitions; ++i) {
        timer.start();
        op(i);
        // Dividing nsecsElapsed by 1e6 keeps sub-millisecond precision, which elapsed() in whole
        // milliseconds would lose.
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // The median is the element at size/2: with 25 repetitions that is index 12, the 13th of 25,
    // and with an even count it is the upper of the two middle values. The vector is never empty
    // because main keeps repetitions at least 1.
    return {times[times.size() / 2], times.back()};
}

// Runs a statement and reads every column of every row; the number of rows.
int readAll(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    // selectForward runs the statement with its bound values, and the rows are then walked once.
    QSqlQuery q = selectForward(db, sql, values);
    int rows = 0;
    while (q.next()) {
        ++rows;
        // Every column value is fetched, so the time includes reading the data and not just
        // stepping the cursor; the search and plain statements are measured the same way.
        for (int c = 0; c < q.record().count(); ++c)
            (void)q.value(c);
    }
    return rows;
}

// The busy pharmacy brought to 10,000 chemicals and patients, a tenth of
// the formulas, chemicals and patients under names that begin with an
// accented capital.
void addAccentedNames(const QSqlDatabase& db)
{
    // All 10,000 inserted rows and the renaming of formulas go into one transaction, committed
    // only after the loop and the UPDATE.
    Transaction transaction(db);
    // The first three heads name accented chemicals; the last one is used for accented patient
    // surnames.
    const char* const heads[] = {"Éther ", "Ærosil ", "Öl ", "Åström"};
    Inserter chemical(db, QStringLiteral("INSERT INTO Chemical (chm_Name, chm_NDC, chm_Lot, chm_GUID) "
                                         "VALUES (?, ?, ?, ?)"));
    Inserter patient(db, QStringLiteral("INSERT INTO Patient (pat_LName, pat_FName, pat_Phone) VALUES (?, ?, ?)"));
    for (int i = 1; i <= 5000; ++i) {
        // Every fifth new row is accented. That is 1,000 of the 5,000 new chemicals and patients,
        // a tenth of the 10,000 each table then holds.
        const bool accented = i % 5 == 0;
        // For accented rows i is a multiple of 5, and i % 3 cycles through the three chemical
        // heads: i = 5 gives index 2, i = 10 gives index 1, i = 15 gives index 0.
        const QString head = QString::fromUtf8(heads[accented ? i % 3 : 3]);
        chemical({accented ? head + numbered("", i, 5) : numbered("Compound ", i, 5), numbered("D", i, 5),
                  numbered("M", i, 5), QUuid::createUuid().toString()});
        // Every accented patient gets the fourth head followed by its number.
        patient({accented ? QString::fromUtf8(heads[3]) + numbered("", i, 4) : numbered("Lastname", i, 4),
                 numbered("First", i, 4), numbered("556-", i, 4)});
    }
    // substr from position 9 drops the first eight characters, the length of "Formula ", so
    // "Formula 00010" becomes "Éther 00010". Every tenth FormulaID is renamed, 1,000 of 10,000.
    execSql(db, QStringLiteral("UPDATE Formula SET frm_Name = 'Éther ' || substr(frm_Name, 9) "
                               "WHERE FormulaID % 10 = 0"));
    transaction.commit();
    // ANALYZE runs after the commit so SQLite's planner statistics include the new rows before the
    // searches are timed.
    execSql(db, QStringLiteral("ANALYZE"));
}

// Column lists that end in WHERE; each case appends its own condition and ordering.
const QString kFormulaColumns = QStringLiteral(
    "SELECT FormulaID, frm_Name, frm_Desc, frm_Strength, frm_Units, frm_Instructions, frm_Quantity, frm_JarSize, "
    "frm_FormType, frm_NDC, frm_AWP, frm_GUID, frm_Mix FROM Formula WHERE ");
const QString kChemicalColumns = QStringLiteral(
    "SELECT ChemicalID, chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, chm_Form, chm_GUID, "
    "chm_Supplier FROM Chemical WHERE ");
// The narrower column list of the Add chemical search, with aliased name and NDC columns.
const QString kAddColumns = QStringLiteral("SELECT ChemicalID, chm_Name AS Name, chm_NDC AS NDC FROM Chemical WHERE ");
const QString kPatientColumns = QStringLiteral(
    "SELECT PatientID, pat_LName, pat_FName, pat_Address1, pat_Address2, pat_City, pat_State, pat_Zip, pat_Country, "
    "pat_BDay, pat_Phone, pat_Fax, pat_Notes FROM Patient WHERE ");
const QString kLogColumns = QStringLiteral(
    "SELECT LogID, log_Lot, log_Date, log_Name, log_Quantity, log_JarSize, log_NDC, log_AWP, log_Cost, log_Initials, "
    "log_Verified, log_Results, log_Mix, log_Version, log_Notes, log_Desc, log_Strength, log_Units, log_FormType, "
    "FormulaID FROM Log WHERE ");

// A search statement as the record classes build it: the condition of the
// typed text on its columns, ordered by `order`.
struct Statement {
    // The full SQL text, and the values bound to its placeholders in order.
    QString sql;
    QVariantList values;
};
// searchCondition builds the condition from the typed text and the markers and appends the values
// it binds to st.values, so the placeholders and values stay in the same order.
Statement searchStatement(const QString& select, QString typed, const QList<SearchMarker>& markers,
                          const QString& nameColumn, const QString& order)
{
    Statement st;
    st.sql = select + searchCondition(typed, markers, nameColumn, false, st.values) + order;
    return st;
}

// Prints the search statements, and the Formulas view's key set, against
// the plain queries of the same rows; true when each is within 1.5 x.
bool compareSearches(AppContext& ctx, int repetitions)
{
    const QSqlDatabase db = ctx.openDB();
    // Name orderings for the search statements; the plain queries spell out their own ORDER BY.
    const QString byFormulaName = byName({QStringLiteral("frm_Name")}, QStringLiteral("FormulaID"));
    const QString byChemicalName = byName({QStringLiteral("chm_Name")}, QStringLiteral("ChemicalID"));
    const QString byPatientName =
        byName({QStringLiteral("pat_LName"), QStringLiteral("pat_FName")}, QStringLiteral("PatientID"));
    // Logs come newest first, with LogID breaking ties between equal dates, in both the search and
    // the plain query.
    const QString newestFirst = QStringLiteral(" ORDER BY log_Date DESC, LogID DESC");
    // A leading marker character in the typed text sends the search to another column: '#' to the
    // NDC column and '?' to the lot column. Patients take no markers.
    const QList<SearchMarker> formulaMarkers = {{QLatin1Char('#'), QStringLiteral("frm_NDC")}};
    const QList<SearchMarker> addMarkers = {{QLatin1Char('#'), QStringLiteral("chm_NDC")},
                                            {QLatin1Char('?'), QStringLiteral("chm_Lot")}};
    const QList<SearchMarker> logMarkers = {{QLatin1Char('#'), QStringLiteral("log_NDC")},
                                            {QLatin1Char('?'), QStringLiteral("log_Lot")}};
    auto u8 = [](const char* text) { return QString::fromUtf8(text); };

    // Each case pairs the statement under test with a plain LIKE query meant to return the same
    // rows. An empty search SQL means the Formulas view's key set from formulaKeys is timed
    // instead.
    const struct {
        const char* name;
        Statement search;  // empty: the key set
        Statement plain;
    } cases[] = {
        {"formulas broad (f)",
         searchStatement(kFormulaColumns, u8("f"), formulaMarkers, u8("frm_Name"), byFormulaName),
         {kFormulaColumns + u8("frm_Name LIKE ? ORDER BY frm_Name, FormulaID"), {u8("F%")}}},
        {"formulas prefix",
         searchStatement(kFormulaColumns, u8("formula 0123"), formulaMarkers, u8("frm_Name"), byFormulaName),
         {kFormulaColumns + u8("frm_Name LIKE ? ORDER BY frm_Name, FormulaID"), {u8("Formula 0123%")}}},
        {"formulas accented",
         searchStatement(kFormulaColumns, u8("éther 01"), formulaMarkers, u8("frm_Name"), byFormulaName),
         {kFormulaColumns + u8("frm_Name LIKE ? ORDER BY frm_Name, FormulaID"), {u8("Éther 01%")}}},
        {"formulas sorted (key set)", {}, {u8("SELECT FormulaID FROM Formula ORDER BY frm_Name, FormulaID"), {}}},
        {"chemicals broad (c)",
         searchStatement(kChemicalColumns, u8("c"), addMarkers, u8("chm_Name"), byChemicalName),
         {kChemicalColumns + u8("chm_Name LIKE ? ORDER BY chm_Name, ChemicalID"), {u8("C%")}}},
        {"chemicals prefix",
         searchStatement(kChemicalColumns, u8("chemical 012"), addMarkers, u8("chm_Name"), byChemicalName),
         {kChemicalColumns + u8("chm_Name LIKE ? ORDER BY chm_Name, ChemicalID"), {u8("Chemical 012%")}}},
        {"chemicals accented",
         searchStatement(kChemicalColumns, u8("ÉTHER 0"), addMarkers, u8("chm_Name"), byChemicalName),
         {kChemicalColumns + u8("chm_Name LIKE ? ORDER BY chm_Name, ChemicalID"), {u8("Éther 0%")}}},
        {"Add chemical accented",
         searchStatement(kAddColumns, u8("ærosil"), addMarkers, u8("chm_Name"), byChemicalName),
         {kAddColumns + u8("chm_Name LIKE ? ORDER BY chm_Name, ChemicalID"), {u8("Ærosil%")}}},
        {"Add chemical lot (?)",
         searchStatement(kAddColumns, u8("?m012"), addMarkers, u8("chm_Name"), byChemicalName),
         {kAddColumns + u8("chm_Lot LIKE ? ORDER BY chm_Name, ChemicalID"), {u8("M012%")}}},
        {"chemical list (sorted)",
         {u8("SELECT chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, chm_Form, chm_Supplier "
             "FROM Chemical")
              + byChemicalName,
          {}},
         {u8("SELECT chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, chm_Form, chm_Supplier "
             "FROM Chemical ORDER BY chm_Name"),
          {}}},
        {"patients broad (l)",
         searchStatement(kPatientColumns, u8("l"), {}, u8("pat_LName"), byPatientName),
         {kPatientColumns + u8("pat_LName LIKE ? ORDER BY pat_LName, pat_FName, PatientID"), {u8("L%")}}},
        {"patients prefix",
         searchStatement(kPatientColumns, u8("last01"), {}, u8("pat_LName"), byPatientName),
         {kPatientColumns + u8("pat_LName LIKE ? ORDER BY pat_LName, pat_FName, PatientID"), {u8("Last01%")}}},
        {"patients accented",
         searchStatement(kPatientColumns, u8("åström"), {}, u8("pat_LName"), byPatientName),
         {kPatientColumns + u8("pat_LName LIKE ? ORDER BY pat_LName, pat_FName, PatientID"), {u8("Åström%")}}},
        {"logs broad (f)",
         searchStatement(kLogColumns, u8("f"), logMarkers, u8("log_Name"), newestFirst),
         {kLogColumns + u8("log_Name LIKE ?") + newestFirst, {u8("F%")}}},
        {"logs prefix",
         searchStatement(kLogColumns, u8("formula 0012"), logMarkers, u8("log_Name"), newestFirst),
         {kLogColumns + u8("log_Name LIKE ?") + newestFirst, {u8("Formula 0012%")}}},
        {"logs lot (?)",
         searchStatement(kLogColumns, u8("?lot0012"), logMarkers, u8("log_Name"), newestFirst),
         {kLogColumns + u8("log_Lot LIKE ?") + newestFirst, {u8("LOT0012%")}}},
    };

    // Columns: case name, rows returned by the search, the two medians in ms, and their ratio.
    std::printf("\n%-28s %7s %10s %10s %7s  %s\n", "search statement", "rows", "search ms", "plain ms", "ratio",
                "target 1.5 x");
    // Stays true only while every case meets its target.
    bool allMet = true;
    for (const auto& c : cases) {
        int rows = 0, plainRows = 0;
        // Alternated, so that both meet the same state of the caches.
        std::vector<double> search, plain;
        QElapsedTimer timer;
        for (int i = 0; i < repetitions; ++i) {
            timer.start();
            // For the key-set case the row count is the number of keys formulaKeys returns,
            // compared with the plain query over every FormulaID.
            rows = c.search.sql.isEmpty() ? int(formulaKeys(ctx).size()) : readAll(db, c.search.sql, c.search.values);
            search.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            plainRows = readAll(db, c.plain.sql, c.plain.values);
            plain.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(search.begin(), search.end());
        std::sort(plain.begin(), plain.end());
        // Medians at index size/2 of the sorted times, as in measure.
        const double s = search[search.size() / 2];
        const double p = plain[plain.size() / 2];
        // A case is met only when the search median is at most 1.5 times the plain median and both
        // return the same number of rows. For example, 3.0 ms against 2.1 ms gives 1.43 and is
        // met, while 3.3 ms against 2.1 ms gives 1.57 and is missed.
        const bool met = s <= 1.5 * p && rows == plainRows;
        allMet = allMet && met;
        std::printf("%-28s %7d %10.3f %10.3f %7.2f  %s\n", c.name, rows, s, p, s / p, met ? "met" : "MISSED");
        // A differing count is printed, so a search that finds more or fewer rows than its plain
        // query shows as missed with both counts.
        if (rows != plainRows)
            std::printf("    (the plain query has %d rows)\n", plainRows);
    }
    return allMet;
}
}  // namespace

int main(int argc, char** argv)
{
    // Unless a platform is already chosen, Qt's offscreen platform is used, so the benchmark needs
    // no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Repetitions default to 25. atoi yields 0 for a non-number, which max raises to 1, so measure
    // always has at least one time to read.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;

    test::AppFixture fixture;
    AppContext& ctx = fixture.ctx;
    ctx.createOptions();
    QElapsedTimer seeding;
    seeding.start();
    try {
        // Seeding fills the database; an exception stops the run with status 1 before any timing
        // starts.
        seedBusyPharmacy(ctx.openDB());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seeding failed: %s\n", e.what());
        return 1;
    }
    std::printf("seeded %d logs, %d formulas, %d chemicals, %d patients in %.1f s; %d runs each\n", kLogs, kFormulas,
                kChemicals, kPatients, double(seeding.elapsed()) / 1000.0, repetitions);

    pugi::xml_document results;
    // The results document handed to addLog, from which clsLog::lotOf takes the lot.
    loadXmlText(results, QStringLiteral("<Results Value=\"03040001A\"><PreparationNumber Value=\"261\"/>"
                                        "<HardwareVersion Value=\"V2\"/></Results>"));

    // Keys spread over the tables.
    auto key = [](int i, int size) { return (i * 7919) % size + 1; };
    // The patient that addRX is timed on, with PatientID 1.
    auto patient = std::make_shared<clsPatient>(ctx);
    patient->PatientID = 1;
    // One source formula per repetition index is opened before timing, so the copyFormula row
    // measures only the copy; sources[i] exists for every i that measure passes.
    std::vector<std::shared_ptr<clsFormula>> sources;  // the formulas to copy, opened beforehand
    for (int i = 0; i < repetitions; ++i)
        sources.push_back(clsFormula(ctx).openFormula(key(i, kFormulas)).value());

    const struct {
        const char* name;
        std::function<void(int)> op;
    } rows[] = {
        {"formula by key", [&](int i) { (void)clsFormula(ctx).openFormula(key(i, kFormulas)); }},
        {"formula by name",
         [&](int i) {
             // key spreads indices over 1 .. size: with size 10,000, i = 0 gives 1, i = 1 gives
             // 7,920, and i = 2 gives 15,838 % 10,000 + 1 = 5,839.
             QString s = numbered("Formula ", key(i, kFormulas), 5);
             (void)clsFormula(ctx).openFormula(0, s);
         }},
        {"formula by NDC (#)",
         [&](int i) {
             // The '#' before the number makes this an NDC search.
             QString s = numbered("#F", key(i, kFormulas), 5);
             (void)clsFormula(ctx).openFormula(0, s);
         }},
        {"chemical by key", [&](int i) { (void)clsChemical(ctx).openChemical(key(i, kChemicals)); }},
        {"chemical by name",
         [&](int i) {
             QString s = numbered("Chemical ", key(i, kChemicals), 5);
             (void)clsChemical(ctx).openChemical(0, s);
         }},
        {"chemical by NDC (#)",
         [&](int i) {
             QString s = numbered("#C", key(i, kChemicals), 5);
             (void)clsChemical(ctx).openChemical(0, s);
         }},
        {"chemical by lot ($)",
         [&](int i) {
             // '$' marks the chemical lot here, while the log and addRX searches use '?'.
             QString s = numbered("$L", key(i, kChemicals), 5);
             (void)clsChemical(ctx).openChemical(0, s);
         }},
        {"log by key", [&](int i) { (void)clsLog(ctx).openLog(key(i, kLogs)); }},
        {"log by name",
         [&](int i) {
             const int j = key(i, kLogs);
             // Log names combine the formula number j % kFormulas + 1 with the run number j.
             QString s = numbered("Formula ", j % kFormulas + 1, 5) + numbered(" run ", j, 6);
             (void)clsLog(ctx).openLog(0, s);
         }},
        {"log by NDC (#)",
         [&](int i) {
             QString s = numbered("#N", key(i, kLogs), 6);
             (void)clsLog(ctx).openLog(0, s);
         }},
        {"log by lot (?)",
         [&](int i) {
             QString s = numbered("?LOT", key(i, kLogs), 6);
             (void)clsLog(ctx).openLog(0, s);
         }},
        {"patient by key", [&](int i) { (void)clsPatient(ctx).openPatient(key(i, kPatients)); }},
        {"patient by last name",
         [&](int i) {
             QString s = numbered("Last", key(i, kPatients), 4);
             (void)clsPatient(ctx).openPatient(0, s);
         }},
        {"patient by last,first",
         [&](int i) {
             const int p = key(i, kPatients);
             // The "Last,First" form searches surname and given name together.
             QString s = numbered("Last", p, 4) + numbered(",First", p, 4);
             (void)clsPatient(ctx).openPatient(0, s);
         }},
        {"patient by phone (#)",
         [&](int i) {
             QString s = numbered("#555-", key(i, kPatients), 4);
             (void)clsPatient(ctx).openPatient(0, s);
         }},
        {"addRX by lot (?)",
         [&](int i) {
             QString s = numbered("?LOT", key(i, kLogs), 6);
             (void)patient->addRX(s);
         }},
        {"addLog",
         [&](int i) {
             // The formula as made, as the log-initials dialog hands it over.
             auto made = clsFormula(ctx).openFormula(key(i, kFormulas)).value();
             // The quantity made is set on the opened formula before it is handed to addLog.
             made->setMakeQuantity(45);
             clsLog(ctx).addLog({made, &results, clsLog::lotOf(&results), QStringLiteral("AB"), QStringLiteral("CD")});
         }},
        {"copyFormula", [&](int i) { clsFormula(ctx).copyFormula(*sources[std::size_t(i)]); }},
    };

    std::printf("%-24s %10s %10s  %s\n", "operation", "median ms", "slowest ms", "target 20 ms");
    bool allMet = true;
    for (const auto& row : rows) {
        // Counting the prompter's shown messages before and after each row reveals any message
        // box, such as a pick list when a search finds more than one row; the last one's text is
        // printed.
        const std::size_t promptsBefore = fixture.prompter.shown.size();
        const Result r = measure(repetitions, row.op);
        // Only the median decides "met", and it must be strictly below 20 ms.
        const bool met = r.median < kTargetMs;
        allMet = allMet && met;
        std::printf("%-24s %10.2f %10.2f  %s\n", row.name, r.median, r.slowest, met ? "met" : "MISSED");
        if (fixture.prompter.shown.size() != promptsBefore)
            std::printf("    (a message box was shown: %s)\n", qPrintable(fixture.prompter.shown.back().text));
    }
    try {
        // The accented rows are added only after the single-operation rows, so those timings run
        // on the busy pharmacy as seeded.
        addAccentedNames(ctx.openDB());
        // compareSearches is placed before && so it still runs when an earlier row missed.
        allMet = compareSearches(ctx, repetitions) && allMet;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "search statements failed: %s\n", e.what());
        return 1;
    }
    // Errors reported to the fixture are listed by tag.
    if (!fixture.err.reports().empty())
        std::printf("errors reported: %s\n", qPrintable(fixture.err.tags().join(QStringLiteral(", "))));
    // Exit status is 0 only when every target was met and nothing was reported.
    return allMet && fixture.err.reports().empty() ? 0 : 1;
}
