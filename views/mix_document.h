#pragma once

// The Formula document that comes back with a finished mix, read once: the
// formula it names, how that was made (type, jar, quantity) and the mixing
// program it ran.

#include "record_support.h"

#include <QString>

#include <pugixml.hpp>

namespace vlm::app {

struct MixDocument {
    // False when the document's ID cannot be read as a number.
    bool readable = false;
    // The formula mixed; 0 when the mix names none ("Get last ID", which
    // clears the panel first) or the ID cannot be read.
    qint64 formulaID = 0;
    QString name;
    qint16 formType = 0;
    qint16 jarSize = 0;
    // The quantity made.
    qint16 make = 0;
    // The document's CustomMix element (an empty document when it has none).
    std::shared_ptr<const pugi::xml_document> mix;

    static MixDocument read(const pugi::xml_document& doc);
    // A new document holding a copy of the mixing program, for a formula.
    XmlDocPtr mixCopy() const;
};

}  // namespace vlm::app
