#pragma once

// How the text of a text item is shown so that nothing printed is clipped.
// The painter draws what fitText gives, so the preview, the printout and
// the PDF say the same thing; the spreadsheet export, whose cells have no
// box, writes the whole text.
//
// A field may first take the room beside its box (room_beside.h); the box
// of its item is then where the text goes.
//
// A box holds one line unless its height holds two lines of its font, in
// which case the text wraps at word boundaries.  A text that does not fit
// its box is drawn smaller, as much as it takes, down to kLegiblePoints
// (never larger than the design's size).  What still does not fit is cut at
// its end with an ellipsis, and never in the middle of a number; a whole
// item (money, a quantity, a date: TextItem::whole, and every numeric item)
// is never cut but drawn as small as it takes.
//
// Sizes are measured in the fonts the painter uses (reportFont), with a
// little room to spare for the rounding of the devices.  A text drawn
// smaller may come closer to the sides of its box.

#include "report_page.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QFontMetricsF;

namespace vlm::reports {

// The smallest size a text is drawn in to make it fit, unless it is whole.
constexpr double kLegiblePoints = 5.0;
// Text keeps this distance from the sides of its box (twips); a text drawn
// smaller to fit keeps the smaller one.
constexpr int kTextPadding = 30;
constexpr int kFittedPadding = 15;
// Least room between the texts of neighbouring fields on a line (twips),
// and between the parts of a line with tabs.
constexpr int kTextGap = 60;
// Tab stops of a one-line, left-aligned text: every half inch from the start
// of its text.
constexpr int kTabStop = 720;

// Where the part after a tab starts when the part before it ends at `x`
// (twips from the start of the text): at the first tab stop that leaves
// kTextGap after it, so that a part ending just short of a stop does not run
// into the next one.
double nextTabStop(double x);

struct FittedText {
    QString text;                // the whole text, or its beginning and an ellipsis
    double points = 10.0;        // the size it is drawn in
    bool wraps = false;          // broken into lines at word boundaries
    QStringList lines;           // of a text that wraps, as they are drawn
    bool tabbed = false;         // one line whose parts stand at the tab stops
    bool cut = false;            // the text did not fit whole
    int padding = kTextPadding;  // from the sides of the box
};

FittedText fitText(const TextItem& item);

// The width of a box that holds the one-line text of `item` at its design
// size with kTextPadding on both sides.
int widthToFit(const TextItem& item);

// The font of a report text at a size, with a pixel size in twips (a point
// is 20 twips), and its metrics; kept for the run of the program.
const QFont& reportFont(const FontSpec& spec, double points);
const QFontMetricsF& reportMetrics(const FontSpec& spec, double points);

// The width of a one-line text in `metrics`; with `tabbed`, its parts at the
// tab stops.
double lineWidth(const QString& text, const QFontMetricsF& metrics, bool tabbed);

}  // namespace vlm::reports
