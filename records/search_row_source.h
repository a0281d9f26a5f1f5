#pragma once

#include <QList>
#include <QSqlQuery>
#include <QVariant>

#include <deque>
#include <vector>

namespace vlm::app {

using SearchRows = std::vector<QList<QVariant>>;

// The rows of a search as the pick list reads them: from the caller's query,
// a page at a time, so that a search that matches most of a large table shows
// its first rows at once and holds only the rows read so far.  It reads the
// query forward from its first row; the query must outlive it.
class SearchRowSource {
public:
    SearchRowSource(QSqlQuery& rs, int columns);

    // Reads ahead until `count` rows wait to be taken or the query has no
    // more; the number of rows waiting.
    qsizetype peek(qsizetype count);
    // Whether another row can be taken (reads one ahead to know).
    bool hasMore() { return peek(1) > 0; }
    // Hands over up to `count` rows, those read ahead first; fewer once the
    // query has no more.
    SearchRows take(qsizetype count);
    // The rows read ahead and not yet taken.
    const std::deque<QList<QVariant>>& waiting() const { return m_waiting; }

private:
    bool readOne();

    QSqlQuery& m_rs;
    int m_columns;
    bool m_started = false;
    bool m_exhausted = false;
    std::deque<QList<QVariant>> m_waiting;
};

}  // namespace vlm::app
