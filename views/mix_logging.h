#pragma once

// Recording a finished mix: the step the Logs view takes when the mixer
// panel reports the end of a mix.  It asks the log-initials dialog for the
// formula as made and the initials, hands the filled log to the record store
// (which writes it in one transaction) and only then tells the panel.

#include <pugixml.hpp>

#include <memory>

namespace vlm::app {

class AppContext;
class MakeDialogs;
class clsLog;

// Shows a new log-initials dialog of `dialogs` with the Formula document and
// the lot of the Results document (clsLog::lotOf).  When the dialog gives a
// formula, the log is written as the record store writes it (clsLog::addLog)
// and the new log is returned opened.  Cancel, or no formula, writes nothing
// and gives null.  A failed write (reported by the record store) asks "This
// mix could not be logged." with the reason, Retry or Cancel: Retry writes
// the same log again, with the initials as typed and dated when the dialog
// closed; Cancel gives null.  A failure of the dialog is reported
// ("clsLog:addLog") and gives null.  Once on every way out after the dialog
// closed, and only after the log was written (or given up), the end of the
// mix is acknowledged on the panel (the dialog's acknowledge): nothing the
// panel's waits on the mixer bring, nor an end of the program in them, can
// change or lose the log.
std::shared_ptr<clsLog> logMix(AppContext& ctx, MakeDialogs& dialogs, const pugi::xml_document& logFormula,
                               const pugi::xml_document* xmlResults);

}  // namespace vlm::app
