#pragma once

// The key sets the record views navigate: the key column of every row of a
// table, in the order the view shows them.  Read once and kept; a view reads
// its set again when rows were added or deleted.  Each query names its order:
// without one SQLite may walk any index that holds the key, and the records
// would come in the order of lots or phone numbers.

#include <QtGlobal>

#include <vector>

namespace vlm::app {

class AppContext;

// Each throws DbError when the query fails.
std::vector<qint64> formulaKeys(AppContext& ctx);   // by formula name, then key
std::vector<qint64> chemicalKeys(AppContext& ctx);  // table order: by key
std::vector<qint64> logKeys(AppContext& ctx);       // table order: by key
std::vector<qint64> patientKeys(AppContext& ctx);   // table order: by key

}  // namespace vlm::app
