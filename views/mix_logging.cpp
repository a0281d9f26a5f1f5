#include "mix_logging.h"

#include "app_context.h"
#include "cls_formula.h"
#include "error_reporter.h"
#include "failure_reason.h"
#include "formula_maker.h"
#include "initials_dialog.h"
#include "make_dialogs.h"
#include "make_quantity.h"
#include "mix_document.h"
#include "mixer_panel.h"
#include "printing.h"
#include "view_host.h"

namespace vlm::app {

namespace {

void report(AppContext& ctx, const char* operation, const std::exception& e)
{
    ctx.gErr->report(QStringLiteral("frmInitials:") + QLatin1String(operation), e);
}

// A mix that cannot be logged for now (its formula or its log meets a
// database held by another program, a full disk): T("This mix could not be
// logged.") with the reason, Retry or Cancel.  True on Retry.
bool retryLogging(AppContext& ctx, const QString& why)
{
    return ctx.message(ctx.T(QStringLiteral("This mix could not be logged.")) + QStringLiteral("\r\n") + why,
                       MsgButtons::RetryCancel, MsgIcon::Critical, ctx.title)
           == MsgResult::Retry;
}

// The formula of a name typed in the log-initials dialog, made in the
// quantity the user gives (null: none matched, or the quantity was
// cancelled), and the text its box shows then: the formula's full name; a
// name that matched nothing is cleared; a quantity cancelled keeps what was
// typed, to be tried again, and so does a search the record store could
// not run or a formula it could not read (the database held by another
// program), which is told; an earlier choice is given up then, as the box no
// longer names it.  Nothing when the search failed otherwise (reported).
std::optional<InitialsDialog::Choice> formulaNamed(AppContext& ctx, ViewHost& host, const MixDocument& mix,
                                                   const QString& typed, std::shared_ptr<clsFormula>& chosen)
{
    qint64 found = 0;
    try {
        QString search = typed;
        const RecordRead<clsFormula> named = clsFormula(ctx).openFormula(0, search);
        if (named.isFailed()) {
            chosen.reset();
            tellFailure(ctx, QStringLiteral("The search could not be run."), named.why());
            return InitialsDialog::Choice{typed, false};
        }
        found = named.value()->FormulaID;
    } catch (const std::exception& e) {
        report(ctx, "txtfrm_Name_KeyPress", e);
        return std::nullopt;
    }
    chosen.reset();
    if (found <= 0)
        return InitialsDialog::Choice{};
    try {
        const RecordRead<clsFormula> stored = clsFormula(ctx).openFormula(found);
        if (stored.isFailed()) {
            tellFailure(ctx, QStringLiteral("The formula could not be read from the database."), stored.why());
        } else if (stored.isFound()) {
            const std::shared_ptr<clsFormula>& copy = stored.value();
            const MakeOrder answer = askMakeQuantity(ctx, host.makeDialogs(), copy, false);
            if (answer.formula) {
                if (answer.printWorksheet)
                    printWorksheet(ctx, host.reportServices(),
                                   reports::reportCommand(reports::PrintProcedure::InitialsMakeWorksheet), false, copy);
                // A mix that names its formula (one deleted since) ran the
                // program and jar of its document.  A mix without one ("Get
                // last ID", which clears the panel first) brings an empty
                // program: the formula's own program and the jar of the
                // quantity made stand.
                if (mix.formulaID > 0) {
                    copy->frm_JarSize = mix.jarSize;
                    copy->frm_Mix = mix.mixCopy();
                }
                chosen = copy;
            }
        }
    } catch (const std::exception& e) {
        chosen.reset();
        report(ctx, "makeFormula", e);
    }
    if (chosen)
        return InitialsDialog::Choice{chosen->frm_Name, true};
    return InitialsDialog::Choice{typed, false};
}

}  // namespace

bool askToLogUnknownFormula(AppContext& ctx, const pugi::xml_document* xmlResults)
{
    const QString lot = clsLog::lotOf(xmlResults);
    ReadOf<std::vector<LogRow>> logged = clsLog(ctx).logsOfLot(lot);
    while (logged.isFailed()) {
        if (!retryLogging(ctx, logged.why()))
            return false;
        logged = clsLog(ctx).logsOfLot(lot);
    }
    const QString title = ctx.T(QStringLiteral("Logs"));
    if (logged.isNone())
        return ctx.ask(ctx.T(QStringLiteral("Log Formula")), MsgButtons::YesNo, MsgIcon::Warning, title, MsgResult::Yes)
               == MsgResult::Yes;
    const std::vector<LogRow>& logs = logged.value();
    const LogRow& newest = logs.front();
    const QString crlf = QStringLiteral("\r\n");
    QString formula = newest.log_Name;
    if (!newest.log_Strength.isEmpty())
        formula += QLatin1Char(' ') + newest.log_Strength;
    QString text = ctx.T(QStringLiteral("This mix is logged already:")) + crlf + ctx.T(QStringLiteral("Formula"))
                   + QStringLiteral(": ") + formula + crlf + ctx.T(QStringLiteral("Date")) + QStringLiteral(": ")
                   + newest.log_Date.toString(QStringLiteral("MM/dd/yyyy hh:mm")) + crlf + ctx.T(QStringLiteral("Lot"))
                   + QStringLiteral(": ") + newest.log_Lot + crlf;
    if (logs.size() > 1)
        text += ctx.T(QStringLiteral("Logs of this lot: %1")).arg(logs.size()) + crlf;
    text += ctx.T(QStringLiteral("Log it again?"));
    return ctx.ask(text, MsgButtons::YesNo, MsgIcon::Warning, title, MsgResult::No) == MsgResult::Yes;
}

RecordRead<clsFormula> formulaAsMade(AppContext& ctx, const FormulaMaker* current, const MixDocument& mix)
{
    if (mix.formulaID < 1)
        return RecordRead<clsFormula>::none(nullptr);
    // What was made: the copy the make road handed to the panel, as it was
    // then; the stored formula (opened again and scaled) only when there is
    // no such copy.
    std::shared_ptr<clsFormula> formula;
    if (std::shared_ptr<const clsFormula> made = current ? current->madeFormula(mix.formulaID, mix.make) : nullptr) {
        formula = std::make_shared<clsFormula>(*made);
    } else {
        const RecordRead<clsFormula> stored = clsFormula(ctx).openFormula(mix.formulaID);
        if (!stored.isFound())
            return stored.isFailed() ? stored : RecordRead<clsFormula>::none(nullptr);
        formula = stored.value();
        formula->setMakeQuantity(mix.make);
    }
    formula->frm_FormType = mix.formType;
    formula->frm_JarSize = mix.jarSize;
    formula->frm_Mix = mix.mixCopy();
    return RecordRead<clsFormula>::found(std::move(formula));
}

MixLogEntry askMixLog(AppContext& ctx, ViewHost& host, InitialsDialog& dialog, const MixDocument& mix,
                      const pugi::xml_document* xmlResults)
{
    // The formula to log: the formula as made, else the one named in the
    // dialog.  Shared with the dialog's look-ups while it is shown.
    auto chosen = std::make_shared<std::shared_ptr<clsFormula>>();
    QString hint;
    MixLogEntry entry;
    entry.results = xmlResults;
    try {
        if (!mix.readable)
            throw NumberedError(13, QStringLiteral("The Formula document has no readable ID"));
        // A formula that cannot be read (the database held by another
        // program) is not one deleted since: it is told, with Retry, and
        // never asked by name.  Cancel gives up the log.
        RecordRead<clsFormula> made = formulaAsMade(ctx, host.formulaMaker(), mix);
        while (made.isFailed()) {
            if (!retryLogging(ctx, made.why())) {
                entry.closedAt = ctx.now();
                return entry;
            }
            made = formulaAsMade(ctx, host.formulaMaker(), mix);
        }
        *chosen = made.value();
        // The formula was deleted since it was made: the mix is still
        // logged, under a formula the user names.  Its old name is the hint.
        if (!*chosen && mix.formulaID >= 1)
            hint = mix.name;
    } catch (const std::exception& e) {
        chosen->reset();
        report(ctx, "setformula", e);
    }
    if (*chosen) {
        dialog.showFormula((*chosen)->frm_Name);
    } else {
        dialog.askFormula(hint, [&ctx, &host, mix, chosen](const QString& typed) {
            return formulaNamed(ctx, host, mix, typed, *chosen);
        });
    }

    entry.lot = clsLog::lotOf(xmlResults);
    dialog.setLog_Lot(entry.lot);
    const bool ok = dialog.showModal();
    entry.closedAt = ctx.now();
    if (!ok || !*chosen || (*chosen)->FormulaID == 0)
        return entry;
    entry.formula = *chosen;
    entry.initials = dialog.initials();
    entry.verified = dialog.verified();
    return entry;
}

void acknowledgeMix(AppContext& ctx, ViewHost& host, bool logged)
{
    try {
        MixerPanel* panel = host.mixerPanel();
        if (!panel)
            throw NumberedError(91, QStringLiteral("There is no device window to acknowledge the mix"));
        panel->cmdOK_Click();
    } catch (const std::exception& e) {
        report(ctx, logged ? "cmdOK_Click" : "cmdCancel_Click", e);
    }
}

std::shared_ptr<clsLog> logMix(AppContext& ctx, ViewHost& host, const MixDocument& mix,
                               const pugi::xml_document* xmlResults)
{
    MixLogEntry entry;
    try {
        std::unique_ptr<InitialsDialog> dialog = host.makeDialogs().newInitialsDialog(ctx);
        if (!dialog)
            err::raise(err::ObjectNotSet, QStringLiteral("no log-initials dialog"));
        entry = askMixLog(ctx, host, *dialog, mix, xmlResults);
    } catch (const std::exception& e) {
        ctx.gErr->report(QStringLiteral("clsLog:addLog"), e);
        return nullptr;
    }
    // Once the dialog has closed, the end of the mix is acknowledged on the
    // panel exactly once, on every way out: after the log is written (or
    // not), never before.
    struct Acknowledge {
        AppContext& ctx;
        ViewHost& host;
        bool logged;
        ~Acknowledge() { acknowledgeMix(ctx, host, logged); }
    } acknowledge{ctx, host, bool(entry.formula)};
    if (!entry.formula)
        return nullptr;
    // The panel is told only once the log is written or the user gives up
    // on it (a database held by another program, a full disk).
    for (;;) {
        QString why;
        if (auto log = clsLog(ctx).addLog(entry, &why))
            return log;
        if (!retryLogging(ctx, why))
            return nullptr;
    }
}

}  // namespace vlm::app
