/*
 * Writes pugixml documents and nodes into byte arrays through an in-memory writer, and loads files
 * and text into documents. saveXmlAtomically() sets the encoding named by a kept declaration to
 * UTF-8 before handing the bytes to saveFileAtomically(), because everything is written as UTF-8.
 */
#include "xml_file.h"

#include "save_file.h"

#include <QFile>

namespace vlm {

namespace {

// pugixml writes its output in pieces, and each piece is appended to out in order.
struct ByteArrayWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override
    {
        out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

}  // namespace

QByteArray xmlToBytes(const pugi::xml_document& doc, bool declaration, bool indent)
{
    ByteArrayWriter writer;
    // Indentation is one tab for each nesting level.
    unsigned flags = indent ? pugi::format_indent : pugi::format_raw;
    if (!declaration)
        flags |= pugi::format_no_declaration;
    // Whatever encoding the file was read in, it is written as UTF-8; a kept
    // declaration must then say so.
    doc.save(writer, "\t", flags, pugi::encoding_utf8);
    return writer.out;
}

QString xmlText(const pugi::xml_node& node)
{
    ByteArrayWriter writer;
    // format_raw adds no white space, and printing a single node writes no declaration.
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromUtf8(writer.out);
}

QByteArray xmlNodeBytes(const pugi::xml_node& node, unsigned depth)
{
    ByteArrayWriter writer;
    // At depth 2, the node's lines start with two tabs, as they would inside the whole document.
    node.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, depth);
    return writer.out;
}

bool saveXmlAtomically(const pugi::xml_document& doc, const QString& path, bool declaration, QString* error)
{
    // Only top-level nodes are looked at; a declaration without an encoding attribute is left as
    // it is.
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration) {
            pugi::xml_attribute enc = child.attribute("encoding");
            if (enc)
                enc.set_value("UTF-8");
        }
    }
    return saveFileAtomically(path, xmlToBytes(doc, declaration), error);
}

pugi::xml_parse_result loadXmlFile(pugi::xml_document& doc, const QString& path)
{
    doc.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The document was reset above, so a file that cannot be opened leaves it empty with a
        // failed status.
        pugi::xml_parse_result failed;
        failed.status = pugi::status_file_not_found;
        return failed;
    }
    const QByteArray data = file.readAll();
    // No encoding is given, so pugixml works out the file's encoding itself.
    return doc.load_buffer(data.constData(), static_cast<size_t>(data.size()),
                           pugi::parse_default | pugi::parse_declaration);
}

pugi::xml_parse_result loadXmlText(pugi::xml_document& doc, const QString& text)
{
    doc.reset();
    // The QString is converted to UTF-8, and the parse is told that encoding explicitly.
    const QByteArray data = text.toUtf8();
    return doc.load_buffer(data.constData(), static_cast<size_t>(data.size()),
                           pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
}

}  // namespace vlm
