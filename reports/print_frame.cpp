#include "print_frame.h"

#include "app_context.h"
#include "cls_options.h"
#include "db_values.h"
#include "error_reporter.h"
#include "program_folder.h"
#include "report_engine.h"
#include "report_presenter.h"

#include <stdexcept>

namespace vlm::reports {

namespace {

QString defPrinter(app::AppContext& ctx)
{
    if (!ctx.gOptions)
        app::err::raise(app::err::ObjectNotSet, QStringLiteral("the settings are not loaded"));
    return ctx.gOptions->DefPrinter();
}

bool cancelled(const PrintFlags& flags, CancelFlag which)
{
    switch (which) {
    case CancelFlag::Label: return flags.g_LabelPrintCancelled;
    case CancelFlag::Report: return flags.g_ReportCancelled;
    case CancelFlag::None: break;
    }
    return false;
}

// Releases the design with its terminate step, also when the frame stops
// on an error.
struct Release {
    std::unique_ptr<ReportDesign>& design;
    ~Release()
    {
        if (design)
            design->terminate();
    }
};

} // namespace

PrintOutcome runPrintProcedure(app::AppContext& ctx, ReportPresenter& presenter, PrintFlags& flags,
                               const ReportCommand& command, bool bExport, const CreateReport& create,
                               const FeedReport& input)
{
    const QString tag = command.tag();
    std::unique_ptr<ReportDesign> design;
    Release release{design};
    try {
        if (bExport && command.exportFile.isEmpty())
            throw std::logic_error(tag.toStdString() + " does not export");
        design = create();
        if (!design)
            throw std::logic_error("no report was created");
        if (command.printer == PrinterChoice::DefPrinter)
            design->printerName = defPrinter(ctx);
        input(*design);
        if (command.printer == PrinterChoice::DefPrinterAfterInput)
            design->printerName = defPrinter(ctx);
        if (cancelled(flags, command.cancelFlag))
            return PrintOutcome::Cancelled;

        auto pages = std::make_shared<RenderedReport>(ReportEngine::run(*design));
        if (!bExport) {
            presenter.preview(std::move(pages), {design->caption, design->printerName, design->window});
            return PrintOutcome::Previewed;
        }
        const QString path = ProgramFolder::filePath(command.exportFile);
        QString error;
        if (!presenter.exportSpreadsheet(*pages, path, &error)) {
            ctx.gErr->report(tag, error, QStringLiteral("0"), path);
            ctx.message(ctx.T(QStringLiteral("The file could not be written:")) + QLatin1Char('\n') + path
                            + QLatin1Char('\n') + error,
                        MsgButtons::OK, MsgIcon::Critical, ctx.title);
            return PrintOutcome::Failed;
        }
        return PrintOutcome::Exported;
    } catch (const std::exception& e) {
        ctx.gErr->report(tag, e);
        return PrintOutcome::Failed;
    }
}

} // namespace vlm::reports
