#pragma once

// The date-range dialog as the date-range reports use it: a new one for
// every report run, shown modally, read, then released.  The program's is
// frmReportDate (frm_report_date.h); tests answer a fake.

#include "report_lists.h"

#include <QDate>

#include <functional>
#include <memory>
#include <optional>

namespace vlm::reports {

// The period of a report, as the record store's list queries take it.
using app::ReportPeriod;

// The period the dialog offers: today moved back by one calendar month (the
// last day of the shorter month where it lacks today's day: 31 March gives
// 28 or 29 February) to today.
ReportPeriod defaultPeriod(const QDate& today);

class DateRangeDialog {
public:
    virtual ~DateRangeDialog() = default;
    // Shows the dialog modally; returns once OK or Cancel has hidden it (the
    // window's close box counts as Cancel).
    virtual void showModal() = 0;
    virtual bool cancelled() const = 0;
    // The dates as they stand in the dialog when they are read.
    virtual QDate beginDate() const = 0;
    virtual QDate endDate() const = 0;
};

using NewDateRangeDialog = std::function<std::unique_ptr<DateRangeDialog>()>;

// Asks the period with a new dialog: nothing when the user cancelled.
std::optional<ReportPeriod> askPeriod(const NewDateRangeDialog& newDialog);

}  // namespace vlm::reports
