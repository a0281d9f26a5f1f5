// The panel's formula holder and the Formula document it writes after a mix.
#include "error_reporter.h"
#include "fakes.h"
#include "panel_formula.h"
#include "xml_file.h"

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::ctl;

namespace {

// The root Results element carries the Value attribute that getFormulaXML reads type and size from
// when the holder has none.
XmlDoc resultsWithValue(const char* value)
{
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = doc->append_child("Results");
    root.append_attribute("Value").set_value(value);
    root.append_attribute("Desc").set_value("Value Returned for Previous Mix");
    return doc;
}

// An absent element yields an empty string, because pugixml returns empty nodes and texts instead
// of null.
QString text(const XmlDoc& doc, const char* element)
{
    return QString::fromUtf8(doc->child("Formula").child(element).text().get());
}

}  // namespace

// A new holder has zero ID, type and jar size. Its mix document holds only a CustomMix element
// with PreGrind and FreeSpin at 0.
TEST(PanelFormula, ANewHolderHasAnEmptyCustomMix)
{
    clsFormula holder;
    EXPECT_EQ(holder.FormulaID, 0);
    EXPECT_EQ(holder.frm_FormType, 0);
    EXPECT_EQ(holder.frm_JarSize, 0);
    ASSERT_TRUE(holder.frm_Mix);
    EXPECT_EQ(QString::fromUtf8(xmlToBytes(*holder.frm_Mix, false)).trimmed(),
              QStringLiteral("<CustomMix PreGrind=\"0\" FreeSpin=\"0\" />"));
}

TEST(PanelFormula, TypeAndJarSizeComeFromTheResultsWhenTheHolderHasNone)
{
    struct Case {
        std::int16_t type;
        std::int16_t jar;
        const char* resultsValue;  // none: no Results element at all
        const char* expectType;
        const char* expectSize;
    };
    // When the holder's type or jar size is 0, the value is taken from Results' Value: the first
    // two characters for Type and the next two for Size. The leading zero is kept, so "03040001A"
    // gives 03 and 04. A nonzero holder value is written as its number.
    const Case cases[] = {
        {3, 5, "09010001A", "3", "5"},  {0, 0, "03040001A", "03", "04"},  // a cleared panel, as after Get last ID
        {9, 0, "09061500A", "9", "06"}, {0, 7, "05020000A", "05", "7"},
        {3, 5, nullptr, "3", "5"},  // the Results are not read
    };
    for (const Case& c : cases) {
        ErrorReporter err;
        clsFormula holder;
        // 70000 does not fit in 16 bits, yet it is written in full.
        holder.FormulaID = 70000;  // keys are wider than 16 bits
        // The name contains markup characters; reading it back unchanged shows that the document
        // stores them escaped.
        holder.frm_Name = QStringLiteral("Cream <A> & \"B\"");
        holder.frm_FormType = c.type;
        holder.frm_JarSize = c.jar;
        holder.frm_Quantity = 120;
        holder.makeQuantity = 240;
        // With no resultsValue, an empty document without a Results element is passed; both holder
        // values are nonzero, so it is never needed.
        const XmlDoc results =
            c.resultsValue ? resultsWithValue(c.resultsValue) : std::make_shared<pugi::xml_document>();

        const XmlDoc doc = holder.getFormulaXML(results, &err);
        ASSERT_TRUE(doc) << err.tags().join(QLatin1Char(' ')).toStdString();
        QStringList order;
        for (pugi::xml_node n : doc->child("Formula").children())
            order << QString::fromUtf8(n.name());
        // The Formula children must come in exactly this order.
        EXPECT_EQ(order, (QStringList{"ID", "Name", "Type", "Size", "QTY", "Make", "CustomMix"}));
        EXPECT_EQ(text(doc, "ID"), QStringLiteral("70000"));
        EXPECT_EQ(text(doc, "Name"), holder.frm_Name);
        EXPECT_EQ(text(doc, "Type"), QLatin1String(c.expectType));
        EXPECT_EQ(text(doc, "Size"), QLatin1String(c.expectSize));
        EXPECT_EQ(text(doc, "QTY"), QStringLiteral("120"));
        EXPECT_EQ(text(doc, "Make"), QStringLiteral("240"));
        EXPECT_TRUE(err.reports().empty());
    }
}

// The document holds a copy of frm_Mix taken at the call. Changing the holder's mix afterwards
// leaves the written CustomMix with PreGrind 0 and its Mix child.
TEST(PanelFormula, TheCustomMixIsACopy)
{
    ErrorReporter err;
    clsFormula holder;
    holder.frm_Mix->child("CustomMix").append_child("Mix").append_attribute("LiftRPM").set_value("480");
    const XmlDoc doc = holder.getFormulaXML(resultsWithValue("03040001A"), &err);
    ASSERT_TRUE(doc);
    holder.frm_Mix->child("CustomMix").remove_children();
    holder.frm_Mix->child("CustomMix").attribute("PreGrind").set_value("5");

    const pugi::xml_node mix = doc->child("Formula").child("CustomMix");
    EXPECT_STREQ(mix.attribute("PreGrind").value(), "0");
    EXPECT_STREQ(mix.child("Mix").attribute("LiftRPM").value(), "480");
}

// Each case breaks one input: a missing Results element or document while the type is 0, or a
// missing CustomMix element or mix document. getFormulaXML then returns a null document and
// reports once under clsFormula:getFormulaXML.
TEST(PanelFormula, FailuresAreReportedWithoutADocument)
{
    struct Case {
        const char* name;
        std::int16_t type;
        XmlDoc results;
        XmlDoc mix;
    };
    auto notAMix = std::make_shared<pugi::xml_document>();
    notAMix->append_child("Formula");
    const Case cases[] = {
        {"no Results element", 0, std::make_shared<pugi::xml_document>(), clsFormula::emptyCustomMix()},
        {"no Results document", 0, nullptr, clsFormula::emptyCustomMix()},
        {"no CustomMix element", 3, resultsWithValue("03040001A"), notAMix},
        {"no mix document", 3, resultsWithValue("03040001A"), nullptr},
    };
    for (const Case& c : cases) {
        ErrorReporter err;
        clsFormula holder;
        holder.frm_FormType = c.type;
        holder.frm_JarSize = 4;
        holder.frm_Mix = c.mix;
        EXPECT_FALSE(holder.getFormulaXML(c.results, &err)) << c.name;
        EXPECT_EQ(err.tags(), QStringList{QStringLiteral("clsFormula:getFormulaXML")}) << c.name;
    }
}
