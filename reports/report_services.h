#pragma once

// What the print procedures of the program's windows share for the whole
// run: where reports go, the label dialog of the label sheets and the maker
// of the date-range dialogs.  The main window holds one
// and hands it to the views; a view's tests hold one of fakes.

#include "date_range_dialog.h"
#include "label_dialog.h"
#include "report_presenter.h"

#include <memory>

namespace vlm::reports {

class ReportServices {
public:
    // None of them may be null.
    ReportServices(std::unique_ptr<ReportPresenter> presenter, std::unique_ptr<LabelDialog> labelDialog,
                   NewDateRangeDialog newDateRangeDialog)
        : m_presenter(std::move(presenter)),
          m_labelDialog(std::move(labelDialog)),
          m_newDateRangeDialog(std::move(newDateRangeDialog))
    {
    }
    ReportServices(const ReportServices&) = delete;
    ReportServices& operator=(const ReportServices&) = delete;

    ReportPresenter& presenter() { return *m_presenter; }
    LabelDialog& labelDialog() { return *m_labelDialog; }
    const NewDateRangeDialog& newDateRangeDialog() const { return m_newDateRangeDialog; }

private:
    std::unique_ptr<ReportPresenter> m_presenter;
    std::unique_ptr<LabelDialog> m_labelDialog;
    NewDateRangeDialog m_newDateRangeDialog;
};

}  // namespace vlm::reports
