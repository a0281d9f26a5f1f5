#pragma once

// A presenter for tests: records what was previewed (with the pages) and
// exported, without windows.  Exports are written for real (xls_export.h)
// unless the test makes them fail.

#include "report_presenter.h"
#include "xls_export.h"

#include <QStringList>

#include <vector>

namespace vlm::test {

class RecordingPresenter : public reports::ReportPresenter {
public:
    struct Preview {
        std::shared_ptr<const reports::RenderedReport> report;
        reports::PreviewSettings settings;
    };

    void preview(std::shared_ptr<const reports::RenderedReport> report,
                 const reports::PreviewSettings& settings) override
    {
        previews.push_back({std::move(report), settings});
    }
    bool exportSpreadsheet(const reports::RenderedReport& report, const QString& path, QString* error) override
    {
        exported << path;
        return reports::exportXlsFile(report, path, error);
    }

    std::vector<Preview> previews;
    QStringList exported;
};

// Every text of a rendered report, page by page.
inline QStringList reportTexts(const reports::RenderedReport& report)
{
    QStringList out;
    for (const reports::RenderedPage& page : report.pages) {
        for (const reports::TextItem* t : page.texts())
            out << t->text;
    }
    return out;
}

}  // namespace vlm::test
