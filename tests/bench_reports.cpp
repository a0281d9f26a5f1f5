// Benchmark of the reports: a compounding worksheet of 40 ingredients and a
// log sheet of 40 snapshot lines, each laid out and written as a PDF and,
// laid out again, exported as an Excel 97 workbook.  Each is timed against
// Qt's PDF writer drawing the same text items directly (a QPdfWriter and
// drawText for every text item, nothing else), the least any PDF of these
// pages costs.  It prints the medians side by side with the ratio and the
// target (within 2 x the direct drawing) and exits with 1 when a median
// misses it.
//
// Not a test: run it by hand, on a quiet machine.
//     build/bin/bench_reports [repetitions] [folder]
// With a folder, the last PDF and workbook of each report are left there.
#include "bench_pdf.h"
#include "report_painter.h"
#include "report_samples.h"
#include "rpt_log_formula.h"
#include "save_file.h"
#include "xls_export.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vlm;
using namespace vlm::reports;
using vlm::test::directPdf;
using vlm::test::medianMs;

namespace {

constexpr int kLines = 40;
constexpr double kTarget = 2.0;

RenderedReport logSheet()
{
    rptLogFormula report(test::reportTestContext());
    report.setLog(test::sampleLogSheet(kLines));
    report.setFormula(QStringLiteral("Levigate the zinc oxide, then add the base."));
    return ReportEngine::run(report);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const struct {
        const char* name;
        std::function<RenderedReport()> layout;
    } reports[] = {
        {"worksheet", [] { return test::renderedWorksheet(kLines); }},
        {"log sheet", logSheet},
    };

    std::printf("%d ingredient lines, median of %d runs (ms); target: within %.0f x the direct drawing\n", kLines,
                repetitions, kTarget);
    std::printf("%-10s %-12s %10s %10s %8s  %s\n", "report", "output", "ours", "direct", "ratio", "");
    bool allMet = true;
    for (const auto& r : reports) {
        const RenderedReport pages = r.layout();
        const double direct = medianMs(repetitions, [&] { (void)directPdf(pages); });
        QByteArray pdf;
        QByteArray xls;
        const double ours[] = {
            medianMs(repetitions,
                     [&] {
                         pdf.clear();
                         QBuffer out(&pdf);
                         out.open(QIODevice::WriteOnly);
                         writePdf(r.layout(), out, nullptr);
                     }),
            medianMs(repetitions,
                     [&] {
                         xls.clear();
                         QBuffer out(&xls);
                         out.open(QIODevice::WriteOnly);
                         writeXls(r.layout(), out, nullptr);
                     }),
        };
        const char* outputs[] = {"PDF", "xls"};
        for (int i = 0; i < 2; ++i) {
            const double ratio = ours[i] / direct;
            const bool met = ratio <= kTarget;
            allMet = allMet && met;
            std::printf("%-10s %-12s %10.2f %10.2f %7.2fx  %s\n", r.name, outputs[i], ours[i], direct, ratio,
                        met ? "ok" : "MISSED");
        }
        if (!folder.isEmpty()) {
            const QString base = QDir(folder).filePath(QString::fromLatin1(r.name).remove(QLatin1Char(' ')));
            saveFileAtomically(base + QStringLiteral(".pdf"), pdf);
            saveFileAtomically(base + QStringLiteral(".xls"), xls);
        }
    }
    return allMet ? 0 : 1;
}
