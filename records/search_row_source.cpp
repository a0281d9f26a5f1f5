/*
 * Hands pick-list rows out of a deque of rows waiting to be taken. The rows constructor fills that
 * deque at once. The keys constructor keeps the key list and a cursor, m_next, and fills the deque
 * a page of keys at a time through the PageReader. peek calls readPage until enough rows wait or
 * the keys run out, and take calls peek before moving rows off the front of the deque.
 */
#include "search_row_source.h"

#include <QHash>

#include <algorithm>

namespace vlm::app {

SearchRowSource::SearchRowSource(SearchRows rows)
{
    for (QList<QVariant>& row : rows)
        m_waiting.push_back(std::move(row));
}

SearchRowSource::SearchRowSource(std::vector<qint64> keys, PageReader read)
    : m_keys(std::move(keys)), m_read(std::move(read))
{
}

bool SearchRowSource::readPage()
{
    // A source built from whole rows has no keys and no reader, so it never reads.
    if (m_next >= m_keys.size() || !m_read)
        return false;
    // With 600 keys, the pages cover keys 0–255, 256–511 and 512–599.
    const size_t end = std::min(m_keys.size(), m_next + size_t(kPage));
    const std::vector<qint64> keys(m_keys.begin() + qsizetype(m_next), m_keys.begin() + qsizetype(end));
    std::optional<SearchRows> rows = m_read(keys);
    if (!rows) {
        // A failed read gives up on the remaining keys, so every later call returns false at once.
        m_next = m_keys.size();
        return false;
    }
    m_next = end;
    // The rows in the order of their keys; a row deleted since the keys were
    // read is left out.
    QHash<qint64, qsizetype> at;
    at.reserve(qsizetype(rows->size()));
    for (size_t i = 0; i < rows->size(); ++i)
        at.insert((*rows)[i].value(0).toLongLong(), qsizetype(i));
    for (qint64 key : keys) {
        const auto found = at.constFind(key);
        if (found != at.constEnd())
            m_waiting.push_back(std::move((*rows)[size_t(*found)]));
    }
    return true;
}

qsizetype SearchRowSource::peek(qsizetype count)
{
    // A page whose rows were all deleted still returns true, so the loop goes on to the next page.
    while (qsizetype(m_waiting.size()) < count && readPage()) {
    }
    return qsizetype(m_waiting.size());
}

SearchRows SearchRowSource::take(qsizetype count)
{
    peek(count);
    SearchRows rows;
    // When fewer rows remain than asked for, only those are handed over.
    const qsizetype n = std::min(count, qsizetype(m_waiting.size()));
    rows.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        rows.push_back(std::move(m_waiting.front()));
        m_waiting.pop_front();
    }
    return rows;
}

}  // namespace vlm::app
