#pragma once

// The rendered pages of a report: positioned items in twips (1440 to the
// inch) from the top left corner of the paper.  A report is laid out once;
// its pages are then painted on the preview, the printer and a PDF, and
// exported as a spreadsheet, so all of them show the same items.  Plain
// values, no GUI types.

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace vlm::reports {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect&) const = default;
};

enum class Align { Left, Center, Right };

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double points = 10.0;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

// An RGB colour as 0xRRGGBB.
using Rgb = unsigned int;
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kSilver = 0xC0C0C0;

// Text in a box, top-aligned: one line, or wrapped at word boundaries when
// the box is two lines high; drawn smaller where it does not fit (see
// text_fit.h).
struct TextItem {
    TwipsRect rect;
    QString text;
    FontSpec font;
    Align align = Align::Left;
    bool framed = false;            // a thin frame on all four sides
    std::optional<Rgb> background;  // filled behind the text
    // The value of a numeric field and its number of decimals, so that an
    // export can write a number instead of its text.
    std::optional<double> number;
    int decimals = 0;
    // Its spreadsheet number format where the decimals do not tell it
    // (money: the currency symbol); empty for a plain number.
    QString numberFormat;
    // Never cut to fit its box (money, a quantity, a date); so is every
    // numeric item.
    bool whole = false;
    // The left edge that decides its spreadsheet column, where that is not
    // its own: a value under a heading of another width shares the heading's
    // column (see sheet_cells.h).
    std::optional<int> sheetLeft;
    // The name of the design's field it shows.
    QString field;
    // A line the report composed of parts with tab characters between them
    // (the log report's name line): an export gives each part a cell.  Any
    // other text is one cell, whole, whatever it holds.
    bool tabbedParts = false;
    bool operator==(const TextItem&) const = default;
};

// A straight line; its weight in pixels of the screen (1 thin, 4 heavy).
struct LineItem {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int weight = 1;
    bool operator==(const LineItem&) const = default;
};

// A rectangle: its outline, its filling, or both.
struct BoxItem {
    TwipsRect rect;
    bool outline = true;
    int weight = 1;
    std::optional<Rgb> fill;
    bool operator==(const BoxItem&) const = default;
};

using PageItem = std::variant<TextItem, LineItem, BoxItem>;

struct RenderedPage {
    int width = 12240;  // Letter
    int height = 15840;
    std::vector<PageItem> items;
    bool operator==(const RenderedPage&) const = default;

    // The text items of the page, in the order they were laid out.
    std::vector<const TextItem*> texts() const;
};

// The cells of a report laid out in columns (the label sheets): where the
// first cell of every page starts, the size of a cell, how many go across
// and down a page, and the distinct left and top edges of the text fields
// within a cell, in order.  A spreadsheet export gives every cell a block of
// its own in the place of the cell on the sheet.
struct CellGrid {
    int left = 0;
    int top = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 1;
    int rows = 1;
    std::vector<int> fieldLefts;
    std::vector<int> fieldTops;
    bool operator==(const CellGrid&) const = default;
};

struct RenderedReport {
    std::vector<RenderedPage> pages;
    std::optional<CellGrid> grid;  // for a report laid out in columns
    bool operator==(const RenderedReport&) const = default;
};

// Twips per point and per screen pixel (at 96 dots per inch).
constexpr int kTwipsPerPoint = 20;
constexpr int kTwipsPerPixel = 15;

}  // namespace vlm::reports
