#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace vlm {

// Serialised form of a document.  With `declaration` false no XML declaration
// is added (one the document holds as a node is still written).
QByteArray xmlToBytes(const pugi::xml_document& doc, bool declaration = false, bool indent = true);

// The XML text of one element or document, without a declaration and without
// added white space (the form a document is kept in when stored as text).
QString xmlText(const pugi::xml_node& node);

// The text of one node as xmlToBytes writes it (indented) at nesting depth
// `depth` of its document.
QByteArray xmlNodeBytes(const pugi::xml_node& node, unsigned depth);

// Writes the document to `path` through a temporary file and a rename.
bool saveXmlAtomically(const pugi::xml_document& doc, const QString& path, bool declaration = false,
                       QString* error = nullptr);

// Loads `path` into `doc`.  Returns the parse result; a missing or unreadable
// file gives a failed result with an empty document.  Declarations are kept as
// nodes so a file is written back with the declaration it had.
pugi::xml_parse_result loadXmlFile(pugi::xml_document& doc, const QString& path);

// Parses XML text (UTF-8) into `doc`.
pugi::xml_parse_result loadXmlText(pugi::xml_document& doc, const QString& text);

}  // namespace vlm
