#include "search_row_source.h"

namespace vlm::app {

SearchRowSource::SearchRowSource(QSqlQuery& rs, int columns) : m_rs(rs), m_columns(columns) {}

bool SearchRowSource::readOne()
{
    if (m_exhausted)
        return false;
    bool more = false;
    if (!m_started)
        more = m_rs.isForwardOnly() ? m_rs.next() : m_rs.first();
    else
        more = m_rs.next();
    m_started = true;
    if (!more) {
        m_exhausted = true;
        return false;
    }
    QList<QVariant> values;
    values.reserve(m_columns);
    for (int i = 0; i < m_columns; ++i)
        values << m_rs.value(i);
    m_waiting.push_back(std::move(values));
    return true;
}

qsizetype SearchRowSource::peek(qsizetype count)
{
    while (qsizetype(m_waiting.size()) < count && readOne()) {
    }
    return qsizetype(m_waiting.size());
}

SearchRows SearchRowSource::take(qsizetype count)
{
    peek(count);
    SearchRows rows;
    const qsizetype n = std::min(count, qsizetype(m_waiting.size()));
    rows.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        rows.push_back(std::move(m_waiting.front()));
        m_waiting.pop_front();
    }
    return rows;
}

}  // namespace vlm::app
