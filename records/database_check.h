#pragma once

// Whether a file can serve as the program's database, checked as start-up
// uses one: for a file chosen before it is saved as the database.

#include <QString>

namespace vlm::app {

class AppContext;

// What keeps the file at `path` from serving as the database, for the user;
// empty when it can.  The file must be there, open as one of our databases
// (or a SQLite file of an older version that the update script at
// `scriptPath` brings up to date, tried on a copy), and be writable with its
// folder.  A file another program holds now is told as such.  Nothing is
// written to the file.
QString databaseProblem(AppContext& ctx, const QString& path, const QString& scriptPath);

}  // namespace vlm::app
