// Benchmark of the date-range reports: the log report of one formula over a
// year that holds 40,000 of its logs (among 10,000 logs of another formula
// and 5,000 of the year before), run as the Logs view runs it (the period
// answered, the rows and totals read, the pages laid out) and written as a
// PDF.  It is timed against the same queries run directly on SQLite (every
// column read) plus Qt's PDF writer drawing the same text items (a
// QPdfWriter and drawText for every text item, nothing else).  It prints
// both medians side by side with the ratio and the target (within 2 x) and
// exits with 1 when the median misses it.
//
// Not a test: run it by hand, on a quiet machine.
//     build/bin/bench_date_reports [repetitions] [folder]
// With a folder, the last PDF is left there.
#include "app_fakes.h"
#include "bench_pdf.h"
#include "busy_pharmacy.h"
#include "fake_date_range.h"
#include "print_frame.h"
#include "report_engine.h"
#include "report_painter.h"
#include "report_samples.h"
#include "rpt_log_report.h"
#include "save_file.h"

#include <QApplication>
#include <QDir>
#include <QSqlRecord>

#include <cstdio>

using namespace vlm;
using namespace vlm::reports;
using namespace vlm::test;

namespace {

constexpr int kYearLogs = 40000;
constexpr double kTarget = 2.0;
const ReportPeriod kYear{{2024, 1, 1}, {2024, 12, 31}};

// 40,000 logs of formula 1 spread over 2024, 10,000 of formula 2 in the same
// year and 5,000 of formula 1 in 2023.
void seed(const QSqlDatabase& db)
{
    app::Transaction transaction(db);
    Inserter log(db,
                 QStringLiteral("INSERT INTO Log (FormulaID, log_Name, log_Strength, log_Desc, log_NDC, log_Lot, "
                                "log_Date, log_JarSize, log_Quantity, log_Cost, log_FormType, log_Initials, "
                                "log_Verified) VALUES (?, 'Zinc oxide cream', '20%', 'Barrier cream', 'N-00042', ?, "
                                "?, ?, ?, ?, 3, 'AB', 'CD')"));
    const auto spread = [&](qint64 formula, int count, const QDateTime& from, qint64 span) {
        for (int i = 0; i < count; ++i)
            log({formula, numbered("LOT", i, 6), app::dateToDb(from.addSecs(span * i / count)), 1 + i % 9, 15 + i % 200,
                 qint64(10000 + i % 900000)});
    };
    const QDateTime year(QDate(2024, 1, 1), QTime(0, 0));
    spread(1, kYearLogs, year, 366LL * 24 * 3600);
    spread(2, 10000, year, 366LL * 24 * 3600);
    spread(1, 5000, QDateTime(QDate(2023, 1, 1), QTime(0, 0)), 365LL * 24 * 3600);
    transaction.commit();
}

// The queries of the log report as they stand, with every column read.
void directQueries(const QSqlDatabase& db)
{
    const QString where =
        QStringLiteral(" FROM Log WHERE Log.FormulaID = ? AND Log.log_Date >= ? AND Log.log_Date < ?");
    const QString sqls[] = {
        QStringLiteral("SELECT Log.log_Date, Log.log_Lot, Log.log_JarSize, Log.log_Quantity, Log.log_Cost, "
                       "Log.log_Initials, Log.log_Verified, Log.log_Name, Log.log_FormType, Log.log_Desc, "
                       "Log.log_Strength, Log.log_NDC")
            + where + QStringLiteral(" ORDER BY Log.log_Date, Log.LogID"),
        QStringLiteral("SELECT Count(*), Sum(Log.log_Quantity), Sum(Log.log_Cost)") + where,
    };
    for (const QString& sql : sqls) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.addBindValue(1);
        q.addBindValue(QStringLiteral("2024-01-01 00:00:00"));
        q.addBindValue(QStringLiteral("2025-01-01 00:00:00"));
        q.exec();
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                (void)q.value(c);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    TempHome home;
    ErrorReporter err;
    ScriptedPrompter prompter;
    FakeShellDialogs dialogs;
    app::AppContext ctx(err, prompter, dialogs);
    ctx.createOptions();
    seed(ctx.openDB());
    const QSqlDatabase db = ctx.openDB();

    bool ran = true;
    FakeDateRanges periods;
    RenderedReport pages;
    QByteArray pdf;
    QByteArray direct;
    // Ours, as the Logs view runs it: the question (period, rows and totals),
    // the layout, the PDF.
    const double oursQuery = medianMs(repetitions, [&] {
        periods.answers = {DateRangeAnswer::ok(kYear.beginDate, kYear.endDate)};
        std::vector<app::LogRow> rows;
        app::LogTotals totals;
        ran = askPeriodRows(ctx, periods.factory(), [&](const ReportPeriod& asked) {
            rows = app::logReportRows(db, 1, asked);
            totals = app::logTotals(db, 1, asked);
            return rows.size();
        });
        rptLogReport report(reportTestContext());
        report.setRows(kYear, std::move(rows), totals);
    });
    // The layout: the rows read again and laid out, less their reading.
    const double oursLayout =
        medianMs(repetitions,
                 [&] {
                     rptLogReport report(reportTestContext());
                     report.setRows(kYear, app::logReportRows(db, 1, kYear), app::logTotals(db, 1, kYear));
                     pages = ReportEngine::run(report);
                 })
        - oursQuery;
    const double oursPdf = medianMs(repetitions, [&] {
        pdf.clear();
        QBuffer out(&pdf);
        out.open(QIODevice::WriteOnly);
        writePdf(pages, out, nullptr);
    });
    const double directQuery = medianMs(repetitions, [&] { directQueries(db); });
    const double directDraw = medianMs(repetitions, [&] { direct = directPdf(pages); });

    std::size_t items = 0;
    for (const RenderedPage& p : pages.pages)
        items += p.texts().size();
    const double ours = oursQuery + std::max(0.0, oursLayout) + oursPdf;
    const double theirs = directQuery + directDraw;
    const double ratio = ours / theirs;
    std::printf("log report, %d logs of one formula in a year: %zu pages, %zu text items; median of %d runs (ms)\n",
                kYearLogs, pages.pages.size(), items, repetitions);
    std::printf("%-10s %10s %10s\n", "", "ours", "direct");
    std::printf("%-10s %10.1f %10.1f\n", "query", oursQuery, directQuery);
    std::printf("%-10s %10.1f %10s\n", "layout", std::max(0.0, oursLayout), "-");
    std::printf("%-10s %10.1f %10.1f\n", "PDF", oursPdf, directDraw);
    std::printf("%-10s %10.1f %10.1f   %.2fx, target %.0f x: %s\n", "total", ours, theirs, ratio, kTarget,
                ratio <= kTarget ? "ok" : "MISSED");
    std::printf("PDF size: ours %lld bytes, direct %lld bytes\n", static_cast<long long>(pdf.size()),
                static_cast<long long>(direct.size()));
    if (!err.reports().empty() || !ran)
        std::printf("the report did not run: %s\n", qPrintable(err.tags().join(QLatin1Char(','))));
    if (!folder.isEmpty())
        saveFileAtomically(QDir(folder).filePath(QStringLiteral("logreport.pdf")), pdf);
    return ratio <= kTarget ? 0 : 1;
}
