#pragma once

// The program-wide objects of the main program that the record store, the
// shell, the views and the reports share, under the names the rest of the
// program knows them by: the one database connection (reached through
// openDB), gOptions, gErr, gLang and gSearch; and the services that tests
// replace: the clock, the message boxes and the shell's dialogs.  The main
// window creates one AppContext at start-up and keeps it until the program
// ends.

#include "clock.h"
#include "product_name.h"
#include "prompter.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vlm {
class ErrorReporter;
class clsLanguage;
}  // namespace vlm

namespace vlm::app {

class clsOptions;
class clsSearch;
class ShellDialogs;

class AppContext {
public:
    // The reporter, the message boxes and the dialogs outlive the context.
    // The connection starts closed; gOptions, gLang and gSearch start empty.
    AppContext(ErrorReporter& err, Prompter& prompter, ShellDialogs& dialogs);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Creates gOptions from options.xml in the program folder (on the first
    // run: writes the file, asks the language and lays down a new database).
    void createOptions();

    // The one shared database connection, opened first when it is not open:
    // a missing file gives the "not found" box and a closed connection; a file
    // that is not a usable database asks for a new location (Yes shows the
    // Options dialog and tries once more, No or Cancel end the program).  A
    // failure of that one retry is thrown to the caller (DbError).  The
    // question is asked once in a run: afterwards such a file is thrown to
    // the caller (InvalidDatabase naming the file), for the action that met
    // it to tell.  After start-up a database held by another program is
    // thrown too (DbError, busy).  Other failures are reported and give the
    // connection as it stands.  Callers use the result at once for one
    // statement and keep no copy.
    QSqlDatabase openDB();
    // The shared connection as it stands, without opening it.
    QSqlDatabase gConn() const;

    // While one lives (the program's start-up), openDB tells what is wrong
    // with the database at most once, with its path and the reason: a
    // missing file, one that cannot be written, one of an older version, one
    // another program holds, or the question for a new location.  After a
    // failure it tries no more and gives the closed connection at once.
    class OpenFailureToldOnce {
    public:
        explicit OpenFailureToldOnce(AppContext& ctx) : m_ctx(ctx)
        {
            m_ctx.m_toldOnce = true;
            m_ctx.m_openFailureTold = false;
        }
        ~OpenFailureToldOnce() { m_ctx.m_toldOnce = false; }
        OpenFailureToldOnce(const OpenFailureToldOnce&) = delete;
        OpenFailureToldOnce& operator=(const OpenFailureToldOnce&) = delete;

    private:
        AppContext& m_ctx;
    };

    // While one lives, openDB opens a database that lacks columns of this
    // version (for the update script, which may add them); when it ends, a
    // connection to a database that still lacks them is closed, and the next
    // openDB tells it.
    class OlderDatabaseAllowed {
    public:
        explicit OlderDatabaseAllowed(AppContext& ctx) : m_ctx(ctx) { m_ctx.m_olderAllowed = true; }
        ~OlderDatabaseAllowed();
        OlderDatabaseAllowed(const OlderDatabaseAllowed&) = delete;
        OlderDatabaseAllowed& operator=(const OlderDatabaseAllowed&) = delete;

    private:
        AppContext& m_ctx;
    };

    // Run on the connection the first time openDB opens the database, before
    // it checks the database's columns; cleared when it runs.  Start-up sets
    // it when it could not bring a database it could not open up to date.
    std::function<void(QSqlDatabase&)> whenOpened;

    // A failure to open, told unless an OpenFailureToldOnce has told one.
    void tellOpenFailure(const QString& text, MsgIcon icon, const QString& caption);

    // The program-wide pick list, created at its first use.
    clsSearch& gSearch();

    // A text through the catalogue when there is one, else unchanged.
    QString T(const QString& english) const;
    // A message box through the prompter.
    MsgResult message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) const;
    // Tells the user that a file could not be written, with its path and the
    // reason (every failed save is told this way; the earlier file is whole).
    void tellFileNotWritten(const QString& path, const QString& reason) const;
    // A question whose Enter key gives `defaultButton`.
    MsgResult ask(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                  MsgResult defaultButton) const;
    // The local date and time on the context's clock: every date the record
    // store writes (and the reports print) is taken here.
    QDateTime now() const { return clock->currentDateTime(); }

    ErrorReporter* gErr;
    Prompter* prompter;
    ShellDialogs* dialogs;
    // The wall clock; tests set a ManualClock.  Never null.
    const Clock* clock = &SystemClock::instance();
    std::unique_ptr<clsOptions> gOptions;
    std::unique_ptr<clsLanguage> gLang;
    // Copies of the mixer panel's lists, made at start-up: formula types by
    // index 0 to 9, jar sizes by jar code 1 to 9 (index 0 is the translated
    // "Combination Mix"), and the 256 mix-time texts by 8-bit code.
    QStringList gFormulaTypes;
    QStringList gJarSizes;
    QStringList gTimeIndexs;
    // The connection text of the last opening.
    QString gConnString;
    // Caption of message boxes that name "the program's title", and of those
    // that name its product name.
    QString title = programName();
    QString productName = programName();
    // Ends the program at once, without its shut-down steps (the answer No or
    // Cancel to the invalid-location question).  Tests replace it.
    std::function<void()> endProgram;

private:
    QString m_connectionName;
    std::unique_ptr<clsSearch> m_search;

    bool m_toldOnce = false;
    bool m_openFailureTold = false;
    bool m_olderAllowed = false;
    // The question for a new location has been answered Yes in this run (No
    // and Cancel end the program).
    bool m_locationAsked = false;
};

}  // namespace vlm::app
