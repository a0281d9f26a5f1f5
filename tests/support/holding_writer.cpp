// Another program writing to the database, as a second workstation does:
//
//   holding_writer [--exclusive] <database> <statement>...
//
// It takes the database for writing (BEGIN IMMEDIATE; with --exclusive,
// BEGIN EXCLUSIVE, which keeps out readers too, as a backup or a workstation
// in the middle of its write does), runs the statements, writes "holding"
// on a line of its own and waits for a line on its standard input; then it
// commits, writes "committed" and ends.  A failure
// is written as "failed: " and SQLite's text, and it ends with 1.  It uses
// SQLite alone, no part of the program.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

namespace {

bool run(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::printf("failed: %s\n", message ? message : sqlite3_errmsg(db));
    std::fflush(stdout);
    sqlite3_free(message);
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const bool exclusive = argc > 1 && std::strcmp(argv[1], "--exclusive") == 0;
    if (exclusive)
        ++first;
    if (argc <= first)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[first], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::printf("failed: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_busy_timeout(db, 5000);
    bool ok = run(db, exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
    for (int i = first + 1; ok && i < argc; ++i)
        ok = run(db, argv[i]);
    if (ok) {
        std::printf("holding\n");
        std::fflush(stdout);
        char line[64];
        if (!std::fgets(line, sizeof line, stdin))
            line[0] = '\0';
        ok = run(db, "COMMIT");
    }
    if (ok) {
        std::printf("committed\n");
        std::fflush(stdout);
    }
    sqlite3_close(db);
    return ok ? 0 : 1;
}
