#pragma once

#include <QSqlDatabase>
#include <QString>

namespace vlm {
class ErrorReporter;
}

namespace vlm::app {

// Brings an open database up to date with the steps of dbupdate.xml:
//
//   <DatabaseUpdate>
//     <Step Version="2">
//       <Sql>ALTER TABLE Chemical ADD COLUMN chm_Barcode VARCHAR(50)</Sql>
//       <Sql>...</Sql>
//     </Step>
//   </DatabaseUpdate>
//
// Every step whose Version is above the database's version runs, lowest
// first, in one transaction together with the change of Options.opt_Version
// to the step's version.  A step that fails is rolled back and reported, and
// no later step runs: the database keeps the schema and the version of the
// last step that succeeded.
class DatabaseUpdater {
public:
    explicit DatabaseUpdater(ErrorReporter& err);

    // `version` is the database's version text; on return it holds the
    // version the database has now.  True when at least one step was applied.
    // False, with nothing changed, on a closed connection, a script that
    // cannot be read (reported) or when there is nothing to do.
    bool ApplyScript(QSqlDatabase& conn, const QString& scriptPath, QString& version);

private:
    ErrorReporter& m_err;
};

} // namespace vlm::app
