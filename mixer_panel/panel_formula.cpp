/*
 * Builds the Formula document written back after a mix from a clsFormula's fields, and makes the
 * empty CustomMix document a new formula starts with. getFormulaXML copies the formula's CustomMix
 * element into the new document. It reads the Results document only for a missing type or jar
 * size. A caught failure is reported and yields a null document.
 */
#include "panel_formula.h"

#include "error_reporter.h"
#include "jar_size.h"

#include <stdexcept>

namespace vlm::ctl {

namespace {

void appendText(pugi::xml_node parent, const char* name, const QString& text)
{
    // pugixml copies the UTF-8 bytes into the node, so the temporary QByteArray may go right after
    // the call.
    parent.append_child(name).text().set(text.toUtf8().constData());
}

}  // namespace

// A new formula gets its own empty mix document rather than a null one, so getFormulaXML finds a
// CustomMix element even when no mix was set.
clsFormula::clsFormula() : frm_Mix(emptyCustomMix()) {}

XmlDoc clsFormula::emptyCustomMix()
{
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node mix = doc->append_child("CustomMix");
    mix.append_attribute("PreGrind").set_value("0");
    mix.append_attribute("FreeSpin").set_value("0");
    return doc;
}

std::int16_t clsFormula::jarSizeFor(int quantity, std::int16_t unchanged)
{
    return jarSizeForQuantity(quantity, unchanged);
}

XmlDoc clsFormula::getFormulaXML(const XmlDoc& xmlResults, ErrorReporter* err) const
{
    try {
        // Read only when the holder lacks a type or a jar size.
        auto resultsValue = [&xmlResults]() {
            // "//Results" finds the first Results element at any depth, so it need not be the
            // root.
            const pugi::xml_node results = xmlResults ? xmlResults->select_node("//Results").node() : pugi::xml_node();
            if (!results)
                throw std::invalid_argument("There is no Results document to take the type and jar size from");
            const pugi::xml_attribute value = results.attribute("Value");
            if (!value)
                throw std::invalid_argument("The Results element has no Value");
            return QString::fromUtf8(value.value());
        };

        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node formula = doc->append_child("Formula");
        appendText(formula, "ID", QString::number(FormulaID));
        appendText(formula, "Name", frm_Name);
        // A Value of "0307" gives Type "03" and Size "07". A Value shorter than four characters
        // gives a shorter or empty text rather than an error.
        appendText(formula, "Type", frm_FormType > 0 ? QString::number(frm_FormType) : resultsValue().left(2));
        appendText(formula, "Size", frm_JarSize > 0 ? QString::number(frm_JarSize) : resultsValue().mid(2, 2));
        appendText(formula, "QTY", QString::number(frm_Quantity));
        appendText(formula, "Make", QString::number(makeQuantity));

        const pugi::xml_node mix = frm_Mix ? frm_Mix->child("CustomMix") : pugi::xml_node();
        if (!mix)
            throw std::invalid_argument("The formula's mix document has no CustomMix element");
        // append_copy duplicates the element, so later changes to frm_Mix leave the returned
        // document as it is.
        formula.append_copy(mix);
        return doc;
    } catch (const std::exception& e) {
        // A null reporter only silences the report; the caller still gets a null document.
        if (err)
            err->report(QStringLiteral("clsFormula:getFormulaXML"), e);
        return nullptr;
    }
}

}  // namespace vlm::ctl
