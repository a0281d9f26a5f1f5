#pragma once

// Why an operation of the record store failed, in words for the user: the
// record store hands this to its caller, and the view that called it tells
// the user.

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

}  // namespace vlm::app
