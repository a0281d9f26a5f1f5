// Benchmark of the pick list of a broad search over the database of a busy
// pharmacy (100,000 logs): "F" in the Logs view matches nearly every log.
// Measured: the time from the search to the pick list on the screen and the
// program's peak resident memory meanwhile, next to the same statement run
// directly on SQLite in the same process (its first row, and all its rows
// read).  Target: the list shown within 1 s and the peak below 200 MB.
//
// Not a test: run it by hand, on a quiet machine.
//     build/bin/bench_pick_list [repetitions]
#include "app_fakes.h"
#include "busy_pharmacy.h"
#include "cls_options.h"
#include "frm_log.h"
#include "frm_search_rs.h"
#include "view_test_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vlm;
using namespace vlm::app;
using namespace vlm::test;

namespace {

double medianMs(const std::function<void()>& run, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The process's resident memory in MB: now, or its peak since the last reset.
double residentMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The real pick list, which notes when it stands on the screen and takes its
// first row there.
class TimedPickList : public frmSearchRS {
public:
    TimedPickList(AppContext& ctx, const QElapsedTimer& since, double& shownMs, int& rows)
        : frmSearchRS(ctx), m_since(since), m_shownMs(shownMs), m_rows(rows)
    {
    }
    void showModal() override
    {
        show();
        QApplication::processEvents();
        m_shownMs = double(m_since.nsecsElapsed()) / 1e6;
        auto* list = findChild<QTableView*>(QStringLiteral("TDBList1"));
        m_rows = list->model()->rowCount();
        list->selectRow(0);
        cmdOK_Click();
    }

private:
    const QElapsedTimer& m_since;
    double& m_shownMs;
    int& m_rows;
};

const QString kLogSearch = QStringLiteral(
    "SELECT LogID, log_Lot, log_Date, log_Name, log_Quantity, log_JarSize, log_NDC, log_Cost, log_AWP, log_Initials, "
    "log_Verified, log_Results, log_Mix, log_Version, log_Notes, log_Desc, log_Strength, log_Units, log_FormType, "
    "FormulaID FROM Log WHERE log_Name LIKE 'F%' ORDER BY log_Date DESC, LogID DESC");

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;

    TempHome home;
    ErrorReporter err;
    ScriptedPrompter prompter;
    FakeShellDialogs dialogs;
    AppContext ctx(err, prompter, dialogs);
    ctx.createOptions();
    seedBusyPharmacy(ctx.openDB());
    const QSqlDatabase db = ctx.openDB();

    int matches = 0;
    const double firstRow = medianMs(
        [&] {
            QSqlQuery q(db);
            q.exec(kLogSearch);
            q.next();
        },
        runs);
    const double allRows = medianMs(
        [&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(kLogSearch);
            matches = 0;
            const int columns = q.record().count();
            while (q.next()) {
                for (int c = 0; c < columns; ++c)
                    (void)q.value(c);
                ++matches;
            }
        },
        runs);

    ViewTestHost host;
    frmLog view(ctx, host);
    view.Form_Load();
    QElapsedTimer since;
    double shownMs = 0;
    int shownRows = 0;
    dialogs.newSearch = [&](AppContext& c) { return std::make_unique<TimedPickList>(c, since, shownMs, shownRows); };
    std::vector<double> shown;
    double peak = 0;
    const double before = residentMb("VmRSS:");
    for (int i = 0; i < runs; ++i) {
        resetPeak();
        since.start();
        view.searchLog(QStringLiteral("F"));
        shown.push_back(shownMs);
        peak = std::max(peak, residentMb("VmHWM:"));
    }
    std::sort(shown.begin(), shown.end());
    const double median = shown[shown.size() / 2];

    std::printf("one-letter search \"F\" in Logs: %d matching logs, %d rows in the list when shown\n", matches,
                shownRows);
    std::printf("%-36s %10s\n", "", "ms");
    std::printf("%-36s %10.1f\n", "statement, first row", firstRow);
    std::printf("%-36s %10.1f\n", "statement, every row read", allRows);
    std::printf("%-36s %10.1f  (%.2f x every row read, %.2f x first row)  %s\n", "search to pick list shown", median,
                median / allRows, median / firstRow, median < 1000.0 ? "met" : "missed");
    std::printf("resident memory: %.0f MB before, peak %.0f MB during the searches  %s\n", before, peak,
                peak < 200.0 ? "met" : "missed");
    if (!err.reports().empty())
        std::printf("errors reported: %s\n", qPrintable(err.tags().join(QLatin1Char(','))));
    return 0;
}
