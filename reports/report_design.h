#pragma once

// A report design of our own: sections holding fields at positions in twips,
// and the events a design handles while the engine runs it over its rows
// (see report_engine.h).  Designs derive from ReportDesign, build their
// sections in the constructor, take their data through input members and
// fill their fields in the format events.  No GUI types.

#include "number_format.h"
#include "report_page.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlm::reports {

enum class FieldKind { Text, Line, Box, Barcode };

// One field of a section.  Text fields (the designs' labels and text boxes
// alike) use rect, text and the style; a line runs from (x1, y1) to (x2, y2);
// a box uses rect, outline and fill; a bar code prints its text as Code 128
// bars across rect (code128.h).  Positions are within the section.
struct Field {
    QString name;
    FieldKind kind = FieldKind::Text;
    TwipsRect rect;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
    FontSpec font;
    Align align = Align::Left;
    bool visible = true;
    bool framed = false;
    std::optional<Rgb> background;
    bool outline = true;
    std::optional<Rgb> fill;
    int weight = 1;
    // A numeric field keeps its value beside its text (see TextItem).
    std::optional<double> number;
    int decimals = 0;
    // The spreadsheet number format of the value where its decimals do not
    // tell it (money: the currency symbol; see setMoney).
    QString numberFormat;
    // Money, a quantity or a date: drawn as small as it takes, never cut.
    bool whole = false;
    // Uses the free room beside its box on its line before it is drawn
    // smaller (room_beside.h).
    bool roomBeside = false;
    // The left edge (within its section) of the spreadsheet column it goes
    // to, where that is not its own; see inColumnOf.
    std::optional<int> sheetLeft;
    // Its text is a line of parts with tabs between them (see TextItem).
    bool tabbedParts = false;

    // Exports in the spreadsheet column of `heading`, the field it stands
    // under on the page.
    Field& inColumnOf(const Field& heading)
    {
        sheetLeft = heading.rect.left;
        return *this;
    }

    void setText(const QString& value)
    {
        text = value;
        number.reset();
        numberFormat.clear();
    }
    void setNumber(double value, int places, const QString& shown)
    {
        text = shown;
        number = value;
        decimals = places;
        numberFormat.clear();
    }
    // Money as the page shows it in `pattern`, and for a spreadsheet the
    // amount as stored (all its decimals) with a currency format that shows
    // the symbol and two decimals.
    void setMoney(app::Money amount, const QString& symbol, app::MoneyPattern pattern, const QLocale& locale);
};

class Section {
public:
    explicit Section(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    // A design uses only the sections it makes present; the engine skips the
    // others.
    bool present = false;
    // Set in the section's format event to leave the section out this time.
    bool visible = true;
    int height = 0;

    // Adds fields; the reference is valid until the next field is added.
    Field& text(const QString& name, TwipsRect rect, double points = 10.0, bool bold = false,
                Align align = Align::Left);
    Field& line(const QString& name, int x1, int y1, int x2, int y2, int weight = 1);
    Field& box(const QString& name, TwipsRect rect);
    Field& barcode(const QString& name, TwipsRect rect);
    // Makes the section present with that height.
    void use(int sectionHeight)
    {
        present = true;
        height = sectionHeight;
    }

    // The field of that name; a name the design does not hold is a fault of
    // the design and throws std::logic_error.
    Field& operator[](const QString& name);
    Field* find(const QString& name);
    void remove(const QString& name);
    const std::vector<Field>& fields() const { return m_fields; }
    std::vector<Field>& fields() { return m_fields; }

private:
    QString m_name;
    std::vector<Field> m_fields;
};

// Paper, margins and columns.  With more than one column the detail section
// is laid out in cells of columnWidth, across and then down (label sheets);
// the other sections span the page.
struct PageSetup {
    int paperWidth = 12240;  // Letter, portrait
    int paperHeight = 15840;
    int marginLeft = 1440;
    int marginRight = 1440;
    int marginTop = 1440;
    int marginBottom = 1440;
    int columns = 1;
    int columnWidth = 0;
};

// Where the preview window goes, as a design asks at its start: the top edge
// in twips and the size as fractions of the screen; the left edge is the
// window system's.  Unsized: the preview's own size.
struct PreviewWindow {
    bool sized = false;
    int top = 0;
    double widthOfScreen = 1.0;
    double heightOfScreen = 1.0;
};

class ReportDesign {
public:
    ReportDesign();
    virtual ~ReportDesign();
    ReportDesign(const ReportDesign&) = delete;
    ReportDesign& operator=(const ReportDesign&) = delete;

    PageSetup page;
    Section reportHeader{QStringLiteral("ReportHeader")};
    Section pageHeader{QStringLiteral("PageHeader")};
    Section groupHeader{QStringLiteral("GroupHeader1")};
    Section detail{QStringLiteral("Detail")};
    Section groupFooter{QStringLiteral("GroupFooter1")};
    Section pageFooter{QStringLiteral("PageFooter")};
    Section reportFooter{QStringLiteral("ReportFooter")};

    // The preview window's caption and placement.
    QString caption;
    PreviewWindow window;
    // The device name of the report's printer; empty for the system's
    // default printer.
    QString printerName;

    // The page being laid out, from 1, while the engine runs the design.
    int pageNumber() const { return m_pageNumber; }

    // Events, in the order the engine raises them: reportStart once; then,
    // as the pages fill, the format event of each section just before it is
    // laid out (page header at the top of each page, page footer when a page
    // is full); fetchData before each detail row.  terminate runs when the
    // report is released.  An exception from any event ends the run.
    virtual void reportStart() {}
    // Sets eof when there is no further detail row; otherwise moves to the
    // next row.  The default has no rows.
    virtual void fetchData(bool& eof) { eof = true; }
    // The group of the current row: the group footer and a new group header
    // are laid out when it changes.  The default puts all rows in one group.
    virtual QString groupKey() { return {}; }
    virtual void reportHeaderFormat() {}
    virtual void pageHeaderFormat() {}
    virtual void groupHeaderFormat() {}
    virtual void detailFormat() {}
    virtual void groupFooterFormat() {}
    virtual void pageFooterFormat() {}
    virtual void reportFooterFormat() {}
    virtual void terminate() {}

    // Where the laid-out pages go: previewed (and printed from there) or
    // exported as a spreadsheet.
    enum class Output { Print, Export };
    // Why the laid-out pages cannot be printed as they are (a design that
    // prints nothing cut, with a text too long for its place), told to the
    // user before anything is previewed or exported, in the words of
    // `output`; empty when they can.
    virtual QString cannotPrint(const RenderedReport& /*pages*/, Output /*output*/) const { return {}; }

private:
    friend class ReportEngine;
    int m_pageNumber = 0;
};

}  // namespace vlm::reports
