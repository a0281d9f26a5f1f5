#pragma once

// What a log entry needs of the compounder's and the verifier's initials:
// both, and blanks alone count as none.  The log-initials dialog asks for
// them when a mix is logged; the Logs view's save holds an edited log to the
// same rule, with the same message.

#include <QString>

namespace vlm::app {

class AppContext;

// True when both are given.  Otherwise tells the user (information icon, OK
// only, logInitialsTitle as title; the text is not translated) and returns
// false.
bool logInitialsGiven(AppContext& ctx, const QString& initials, const QString& verified);

// The title of the messages about initials: the product's name, "Velmoran
// Control Panel".
QString logInitialsTitle();

}  // namespace vlm::app
