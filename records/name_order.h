#pragma once

// The order in which names are listed: by their letters as the user's locale
// reads them, an accented letter with its plain letter ("Éther" among the E's,
// "Ærosil" among the A's), without regard to case.  Every connection of the
// program has it as the collation NAMES; no index or column of the file is
// declared with it, so the file stays readable and writable where NAMES is
// unknown (the sqlite3 shell, an older copy of the program).

#include <QString>
#include <QStringList>
#include <QStringView>

struct sqlite3;

namespace vlm::app {

// Compares two names in the order of NAMES: below 0 when `a` comes first, 0
// when they are listed as one (they differ in case at most), above 0 else.
// The locale is the program's default locale at the first call; the C locale
// (no locale set) orders as English does.
int compareNames(QStringView a, QStringView b);

// Gives the connection the collation NAMES.  Returns SQLite's result code.
int addNameOrder(sqlite3* handle);

// " ORDER BY" each of `columns` in the order of NAMES, then `key` so that
// names listed as one keep the order of their keys.
QString byName(const QStringList& columns, const QString& key);

}  // namespace vlm::app
