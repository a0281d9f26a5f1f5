#include "date_range_dialog.h"

#include <stdexcept>

namespace vlm::reports {

ReportPeriod defaultPeriod(const QDate& today)
{
    // QDate::addMonths keeps the day where the month has it, else takes the
    // month's last day.
    return {today.addMonths(-1), today};
}

std::optional<ReportPeriod> askPeriod(const NewDateRangeDialog& newDialog)
{
    std::unique_ptr<DateRangeDialog> dialog = newDialog ? newDialog() : nullptr;
    if (!dialog)
        throw std::logic_error("there is no date-range dialog");
    dialog->showModal();
    if (dialog->cancelled())
        return std::nullopt;
    ReportPeriod period;
    period.beginDate = dialog->beginDate();
    period.endDate = dialog->endDate();
    return period;
}

}  // namespace vlm::reports
