#pragma once

#include <QList>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vlm::app {

using SearchRows = std::vector<QList<QVariant>>;

// The rows of a search as the pick list reads them, a page at a time.  Either
// rows read whole before the list is shown, or the keys of the rows in the
// list's order, whose rows a page reader reads as they are taken.  The page
// reader runs a statement of its own for each page and finishes it before it
// returns, so that a list left open holds no lock on the database.
class SearchRowSource {
public:
    // Keys read at a time.
    static constexpr qsizetype kPage = 256;

    // Reads the rows of the keys given (column 0 the key), in any order; a
    // key whose row is gone has none.  No value when the rows could not be
    // read: the source then has no more rows.
    using PageReader = std::function<std::optional<SearchRows>(const std::vector<qint64>& keys)>;

    explicit SearchRowSource(SearchRows rows);
    SearchRowSource(std::vector<qint64> keys, PageReader read);

    // Reads ahead until `count` rows wait to be taken or there are no more;
    // the number of rows waiting.
    qsizetype peek(qsizetype count);
    // Whether another row can be taken (reads ahead to know).
    bool hasMore() { return peek(1) > 0; }
    // Hands over up to `count` rows, those read ahead first; fewer once there
    // are no more.
    SearchRows take(qsizetype count);
    // The rows read ahead and not yet taken.
    const std::deque<QList<QVariant>>& waiting() const { return m_waiting; }

private:
    bool readPage();

    std::deque<QList<QVariant>> m_waiting;
    std::vector<qint64> m_keys;
    size_t m_next = 0;  // the first key whose row is not read yet
    PageReader m_read;
};

}  // namespace vlm::app
