// Benchmark of the record classes on a database of a busy pharmacy: 100,000
// logs (4 snapshot rows each), 10,000 formulas (4 lines each), 5,000
// chemicals and 5,000 patients (4 prescriptions each), in a temporary
// folder.  For opening by key, each kind of search (every search finds one
// row, so no pick list is shown), addLog and copyFormula it prints the median
// and the slowest time against the target of 20 ms.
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
#include "xml_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

constexpr double kTargetMs = 20.0;

struct Result {
    double median = 0;
    double slowest = 0;
};

// Times `op(i)` for i = 0 .. repetitions - 1, in milliseconds.
Result measure(int repetitions, const std::function<void(int)>& op)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < repetitions; ++i) {
        timer.start();
        op(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;

    test::AppFixture fixture;
    AppContext& ctx = fixture.ctx;
    ctx.createOptions();
    QElapsedTimer seeding;
    seeding.start();
    try {
        seedBusyPharmacy(ctx.openDB());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "seeding failed: %s\n", e.what());
        return 1;
    }
    std::printf("seeded %d logs, %d formulas, %d chemicals, %d patients in %.1f s; %d runs each\n", kLogs, kFormulas,
                kChemicals, kPatients, double(seeding.elapsed()) / 1000.0, repetitions);

    pugi::xml_document results;
    loadXmlText(results, QStringLiteral("<Results Value=\"03040001A\"><PreparationNumber Value=\"261\"/>"
                                        "<HardwareVersion Value=\"V2\"/></Results>"));

    // Keys spread over the tables.
    auto key = [](int i, int size) { return (i * 7919) % size + 1; };
    auto patient = std::make_shared<clsPatient>(ctx);
    patient->PatientID = 1;
    std::vector<std::shared_ptr<clsFormula>> sources;  // the formulas to copy, opened beforehand
    for (int i = 0; i < repetitions; ++i)
        sources.push_back(clsFormula(ctx).openFormula(key(i, kFormulas)));

    const struct {
        const char* name;
        std::function<void(int)> op;
    } rows[] = {
        {"formula by key", [&](int i) { clsFormula(ctx).openFormula(key(i, kFormulas)); }},
        {"formula by name",
         [&](int i) {
             QString s = numbered("Formula ", key(i, kFormulas), 5);
             clsFormula(ctx).openFormula(0, s);
         }},
        {"formula by NDC (#)",
         [&](int i) {
             QString s = numbered("#F", key(i, kFormulas), 5);
             clsFormula(ctx).openFormula(0, s);
         }},
        {"chemical by key", [&](int i) { clsChemical(ctx).openChemical(key(i, kChemicals)); }},
        {"chemical by name",
         [&](int i) {
             QString s = numbered("Chemical ", key(i, kChemicals), 5);
             clsChemical(ctx).openChemical(0, s);
         }},
        {"chemical by NDC (#)",
         [&](int i) {
             QString s = numbered("#C", key(i, kChemicals), 5);
             clsChemical(ctx).openChemical(0, s);
         }},
        {"chemical by lot ($)",
         [&](int i) {
             QString s = numbered("$L", key(i, kChemicals), 5);
             clsChemical(ctx).openChemical(0, s);
         }},
        {"log by key", [&](int i) { clsLog(ctx).openLog(key(i, kLogs)); }},
        {"log by name",
         [&](int i) {
             const int j = key(i, kLogs);
             QString s = numbered("Formula ", j % kFormulas + 1, 5) + numbered(" run ", j, 6);
             clsLog(ctx).openLog(0, s);
         }},
        {"log by NDC (#)",
         [&](int i) {
             QString s = numbered("#N", key(i, kLogs), 6);
             clsLog(ctx).openLog(0, s);
         }},
        {"log by lot (?)",
         [&](int i) {
             QString s = numbered("?LOT", key(i, kLogs), 6);
             clsLog(ctx).openLog(0, s);
         }},
        {"patient by key", [&](int i) { clsPatient(ctx).openPatient(key(i, kPatients)); }},
        {"patient by last name",
         [&](int i) {
             QString s = numbered("Last", key(i, kPatients), 4);
             clsPatient(ctx).openPatient(0, s);
         }},
        {"patient by last,first",
         [&](int i) {
             const int p = key(i, kPatients);
             QString s = numbered("Last", p, 4) + numbered(",First", p, 4);
             clsPatient(ctx).openPatient(0, s);
         }},
        {"patient by phone (#)",
         [&](int i) {
             QString s = numbered("#555-", key(i, kPatients), 4);
             clsPatient(ctx).openPatient(0, s);
         }},
        {"addRX by lot (?)",
         [&](int i) {
             QString s = numbered("?LOT", key(i, kLogs), 6);
             patient->addRX(s);
         }},
        {"addLog",
         [&](int i) {
             // The formula as made, as the log-initials dialog hands it over.
             auto made = clsFormula(ctx).openFormula(key(i, kFormulas));
             made->setMakeQuantity(45);
             clsLog(ctx).addLog({made, &results, clsLog::lotOf(&results), QStringLiteral("AB"), QStringLiteral("CD")});
         }},
        {"copyFormula", [&](int i) { clsFormula(ctx).copyFormula(*sources[std::size_t(i)]); }},
    };

    std::printf("%-24s %10s %10s  %s\n", "operation", "median ms", "slowest ms", "target 20 ms");
    bool allMet = true;
    for (const auto& row : rows) {
        const std::size_t promptsBefore = fixture.prompter.shown.size();
        const Result r = measure(repetitions, row.op);
        const bool met = r.median < kTargetMs;
        allMet = allMet && met;
        std::printf("%-24s %10.2f %10.2f  %s\n", row.name, r.median, r.slowest, met ? "met" : "MISSED");
        if (fixture.prompter.shown.size() != promptsBefore)
            std::printf("    (a message box was shown: %s)\n", qPrintable(fixture.prompter.shown.back().text));
    }
    if (!fixture.err.reports().empty())
        std::printf("errors reported: %s\n", qPrintable(fixture.err.tags().join(QStringLiteral(", "))));
    return allMet && fixture.err.reports().empty() ? 0 : 1;
}
