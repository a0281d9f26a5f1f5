#pragma once

// Recording a finished mix: the step the Logs view takes when the mixer
// panel reports the end of a mix.  It settles the formula as made, asks the
// log-initials dialog for the initials (and for the formula's name when it
// has none), hands the filled log to the record store (which writes it in
// one transaction) and only then tells the panel.

#include "cls_log.h"
#include "read_result.h"

#include <pugixml.hpp>

#include <memory>

namespace vlm::app {

class AppContext;
class FormulaMaker;
class InitialsDialog;
class ViewHost;
class clsFormula;
struct MixDocument;

// The formula a finished mix is logged as: the copy the Current Formula view
// (`current`, may be null) handed to the panel for that formula in that
// quantity, as it was then; else the stored formula opened again and scaled
// to the quantity made.  Either takes the document's type, jar and mixing
// program.  None (null) when the mix names no formula, or the formula was
// deleted since; failed, with the reason, when the stored formula could not
// be read (reported by the record store).  Other failures (a formula that
// cannot be scaled) go to the caller.
RecordRead<clsFormula> formulaAsMade(AppContext& ctx, const FormulaMaker* current, const MixDocument& mix);

// Whether to log a mix whose formula is not known (as after "Get last ID",
// which empties the panel before the mixer is asked): the mixer may give
// back a mix that is logged already.  Its lot (clsLog::lotOf) is looked up
// among the logs first.  A lot no log holds asks T("Log Formula"), Yes by
// default.  A lot a log holds says so, naming the newest such log (its
// formula, date and lot, and how many logs hold it when more than one), and
// asks whether to log it again, No by default.  A lookup that fails (the
// database held by another program) is never taken for a lot not logged: it
// asks "This mix could not be logged." with the reason, Retry looks again,
// Cancel gives the log up.  True to log the mix.
bool askToLogUnknownFormula(AppContext& ctx, const pugi::xml_document* xmlResults);

// Shows `dialog` for a finished mix: the formula as made by name, or, when
// there is none, the name asked (the formula deleted since gives its old
// name as the hint; "frmInitials:setformula" reports a document that cannot
// be read).  A formula as made that cannot be read (the database held by
// another program) is never taken for one deleted: before the dialog shows,
// "This mix could not be logged." is asked with the reason, as for a failed
// log write: Retry reads it again, Cancel gives up the log without showing
// the dialog.  A name typed is looked up, its quantity asked and, when asked,
// its worksheet printed through the host; a formula deleted since keeps the
// document's jar and mixing program, a mix without a formula the formula's
// own.  Returns the entry to write, dated on the context's clock when the
// dialog closed; its formula is null when the dialog was cancelled or the
// log given up.
MixLogEntry askMixLog(AppContext& ctx, ViewHost& host, InitialsDialog& dialog, const MixDocument& mix,
                      const pugi::xml_document* xmlResults);

// Presses OK on the host's mixer panel, which waits on the mixer and lets
// events run meanwhile.  No panel, or a failure of it, is reported as
// "frmInitials:cmdOK_Click" (`logged`) or "frmInitials:cmdCancel_Click".
void acknowledgeMix(AppContext& ctx, ViewHost& host, bool logged);

// Shows a new log-initials dialog of the host (askMixLog), with the lot of
// the Results document (clsLog::lotOf).  When it gives a formula, the log is
// written as the record store writes it (clsLog::addLog) and the new log is
// returned opened.  Cancel, or no formula, writes nothing and gives null.  A
// failed write (reported by the record store) asks "This mix could not be
// logged." with the reason, Retry or Cancel, as a formula that cannot be
// read does: Retry writes the same log again, with the initials as typed and
// dated when the dialog closed; Cancel gives null.  A failure of the dialog is reported ("clsLog:addLog") and
// gives null.  Once on every way out after the dialog closed, and only after
// the log was written (or given up), the end of the mix is acknowledged on
// the panel (acknowledgeMix): nothing the panel's waits on the mixer bring,
// nor an end of the program in them, can change or lose the log.
std::shared_ptr<clsLog> logMix(AppContext& ctx, ViewHost& host, const MixDocument& mix,
                               const pugi::xml_document* xmlResults);

}  // namespace vlm::app
