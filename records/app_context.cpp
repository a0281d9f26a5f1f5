/*
 * Holds the program-wide services and opens the database on a connection name unique to this
 * context. openDB() loops: each pass returns the connection once it is open, or else reads the
 * location from the options, opens it, and handles each kind of failure in its own way. m_toldOnce
 * and m_openFailureTold keep a start-up failure from being told more than once, and
 * m_locationAsked allows the Options dialog once per run. While an OlderDatabaseAllowed lives, a
 * database missing columns may stay open; its destructor closes such a database again.
 */
#include "app_context.h"

#include "cls_language.h"
#include "cls_options.h"
#include "cls_search.h"
#include "database.h"
#include "db_values.h"
#include "error_reporter.h"
#include "shell_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vlm::app {

namespace {
std::atomic<int> g_contextCount{0};
}

AppContext::AppContext(ErrorReporter& err, Prompter& prompter, ShellDialogs& dialogs)
    : gErr(&err),
      prompter(&prompter),
      dialogs(&dialogs),
      endProgram([] {
          // _Exit runs no destructors, so all C output streams are flushed here first.
          std::fflush(nullptr);
          std::_Exit(EXIT_SUCCESS);
      }),
      m_connectionName(QStringLiteral("velmoran-%1").arg(++g_contextCount))
{
}

AppContext::~AppContext()
{
    // The search object is destroyed while the connection it was given the context for still
    // exists.
    m_search.reset();
    dropConnection(m_connectionName);
}

void AppContext::createOptions()
{
    gOptions = std::make_unique<clsOptions>(*this);
}

QSqlDatabase AppContext::gConn() const
{
    // false means the named connection is returned as it is, without being opened.
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlDatabase AppContext::openDB()
{
    static const QString tag = QStringLiteral("frmMain:openDB");
    bool retried = false;
    // Only the path through the Options dialog goes round again; every other path returns or
    // throws.
    for (;;) {
        if (gConn().isOpen())
            return gConn();
        // At start-up a database that failed once is not tried again.
        if (m_toldOnce && m_openFailureTold)
            return gConn();

        QString path;
        try {
            if (!gOptions)
                err::raise(err::ObjectNotSet, QStringLiteral("the settings are not loaded"));
            path = gOptions->DBLocation();
        } catch (const std::exception& e) {
            // A failure to read the location is reported, and the unopened connection is returned.
            gErr->report(tag, e);
            return gConn();
        }
        const QString shown = QDir::toNativeSeparators(path);
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            tellOpenFailure(QStringLiteral("Database file not found. Please set in options") + QLatin1Char('\n')
                                + shown,
                            MsgIcon::Information, QStringLiteral("DATABASE NOT FOUND"));
            return gConn();
        }

        try {
            gConnString = connectionText(path);
            QSqlDatabase db = openDatabase(path, m_connectionName);
            if (whenOpened) {
                // The callback is moved out and cleared before it runs, so it runs once, even if
                // it opens the database again.
                const auto run = std::move(whenOpened);
                whenOpened = nullptr;
                run(db);
            }
            // While an OlderDatabaseAllowed lives, the column check is skipped.
            if (m_olderAllowed)
                return db;
            const QStringList missing = missingColumns(db);
            if (missing.isEmpty())
                return db;
            db.close();
            // Used as it is, its views would be empty and its sheets blank.
            const QString text = T(QStringLiteral("The database is of an older version than the program and cannot be "
                                                  "used:"))
                                 + QLatin1Char('\n') + shown + QLatin1Char('\n')
                                 + T(QStringLiteral("It lacks the columns")) + QLatin1Char(' ')
                                 + missing.join(QStringLiteral(", "));
            gErr->report(tag, text, QStringLiteral("3265"));
            tellOpenFailure(text, MsgIcon::Critical, title);
            return gConn();
        } catch (const UnwritableDatabase& e) {
            // A good database that cannot be written is no reason to look for
            // another file: the user is told which file and why, and the
            // program goes on without it.
            const QString text = T(QStringLiteral("The database file cannot be written:")) + QLatin1Char('\n') + shown
                                 + QLatin1Char('\n') + e.description();
            gErr->report(tag, text, QString::number(e.number()));
            tellOpenFailure(text, MsgIcon::Critical, title);
            return gConn();
        } catch (const InvalidDatabase& e) {
            // A failure after the Options dialog was shown goes to the caller, with the failure
            // marked as told.
            if (retried) {
                m_openFailureTold = true;
                throw;  // the one retry after the Options dialog failed too
            }
            if (m_locationAsked) {
                // Asked once in a run: the action that met the file tells it.
                gErr->report(tag, e);
                throw InvalidDatabase(e.number(),
                                      T(QStringLiteral("The database file cannot be used:")) + QLatin1Char('\n') + shown
                                          + QLatin1Char('\n') + e.description(),
                                      e.statement());
            }
            m_openFailureTold = true;
            const MsgResult answer = ask(T(QStringLiteral("Database location invalid, please select new location."))
                                             + QLatin1Char('\n') + shown + QLatin1Char('\n') + e.description(),
                                         MsgButtons::YesNoCancel, MsgIcon::None, title, MsgResult::Yes);
            // No and Cancel both end the program; the return is reached only if endProgram
            // returns.
            if (answer != MsgResult::Yes) {
                endProgram();
                return gConn();
            }
            retried = true;
            m_locationAsked = true;
            m_openFailureTold = false;
            // The next pass of the loop tries the location set in the dialog.
            dialogs->showOptions(*this);
        } catch (const DbError& e) {
            gErr->report(tag, e);
            // A busy database at start-up is told once; later it is thrown. Any other database
            // error is only reported, and the unopened connection is returned.
            if (e.isBusy() && m_toldOnce) {
                // At start-up, a database that another program holds is told,
                // and tried again at the next database access.
                tellOpenFailure(T(QStringLiteral("The database is in use by another program and cannot be opened now:"))
                                    + QLatin1Char('\n') + shown + QLatin1Char('\n') + e.description()
                                    + QLatin1Char('\n')
                                    + T(QStringLiteral("The program will try again when you use a view.")),
                                MsgIcon::Warning, title);
            } else if (e.isBusy()) {
                // Afterwards the action that met it tells it.
                throw;
            }
            return gConn();
        } catch (const std::exception& e) {
            gErr->report(tag, e);
            return gConn();
        }
    }
}

AppContext::OlderDatabaseAllowed::~OlderDatabaseAllowed()
{
    // Ends the allowance, and closes a database that lacks columns, so the next openDB() checks it
    // again and tells what is missing.
    m_ctx.m_olderAllowed = false;
    QSqlDatabase db = m_ctx.gConn();
    try {
        if (db.isOpen() && !missingColumns(db).isEmpty())
            db.close();
    } catch (const std::exception& e) {
        m_ctx.gErr->report(QStringLiteral("frmMain:openDB"), e);
        db.close();
    }
}

void AppContext::tellOpenFailure(const QString& text, MsgIcon icon, const QString& caption)
{
    // Once m_toldOnce and m_openFailureTold are both set, later failures are marked as told but
    // not shown.
    if (!m_toldOnce || !m_openFailureTold)
        message(text, MsgButtons::OK, icon, caption);
    m_openFailureTold = true;
}

clsSearch& AppContext::gSearch()
{
    // Built on first use and kept until the context is destroyed.
    if (!m_search)
        m_search = std::make_unique<clsSearch>(*this);
    return *m_search;
}

QString AppContext::T(const QString& english) const
{
    // Without a language object, the English text is returned unchanged.
    return gLang ? gLang->translateText(english) : english;
}

MsgResult AppContext::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) const
{
    return prompter->message(text, buttons, icon, title);
}

void AppContext::tellFileNotWritten(const QString& path, const QString& reason) const
{
    message(T(QStringLiteral("The file could not be written:")) + QLatin1Char('\n') + path + QLatin1Char('\n') + reason,
            MsgButtons::OK, MsgIcon::Critical, title);
}

MsgResult AppContext::ask(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                          MsgResult defaultButton) const
{
    return prompter->ask(text, buttons, icon, title, defaultButton);
}

}  // namespace vlm::app
