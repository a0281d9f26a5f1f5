#pragma once

// Why an operation of the record store failed, in words for the user: the
// record store hands this to its caller, and the view that called it tells
// the user, in the one way failures are told (tellFailure).

#include <QString>

#include <exception>

namespace vlm::app {

class AppContext;

// A database held by another program (SQLite's busy or locked) reads
// T("The database is busy: another program is using it.") with SQLite's own
// text on the next line, which names what is locked where SQLite says it;
// any other failure reads as its description.
QString failureReason(const AppContext& ctx, const std::exception& e);

// Whether the failure came from the database (refused, held by another
// program, unusable), as opposed to a fault of the program.
bool isDatabaseFailure(const std::exception& e);

// Tells the user once that something could not be done: T(english) and, on
// the next line, why (when there is a reason); a warning with OK, under the
// program's title.  The views, the make road and the print procedures tell
// every failure this way.
void tellFailure(const AppContext& ctx, const QString& english, const QString& why);

}  // namespace vlm::app
