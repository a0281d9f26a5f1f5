#include "growing_xml_file.h"

#include "save_file.h"
#include "xml_file.h"

#include <QFile>

namespace vlm {

bool GrowingXmlFile::write(const pugi::xml_document& doc, std::size_t added, const QString& path, QString* error)
{
    if (m_size >= 0 && path == m_path && append(doc, added, path))
        return true;
    m_size = -1;
    const QByteArray whole = xmlToBytes(doc, false);
    if (!saveFileAtomically(path, whole, error))
        return false;
    const pugi::xml_node root = doc.document_element();
    m_closing = root ? "</" + QByteArray(root.name()) + ">\n" : QByteArray();
    m_path = path;
    // A root without children is written as one empty-element tag: the
    // next record rewrites the file.
    if (root.first_child() && whole.endsWith(m_closing))
        m_size = whole.size();
    return true;
}

bool GrowingXmlFile::append(const pugi::xml_document& doc, std::size_t added, const QString& path)
{
    // The records to write: the last `added` children of the root.
    pugi::xml_node first;
    if (added > 0) {
        first = doc.document_element().last_child();
        for (std::size_t i = 1; i < added && first; ++i)
            first = first.previous_sibling();
        if (!first)
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return false;
    const qint64 closingAt = m_size - m_closing.size();
    if (file.size() != m_size || !file.seek(closingAt) || file.read(m_closing.size()) != m_closing)
        return false;
    if (!first)
        return true;
    QByteArray records;
    for (pugi::xml_node n = first; n; n = n.next_sibling())
        records += xmlNodeBytes(n, 1);
    records += m_closing;
    // One write over the closing tag: the file ends with the new records
    // and the tag again.
    if (!file.seek(closingAt) || file.write(records) != records.size())
        return false;
    m_size = closingAt + records.size();
    return true;
}

}  // namespace vlm
