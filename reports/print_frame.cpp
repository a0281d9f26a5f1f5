/*
 * Runs every print procedure the same way: check the command, ask, create the design, name its
 * printer, feed it, render once, then preview or export. Errors are caught in one place. Each is
 * logged with the command's tag; only database failures are also shown to the user.
 */
#include "print_frame.h"

#include "app_context.h"
#include "cls_options.h"
#include "db_values.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "program_folder.h"
#include "report_engine.h"
#include "report_presenter.h"

#include <stdexcept>

namespace vlm::reports {

namespace {

QString defPrinter(app::AppContext& ctx)
{
    // Without loaded settings, this raises ObjectNotSet, which the frame's catch reports like any
    // other failure.
    if (!ctx.gOptions)
        app::err::raise(app::err::ObjectNotSet, QStringLiteral("the settings are not loaded"));
    return ctx.gOptions->DefPrinter();
}

// Releases the design with its terminate step, also when the frame stops
// on an error.
struct Release {
    std::unique_ptr<ReportDesign>& design;
    // Runs on every way out of runPrintProcedure, including returns and exceptions. It skips
    // terminate when create never ran, threw, or returned null.
    ~Release()
    {
        if (design)
            design->terminate();
    }
};

}  // namespace

PrintOutcome runPrintProcedure(app::AppContext& ctx, ReportServices& services, const ReportCommand& command,
                               bool bExport, const CreateReport& create, const FeedReport& input, const AskReport& ask)
{
    ReportPresenter& presenter = services.presenter();
    const QString tag = command.tag();
    std::unique_ptr<ReportDesign> design;
    // Declared after design, so it is destroyed first, and terminate runs while the design still
    // exists.
    Release release{design};
    try {
        // Checked before the dialog, so a command without an export file never asks the user
        // anything.
        if (bExport && command.exportFile.isEmpty())
            throw std::logic_error(tag.toStdString() + " does not export");
        if (ask && !ask())
            return PrintOutcome::Cancelled;
        design = create();
        if (!design)
            throw std::logic_error("no report was created");
        // The printer is named before the input member runs, and the rendered pages and the
        // preview both use this name.
        design->printerName = defPrinter(ctx);
        input(*design);

        auto pages = std::make_shared<RenderedReport>(ReportEngine::run(*design));
        // An empty reason means the pages may go out. Any reason is shown as a warning and counts
        // as Cancelled, not Failed.
        if (const QString why =
                design->cannotPrint(*pages, bExport ? ReportDesign::Output::Export : ReportDesign::Output::Print);
            !why.isEmpty()) {
            ctx.message(why, MsgButtons::OK, MsgIcon::Warning, ctx.title);
            return PrintOutcome::Cancelled;
        }
        if (!bExport) {
            presenter.preview(std::move(pages), {design->caption, design->printerName, design->window});
            return PrintOutcome::Previewed;
        }
        const QString path = ProgramFolder::filePath(command.exportFile);
        QString error;
        if (!presenter.exportSpreadsheet(*pages, path, &error)) {
            // The failure is logged, and the user is told as well.
            ctx.gErr->report(tag, error, QStringLiteral("0"), path);
            ctx.tellFileNotWritten(path, error);
            return PrintOutcome::Failed;
        }
        return PrintOutcome::Exported;
    } catch (const std::exception& e) {
        ctx.gErr->report(tag, e);
        // Other errors, such as logic errors, are only logged.
        if (app::isDatabaseFailure(e))
            tellReportFailed(ctx, app::failureReason(ctx, e));
        return PrintOutcome::Failed;
    }
}

void tellReportFailed(app::AppContext& ctx, const QString& why)
{
    app::tellFailure(ctx, QStringLiteral("The report could not be made."), why);
}

bool askLabelPosition(LabelDialog& dialog, LabelPosition& position)
{
    position = dialog.askLabelPosition();
    // The answer is kept in position even when no start position was chosen.
    return position.chosen();
}

bool askPeriodRows(app::AppContext& ctx, const NewDateRangeDialog& newDialog,
                   const std::function<std::size_t(const ReportPeriod&)>& read)
{
    const std::optional<ReportPeriod> period = askPeriod(newDialog);
    if (!period)
        return false;
    // The period comes from the dialog, and read returns the row count. Zero rows tells "No
    // records" and ends the procedure like a cancel.
    if (read(*period) == 0) {
        ctx.message(ctx.T(QStringLiteral("No records")), MsgButtons::OK, MsgIcon::None, ctx.title);
        return false;
    }
    return true;
}

}  // namespace vlm::reports
