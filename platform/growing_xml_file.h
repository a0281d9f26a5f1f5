#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <cstddef>

namespace vlm {

// The file of an XML document that only grows: records are appended to its
// root element and the file is brought up to date after each addition.
// An addition writes only the new records, in place of the root's closing
// tag, so its cost does not grow with the file, and the file is a whole
// document after every write.  Whenever the file is not as this object left
// it (the first write, a new document, a file changed or removed by someone
// else, a failed write) the whole document is written instead, through a
// temporary file and a rename.  The file has the form saveXmlAtomically
// gives a document without a declaration, byte for byte.
class GrowingXmlFile {
public:
    // The document was replaced: the next write is whole.
    void reset() { m_size = -1; }

    // Brings the file at `path` up to `doc`, whose root element got its last
    // `added` children since the last write.  False (with the reason in
    // `error`) when the file could not be written; the next write then
    // writes it whole.
    bool write(const pugi::xml_document& doc, std::size_t added, const QString& path, QString* error = nullptr);

private:
    bool append(const pugi::xml_document& doc, std::size_t added, const QString& path);

    QString m_path;
    qint64 m_size = -1;    // the file as last written; -1: not known
    QByteArray m_closing;  // the root's closing tag and line break, at the end of the file
};

}  // namespace vlm
