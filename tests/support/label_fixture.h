#pragma once

// What the label tests share: the label dialog as a test answers it (the
// answers in order, or the real dialog; a dialog that no answer was scripted
// for fails the test and is closed without a start position), a sample
// prescription and the pages of both label designs.

#include "fakes.h"
#include "label_dialog.h"
#include "report_engine.h"
#include "report_lists.h"
#include "report_samples.h"
#include "rpt_log_avery8160.h"
#include "rpt_rx8160.h"

#include <deque>

namespace vlm::test {

// The answer of a click on position button 1 to 30 with `count` in the box.
inline reports::LabelPosition labelsAt(int position, qint16 count)
{
    return {count, qint16((position - 1) / reports::kLabelColumns + 1),
            qint16((position - 1) % reports::kLabelColumns + 1)};
}
// The dialog closed by its close box.
inline reports::LabelPosition labelsClosed()
{
    return {1, 0, 0};
}

class ScriptedLabelDialog : public reports::LabelDialog {
public:
    reports::LabelPosition askLabelPosition() override
    {
        ++shown;
        if (real)
            return real->askLabelPosition();
        if (answers.empty()) {
            failTest("a label dialog that the test did not answer");
            return labelsClosed();
        }
        const reports::LabelPosition answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<reports::LabelPosition> answers;
    int shown = 0;
    // When set, the questions go to this dialog (the real one, driven by the
    // test through its controls).
    reports::LabelDialog* real = nullptr;
};

// A prescription of 30 with every field filled; its key is past what 16
// bits hold.
inline app::RXLabelRow sampleRXLabel()
{
    app::RXLabelRow d;
    d.log_Name = QStringLiteral("Zinc Oxide Cream");
    d.log_Strength = QStringLiteral("20%");
    d.log_Lot = QStringLiteral("V1-00042");
    d.rxs_QTY = 30;
    d.rxs_Consult = QStringLiteral("Apply twice daily");
    d.rxs_Date = QDateTime(QDate(2024, 3, 4), QTime(0, 0));
    d.rxs_Doctor = QStringLiteral("Dr. Who");
    d.pat_FName = QStringLiteral("Ann");
    d.pat_LName = QStringLiteral("Lee");
    d.RXsID = 70001;
    return d;
}

// The pages of a label design given `data`, the dialog having answered
// `answer`.
template <class Design, class Data>
reports::RenderedReport renderedLabels(const Data& data, reports::LabelPosition answer,
                                       reports::ReportContext context = reportTestContext())
{
    Design report(std::move(context));
    if constexpr (std::is_same_v<Design, reports::rptRX8160>)
        report.setRX(data, answer);
    else
        report.setLog(data, answer);
    return reports::ReportEngine::run(report);
}

inline reports::RenderedReport renderedLogLabels(reports::LabelPosition answer,
                                                 const reports::LogSheetData& log = sampleLogSheet(0))
{
    return renderedLabels<reports::rptLogAvery8160>(log, answer);
}
inline reports::RenderedReport renderedRXLabels(reports::LabelPosition answer,
                                                const app::RXLabelRow& rx = sampleRXLabel())
{
    return renderedLabels<reports::rptRX8160>(rx, answer);
}

}  // namespace vlm::test
