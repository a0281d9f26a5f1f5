/*
 * Reads the finished mix's Formula document into plain fields plus a private copy of its CustomMix
 * element, which mixCopy copies again for each caller.
 */
#include "mix_document.h"

namespace vlm::app {

namespace {

QString elementText(const pugi::xml_document& doc, const char* path)
{
    // A missing path gives pugixml's empty node, whose text is "", so absent numeric fields read
    // as 0.
    return QString::fromUtf8(doc.select_node(path).node().text().get());
}

}  // namespace

MixDocument MixDocument::read(const pugi::xml_document& doc)
{
    MixDocument out;
    const qint64 key = elementText(doc, "//Formula/ID").trimmed().toLongLong(&out.readable);
    // An unreadable ID gives 0, the same as a mix that names no formula; readable tells them
    // apart.
    out.formulaID = out.readable ? key : 0;
    out.name = elementText(doc, "//Formula/Name");
    out.formType = qint16(elementText(doc, "//Formula/Type").toInt());
    out.jarSize = qint16(elementText(doc, "//Formula/Size").toInt());
    out.make = qint16(elementText(doc, "//Formula/Make").toInt());
    // Always a document, empty when CustomMix is absent.
    auto mix = std::make_shared<pugi::xml_document>();
    if (pugi::xml_node node = doc.select_node("//Formula/CustomMix").node())
        mix->append_copy(node);
    out.mix = std::move(mix);
    return out;
}

XmlDocPtr MixDocument::mixCopy() const
{
    XmlDocPtr copy = newXmlDoc();
    if (mix) {
        if (pugi::xml_node node = mix->first_child())
            copy->append_copy(node);
    }
    return copy;
}

}  // namespace vlm::app
