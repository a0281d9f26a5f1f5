# Fails when one of SOURCES (a list of files) runs SQL: the database classes,
# the record store's statement helpers, the shared connection or a statement
# written out.  On success touches STAMP.  Run by reports/CMakeLists.txt.
set(patterns
  "#include <QSql"
  "QSqlQuery"
  "QSqlDatabase"
  "execSql("
  "selectForward("
  "openDB("
  "\"SELECT "
  "\"INSERT "
  "\"UPDATE "
  "\"DELETE ")
foreach(source IN LISTS SOURCES)
  file(READ ${source} text)
  foreach(pattern IN LISTS patterns)
    string(FIND "${text}" "${pattern}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${source} runs SQL (${pattern}); the report core reads its rows from the "
                          "record store's list queries (records/report_lists.h)")
    endif()
  endforeach()
endforeach()
file(TOUCH ${STAMP})
