#include "mix_logging.h"

#include "app_context.h"
#include "cls_formula.h"
#include "cls_log.h"
#include "error_reporter.h"
#include "initials_dialog.h"
#include "make_dialogs.h"

namespace vlm::app {

std::shared_ptr<clsLog> logMix(AppContext& ctx, MakeDialogs& dialogs, const pugi::xml_document& logFormula,
                               const pugi::xml_document* xmlResults)
{
    MixLogEntry entry;
    entry.results = xmlResults;
    std::unique_ptr<InitialsDialog> dialog;
    // Once the dialog has closed, the end of the mix is acknowledged on the
    // panel exactly once, on every way out: after the log is written (or
    // not), never before.
    struct Acknowledge {
        std::unique_ptr<InitialsDialog>& dialog;
        bool armed = false;
        ~Acknowledge()
        {
            if (armed)
                dialog->acknowledge();
        }
    } acknowledge{dialog};
    try {
        dialog = dialogs.newInitialsDialog(ctx);
        if (!dialog)
            err::raise(err::ObjectNotSet, QStringLiteral("no log-initials dialog"));
        dialog->setFormula(logFormula);
        entry.lot = clsLog::lotOf(xmlResults);
        dialog->setLog_Lot(entry.lot);
        dialog->showModal();
        acknowledge.armed = true;
        entry.formula = dialog->getFormula();
        if (!entry.formula)
            return nullptr;
        entry.initials = dialog->initials();
        entry.verified = dialog->verified();
        entry.closedAt = ctx.now();
    } catch (const std::exception& e) {
        ctx.gErr->report(QStringLiteral("clsLog:addLog"), e);
        return nullptr;
    }
    // The panel is told only once the log is written or the user gives up
    // on it (a database held by another program, a full disk).
    for (;;) {
        QString why;
        if (auto log = clsLog(ctx).addLog(entry, &why))
            return log;
        if (ctx.message(ctx.T(QStringLiteral("This mix could not be logged.")) + QStringLiteral("\r\n") + why,
                        MsgButtons::RetryCancel, MsgIcon::Critical, ctx.title)
            != MsgResult::Retry)
            return nullptr;
    }
}

}  // namespace vlm::app
