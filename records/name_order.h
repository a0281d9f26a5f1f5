#pragma once

// The order in which names are listed: by their letters as the user's locale
// reads them, an accented letter with its plain letter ("Éther" among the E's,
// "Ærosil" among the A's), without regard to case.  Every connection of the
// program has it as the collation NAMES; no index or column of the file is
// declared with it, so the file stays readable and writable where NAMES is
// unknown (the sqlite3 shell, an older copy of the program).

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace vlm::app {

// The order of names in one locale.  Most names are of printable ASCII
// alone; two such names are compared through a table of the ranks that the
// collator gives those 95 characters, letter by letter, a shorter name before
// a longer one that begins with it; two names that begin alike up to a space
// by what follows it, when that is of printable ASCII.  The table stands only when it orders as
// the collator does: a locale that reads two ASCII letters as one ("ch" in
// Czech, "aa" in Danish) or passes over punctuation has every name compared
// by the collator.  Other names are compared by the collator.
class NameOrder {
public:
    // The C locale (no locale set) orders as English does.
    explicit NameOrder(const QLocale& locale);

    QLocale locale() const { return m_collator.locale(); }
    // Whether names of printable ASCII are compared by the table of ranks.
    bool ranksAscii() const { return m_ranked; }

    // Below 0 when `a` comes first, 0 when they are listed as one (they
    // differ in case at most), above 0 else.
    int compare(QStringView a, QStringView b) const;
    // The same for names in UTF-8.
    int compareUtf8(std::string_view a, std::string_view b) const;

private:
    static constexpr int kUnranked = 2;
    // -1, 0 or 1 by the table; kUnranked when either name holds a character
    // the table does not rank.
    template <typename Char>
    int byRank(const Char* a, qsizetype aSize, const Char* b, qsizetype bSize) const;
    int byCollator(QStringView a, QStringView b) const;
    bool ranksAsTheCollator() const;

    QCollator m_collator;
    std::array<std::uint8_t, 128> m_rank{};  // 0: not ranked
    bool m_ranked = false;
};

// The program's order of names: that of the program's default locale at the
// first call, or the one last set.
const NameOrder& nameOrder();
// Orders names as `locale` does from now on, the collation NAMES included.
// Not while a statement sorts by NAMES.
void setNameOrderLocale(const QLocale& locale);

// Compares two names in the program's order (see NameOrder::compare).
int compareNames(QStringView a, QStringView b);

// A name in UTF-8, as the file holds it, and the key of its row.
struct NamedKey {
    std::string name;
    qint64 key = 0;
};
// Puts `rows` in the program's order of names, names listed as one by their
// keys.  Quickest on rows that mostly stand in that order already, as the
// index of their names reads them: each run in order is merged whole.
void sortByName(std::vector<NamedKey>& rows);

// Gives the connection the collation NAMES.  Returns SQLite's result code.
int addNameOrder(sqlite3* handle);

// " ORDER BY" each of `columns` in the order of NAMES, then `key` so that
// names listed as one keep the order of their keys.
QString byName(const QStringList& columns, const QString& key);

}  // namespace vlm::app
