/*
 * Lays out the shared worksheet design and fills it at run time. The constructor sets the margins
 * and builds the five sections (page header, group header, detail, group footer, page footer),
 * each with its height and named fields, boxes and lines, in the design's units. translateCaptions
 * later finds fields by those names and replaces their texts from the catalogue, so it must run
 * after the constructor. fillDate writes the page header's date, and pageFooterFormat fills the
 * pharmacy block each time a page footer is formatted. bindRows and nextRow keep a cursor over the
 * detail rows, and current() reports where it stands.
 */
#include "formula_sheet.h"

#include "number_format.h"
#include "pharmacy_block.h"

namespace vlm::reports {

namespace {

// Text sizes passed to Section::text; fields given no size use the section's default.
constexpr double kLabel = 9.75;  // the bold labels and the text of the group sections
constexpr double kHead = 8.25;   // column heads and detail texts

// The design's own text of the warning box, shown when the catalogue has
// nothing better for its key.
const QString kWarningKey = QStringLiteral("Worksheet Warning");
// The line breaks split the text into five lines inside the tall lblWarning field.
// translateCaptions compares the catalogue's answer against kWarningKey, not against this text.
const QString kWarningText =
    QStringLiteral("Appropriate References Should\nBe Consulted.\nSafety And Efficacy Of These\n"
                   "Formulas Are The Responsibility Of\nThe Compounding Pharmacist.");

}  // namespace

FormulaSheet::FormulaSheet(ReportContext context) : m_context(std::move(context))
{
    page.marginLeft = 360;
    page.marginRight = 360;
    page.marginTop = 360;
    page.marginBottom = 720;

    Section& ph = pageHeader;
    // The height has to hold every field: txtFormulaName starts at 630 and is 270 high, so it ends
    // at 900, inside 915.
    ph.use(915);
    Field& title = ph.text(QStringLiteral("txtTitle"), {0, 0, 5130, 360}, 15.75, true, Align::Center);
    title.background = kSilver;
    ph.text(QStringLiteral("txtFormulaName"), {0, 630, 10260, 270}, kLabel, true);
    ph.text(QStringLiteral("txtDate"), {9630, 0, 1080, 270}, 10).whole = true;

    Section& gh = groupHeader;
    // The lowest fields are the column heads at 1260, 180 high, so they end at 1440, where Line1
    // is drawn.
    gh.use(1605);
    gh.text(QStringLiteral("lblDateMade"), {360, 0, 1980, 270}, kLabel, true);
    Field& made = gh.text(QStringLiteral("txtDateMade"), {2340, 0, 1350, 270}, kLabel);
    // The blanks are printed for a date written by hand. translateCaptions never touches this
    // field, so the blanks stay.
    made.text = QStringLiteral("___/___/_____");
    made.whole = true;
    gh.text(QStringLiteral("lblInitials"), {3870, 0, 1440, 270}, kLabel, true);
    // Box1 starts where lblInitials ends (3870 + 1440 = 5310), and Box2 likewise follows
    // lblVerified.
    gh.box(QStringLiteral("Box1"), {5310, 0, 720, 270});
    gh.text(QStringLiteral("lblVerified"), {6120, 0, 900, 270}, kLabel, true);
    gh.box(QStringLiteral("Box2"), {7110, 0, 810, 270});
    gh.text(QStringLiteral("lblMakeQTY"), {360, 540, 2520, 270}, kLabel, true);
    gh.text(QStringLiteral("txtfrm_Qty"), {3330, 540, 990, 270}, 10, false, Align::Right);
    gh.text(QStringLiteral("txtfrm_Units"), {4320, 540, 990, 270}, 10);
    gh.text(QStringLiteral("lblfrm_Cost"), {6210, 540, 630, 270}, kLabel, true);
    gh.text(QStringLiteral("txtfrm_Cost"), {6840, 540, 990, 270}).whole = true;
    gh.text(QStringLiteral("lblfrm_AWP"), {7920, 540, 540, 270}, kLabel, true);
    Field& awp = gh.text(QStringLiteral("txtfrm_AWP"), {8640, 540, 1080, 270});
    awp.framed = true;
    awp.whole = true;
    gh.line(QStringLiteral("Line2"), 90, 810, 11340, 810);
    gh.text(QStringLiteral("lblIngredients"), {0, 810, 3468, 250}, 11.25, true);
    gh.text(QStringLiteral("lblchm_Name"), {180, 1260, 1080, 180}, kHead, true);
    gh.text(QStringLiteral("lblchm_Form"), {2970, 1260, 540, 180}, kHead, true);
    gh.text(QStringLiteral("lblchm_QTY"), {3510, 1260, 810, 180}, kHead, true, Align::Right);
    gh.text(QStringLiteral("lblchm_Unit"), {4410, 1260, 540, 180}, kHead, true);
    gh.text(QStringLiteral("lblchm_Lot"), {5040, 1260, 540, 180}, kHead, true);
    gh.text(QStringLiteral("lblchm_Supplier"), {6120, 1260, 990, 180}, kHead, true);
    gh.text(QStringLiteral("lblchm_Cost"), {7200, 1260, 720, 180}, kHead, true);
    gh.text(QStringLiteral("lblchm_Notes"), {8100, 1260, 900, 180}, 8.5, true);
    gh.line(QStringLiteral("Line1"), 270, 1440, 11520, 1440);

    // The detail section is as high as each of its fields (270), so every row holds one line of
    // fields.
    Section& dt = detail;
    dt.use(270);
    dt.text(QStringLiteral("txtchm_Name"), {180, 0, 2700, 270}, kHead);
    dt.text(QStringLiteral("txtchm_Form"), {2970, 0, 450, 270}, kHead);
    dt.text(QStringLiteral("txtchm_QTY"), {3510, 0, 810, 270}, kHead, false, Align::Right);
    dt.text(QStringLiteral("txtchm_Unit"), {4410, 0, 540, 270}, 8.5);
    // The lot and supplier columns have no text field in the detail. These lines sit at mid-height
    // under lblchm_Lot (from 5040) and lblchm_Supplier (from 6120).
    dt.line(QStringLiteral("Line5"), 5040, 180, 6030, 180);
    dt.line(QStringLiteral("Line6"), 6120, 180, 7110, 180);
    dt.text(QStringLiteral("txtchm_Cost"), {7200, 0, 810, 270}, 8.5).whole = true;
    dt.text(QStringLiteral("txtchm_Notes"), {8100, 0, 3240, 270}, 8.5);

    Section& gf = groupFooter;
    // txtfrm_Instructions at 810, 270 high, ends at 1080, within the 1125 of the section.
    gf.use(1125);
    gf.line(QStringLiteral("Line3"), 180, 0, 11340, 0);
    gf.text(QStringLiteral("lblfrm_Desc"), {0, 180, 1170, 270}, kLabel, true);
    gf.text(QStringLiteral("txtfrm_Desc"), {1170, 180, 10080, 270}, kLabel);
    gf.text(QStringLiteral("lblfrm_Instructions"), {0, 540, 1890, 270}, kLabel, true);
    gf.text(QStringLiteral("txtfrm_Instructions"), {90, 810, 11340, 270}, kLabel);

    Section& pf = pageFooter;
    // The lowest parts are boxStore (630 + 1710 = 2340) and txtDEA (1980 + 270 = 2250), both
    // inside 2475.
    pf.use(2475);
    pf.line(QStringLiteral("Line4"), 90, 90, 11340, 90);
    // Shape1 lies over lbllog_Lot and lblExpDate at the same top, so it frames both labels in one
    // box.
    pf.box(QStringLiteral("Shape1"), {180, 180, 3960, 270});
    pf.text(QStringLiteral("lbllog_Lot"), {180, 180, 1080, 270});
    pf.text(QStringLiteral("lblExpDate"), {1980, 180, 1080, 270});
    // The field is 1440 high, so all five lines of kWarningText fit inside the frame.
    Field& warning = pf.text(QStringLiteral("lblWarning"), {360, 630, 2970, 1440}, kLabel, false, Align::Center);
    warning.framed = true;
    warning.text = kWarningText;
    pf.box(QStringLiteral("boxStore"), {4590, 630, 5760, 1710});
    pf.text(QStringLiteral("txtStore"), {4860, 810, 5310, 270}, kLabel);
    pf.text(QStringLiteral("txtAdd1"), {4860, 1080, 5310, 270}, kLabel);
    pf.text(QStringLiteral("txtCity"), {4860, 1350, 5310, 270}, kLabel);
    pf.text(QStringLiteral("lblPhone"), {4860, 1620, 720, 270}, kLabel);
    pf.text(QStringLiteral("txtPhone"), {5580, 1620, 1710, 270}, kLabel);
    pf.text(QStringLiteral("lblFax"), {7470, 1620, 450, 270}, kLabel);
    pf.text(QStringLiteral("txtFax"), {7920, 1620, 2250, 270}, kLabel);
    pf.text(QStringLiteral("lblDEA"), {4860, 1980, 1260, 270}, kLabel);
    pf.text(QStringLiteral("txtDEA"), {6120, 1980, 2160, 270}, 10);
}

// Each entry names the section to search, the field's name there and the catalogue key. A name
// must match one given in the constructor in that same section. "Cost" serves both lblchm_Cost and
// lblfrm_Cost, and "Lot #" serves both lot labels.
void FormulaSheet::translateCaptions(const QString& makeQtyKey, const QString& titleKey)
{
    const Translate& T = m_context.T;
    const struct {
        Section* section;
        const char* field;
        QString key;
    } captions[] = {
        {&groupHeader, "lblchm_Cost", QStringLiteral("Cost")},
        {&groupHeader, "lblchm_Form", QStringLiteral("Form")},
        {&groupHeader, "lblchm_Lot", QStringLiteral("Lot #")},
        {&groupHeader, "lblchm_Name", QStringLiteral("Chemical")},
        {&groupHeader, "lblchm_Notes", QStringLiteral("Notes")},
        {&groupHeader, "lblchm_QTY", QStringLiteral("Quantity")},
        {&groupHeader, "lblchm_Supplier", QStringLiteral("Supplier")},
        {&groupHeader, "lblchm_Unit", QStringLiteral("Units")},
        {&groupHeader, "lblDateMade", QStringLiteral("Date Made")},
        {&pageFooter, "lblDEA", QStringLiteral("Pharmacy #")},
        {&pageFooter, "lblExpDate", QStringLiteral("Exp. Date")},
        {&pageFooter, "lblFax", QStringLiteral("Fax")},
        {&groupHeader, "lblfrm_AWP", QStringLiteral("AWP")},
        {&groupHeader, "lblfrm_Cost", QStringLiteral("Cost")},
        {&groupFooter, "lblfrm_Desc", QStringLiteral("Description")},
        {&groupFooter, "lblfrm_Instructions", QStringLiteral("Instructions")},
        {&groupHeader, "lblInitials", QStringLiteral("Made by")},
        {&pageFooter, "lbllog_Lot", QStringLiteral("Lot #")},
        {&groupHeader, "lblMakeQTY", makeQtyKey},
        {&groupHeader, "lblVerified", QStringLiteral("Verified")},
        {&pageHeader, "txtTitle", titleKey},
        {&groupHeader, "lblIngredients", QStringLiteral("Chemical Ingredients")},
        {&pageFooter, "lblPhone", QStringLiteral("Phone")},
    };
    for (const auto& c : captions)
        (*c.section)[QLatin1String(c.field)].setText(T(c.key));
    // The catalogue gives the bare key back when it has no text for it: the
    // box then keeps the design's own English text.
    const QString warning = T(kWarningKey);
    if (warning != kWarningKey)
        pageFooter[QStringLiteral("lblWarning")].setText(warning);
}

// Only the shape of the window is set here. It starts 50 down, 80% of the screen wide and 95% of
// the screen high.
void FormulaSheet::reportStart()
{
    window.sized = true;
    window.top = 50;
    window.widthOfScreen = 0.8;
    window.heightOfScreen = 0.95;
}

void FormulaSheet::fillDate()
{
    // Gives a two-digit month, day and year, zero-padded and joined by hyphens, taken from the
    // context's date rather than the system clock.
    pageHeader[QStringLiteral("txtDate")].setText(m_context.today.toString(QStringLiteral("MM-dd-yy")));
}

void FormulaSheet::pageFooterFormat()
{
    // Runs for every page footer, so each page repeats the pharmacy's name, address, phone, fax
    // and number from the context.
    fillPharmacyBlock(pageFooter, m_context.pharmacy);
}

void FormulaSheet::bindRows(std::size_t count)
{
    // Resets the cursor, so a second binding starts again at row 0. Until bindRows is called,
    // m_rows is 0 and nextRow reports the end at once.
    m_rows = count;
    m_next = 0;
    m_current = 0;
}

void FormulaSheet::nextRow(bool& eof)
{
    // With count 3, four calls set current to 0, 1 and 2, and the fourth sets eof. At the end
    // current keeps its last value (2).
    eof = m_next >= m_rows;
    if (!eof)
        m_current = m_next++;
}

QString FormulaSheet::quantity(double value) const
{
    // Three decimals with the context's locale separators, so 2.5 reads as "2.500".
    return app::formatNumber(value, app::NumberPattern::Plain3, m_context.locale);
}

QString FormulaSheet::typeName(int formType) const
{
    return listEntry(m_context.formulaTypes, formType);
}

}  // namespace vlm::reports
