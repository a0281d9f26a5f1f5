// Benchmark of the record views over the database of a busy pharmacy (5,000
// chemicals, 100,000 logs and the rest): opening the Chemicals view, each
// navigation step and a search, each next to the same queries run directly
// on SQLite in the same process.  Target: within 1.5 x of the direct query,
// and each under 20 ms.
//
// Not a test: run it by hand, on a quiet machine.
//     build/bin/bench_views [repetitions]
#include "app_fakes.h"
#include "busy_pharmacy.h"
#include "cls_options.h"
#include "frm_chemical.h"
#include "view_test_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

// Runs run(i) for i = 0 .. runs - 1 and returns the median in milliseconds, the upper middle value
// for an even count. Every caller passes at least 3, so the vector is never empty.
double medianMs(const std::function<void(int)>& run, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Columns of one chemical record; each step appends its own condition.
const QString kRecord = QStringLiteral(
    "SELECT ChemicalID, chm_Name, chm_Units, chm_Lot, chm_NDC, chm_Cost, chm_AWP, chm_Notes, chm_Form, chm_GUID, "
    "chm_Supplier FROM Chemical WHERE ");

// The direct form: the query and the reading of every column.
void direct(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    // Prepares the statement, binds the values positionally in order, executes it and reads every
    // column of every row.
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    q.exec();
    while (q.next()) {
        for (int c = 0; c < q.record().count(); ++c)
            (void)q.value(c);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // Runs default to 200 and are never fewer than 3.
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 200;

    TempHome home;
    ErrorReporter err;
    ScriptedPrompter prompter;
    FakeShellDialogs dialogs;
    AppContext ctx(err, prompter, dialogs);
    ctx.createOptions();
    seedBusyPharmacy(ctx.openDB());
    // The connection the direct queries run on.
    const QSqlDatabase db = ctx.openDB();

    ViewTestHost host;
    std::unique_ptr<frmChemical> view;

    struct Line {
        const char* what;
        double view;
        double direct;
    };
    std::vector<Line> lines;
    // A load builds the whole view, so it runs a tenth as often: 20 times with the default 200
    // runs, and never fewer than 3.
    const int loads = std::max(3, runs / 10);
    lines.push_back({"open the view (load step)",
                     medianMs(
                         [&](int) {
                             // Each load replaces the view; the one left after the last load is
                             // the one navigated below.
                             view = std::make_unique<frmChemical>(ctx, host);
                             view->Form_Load();
                         },
                         loads),
                     medianMs(
                         [&](int) {
                             // The direct counterpart of a load: every ChemicalID, then the first
                             // record.
                             direct(db, QStringLiteral("SELECT ChemicalID FROM Chemical"), {});
                             direct(db, kRecord + QStringLiteral("ChemicalID = ?"), {1});
                         },
                         loads)});
    // The direct query mirrors a walk forward from record 1: step i reads ChemicalID i + 2, so i =
    // 0 reads 2.
    lines.push_back({"next record", medianMs([&](int) { view->moveNext(); }, runs),
                     medianMs([&](int i) { direct(db, kRecord + QStringLiteral("ChemicalID = ?"), {i + 2}); }, runs)});
    // After runs forward steps, the walk back starts at runs: with 200 runs, step 0 reads 200 and
    // step 199 reads 1.
    lines.push_back(
        {"previous record", medianMs([&](int) { view->movePrevious(); }, runs),
         medianMs([&](int i) { direct(db, kRecord + QStringLiteral("ChemicalID = ?"), {runs - i}); }, runs)});
    // Every repetition reads the last chemical, kChemicals, just as each moveLast returns to the
    // same record.
    lines.push_back(
        {"last record", medianMs([&](int) { view->moveLast(); }, runs),
         medianMs([&](int) { direct(db, kRecord + QStringLiteral("ChemicalID = ?"), {kChemicals}); }, runs)});
    lines.push_back({"first record", medianMs([&](int) { view->moveFirst(); }, runs),
                     medianMs([&](int) { direct(db, kRecord + QStringLiteral("ChemicalID = ?"), {1}); }, runs)});
    // Names cycle through i % kChemicals + 1, so each search names one seeded chemical; the direct
    // query uses the same name as a LIKE prefix.
    lines.push_back({"search by name (one match)",
                     medianMs([&](int i) { view->searchChemical(numbered("Chemical ", i % kChemicals + 1, 5)); }, runs),
                     medianMs(
                         [&](int i) {
                             direct(db, kRecord + QStringLiteral("chm_Name LIKE ? ORDER BY chm_Name"),
                                    {numbered("Chemical ", i % kChemicals + 1, 5) + QLatin1Char('%')});
                         },
                         runs)});

    // A line is met when the view's median is under 20 ms and at most 1.5 times the direct median.
    std::printf("%-30s %10s %10s %8s %10s\n", "", "view ms", "direct ms", "ratio", "target");
    for (const Line& l : lines)
        std::printf("%-30s %10.3f %10.3f %8.2f %10s\n", l.what, l.view, l.direct, l.view / l.direct,
                    l.view < 20.0 && l.view <= 1.5 * l.direct ? "met" : "missed");
    if (!err.reports().empty())
        std::printf("errors reported: %s\n", qPrintable(err.tags().join(QLatin1Char(','))));
    // Exit status is 0 whatever the lines show; only the printed table gives the result.
    return 0;
}
