#include "room_beside.h"

#include "text_fit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace vlm::reports {

namespace {

// A widened box keeps this from a neighbour's text, and from the box of a
// neighbour widened with it: a text drawn smaller keeps kFittedPadding from
// the sides of its box, so the texts keep kTextGap.
constexpr int kToText = kTextGap - kFittedPadding;
constexpr int kToBox = kTextGap - 2 * kFittedPadding;

struct Span {
    double left = 0;
    double right = 0;
};

// Money, a quantity, a date: never cut (text_fit.h).
bool whole(const TextItem& t)
{
    return t.whole || t.number.has_value();
}

bool onOneLine(const TextItem& a, const TextItem& b)
{
    return a.rect.top < b.rect.top + b.rect.height && b.rect.top < a.rect.top + a.rect.height;
}

// Where the text of an item is drawn in its box, side to side.
Span drawnSpan(const TextItem& t)
{
    const FittedText fit = fitText(t);
    const double inLeft = t.rect.left + fit.padding;
    const double inRight = t.rect.left + t.rect.width - fit.padding;
    if (fit.wraps)
        return {inLeft, inRight};
    const double w = lineWidth(fit.text, reportMetrics(t.font, fit.points), fit.tabbed);
    switch (t.align) {
    case Align::Left: return {inLeft, inLeft + w};
    case Align::Right: return {inRight - w, inRight};
    case Align::Center: break;
    }
    const double middle = (inLeft + inRight) / 2;
    return {middle - w / 2, middle + w / 2};
}

// Whether the item is one line that does not fit its box at its design size.
bool needsRoom(const TextItem& t)
{
    return !t.text.trimmed().isEmpty() && !fitText(t).wraps && widthToFit(t) > t.rect.width;
}

// The width the boxes of a run of neighbours take side by side when each
// holds its text at its design size.
double widthOf(const std::vector<TextItem*>& run)
{
    double total = kToBox * double(run.size() - 1);
    for (const TextItem* t : run)
        total += widthToFit(*t);
    return total;
}

// Where a run needs `more` room than the texts after it on its line leave,
// and those are left-aligned (a caption and its value), they move right
// together by as much as the end of the last one's box leaves free, up to
// `more`.  Gives how far they moved.
double makeRoomAfter(const std::vector<TextItem*>& after, double more)
{
    if (after.empty() || more <= 0)
        return 0;
    for (const TextItem* t : after) {
        if (t->align != Align::Left || fitText(*t).wraps)
            return 0;
    }
    TextItem& end = *after.back();
    const int push = std::min(int(std::ceil(more)), std::max(0, end.rect.width - widthToFit(end)));
    if (push == 0)
        return 0;
    for (TextItem* t : after) {
        if (!t->sheetLeft)
            t->sheetLeft = t->rect.left;
        t->rect.left += push;
    }
    end.rect.width -= push;
    return push;
}

// Places the boxes of a run of neighbours that need room between `from` and
// `to`: each where its own box would hold it, moved aside as little as
// keeps them apart; where that is too little room, each narrower by the
// same share of its text.
void placeRun(const std::vector<TextItem*>& run, double from, double to)
{
    const std::size_t k = run.size();
    const double total = widthOf(run);
    std::vector<double> widths(k);
    double texts = 0;
    for (std::size_t i = 0; i < k; ++i) {
        widths[i] = widthToFit(*run[i]);
        texts += widths[i] - 2 * kTextPadding;
    }
    std::vector<double> lefts(k);
    if (total <= to - from) {
        for (std::size_t i = 0; i < k; ++i) {
            const TwipsRect& r = run[i]->rect;
            const double own = run[i]->align == Align::Left    ? r.left
                               : run[i]->align == Align::Right ? r.left + r.width - widths[i]
                                                               : r.left + (r.width - widths[i]) / 2;
            lefts[i] = std::max(own, i == 0 ? from : lefts[i - 1] + widths[i - 1] + kToBox);
        }
        for (std::size_t i = k; i-- > 0;)
            lefts[i] = std::min(lefts[i], i + 1 == k ? to - widths[i] : lefts[i + 1] - kToBox - widths[i]);
    } else {
        const double share = (to - from - kToBox * double(k - 1) - 2.0 * kTextPadding * double(k)) / texts;
        if (share <= 0)
            return;  // no room beside: the boxes stay as they are
        double x = from;
        for (std::size_t i = 0; i < k; ++i) {
            widths[i] = 2 * kTextPadding + share * (widths[i] - 2 * kTextPadding);
            lefts[i] = x;
            x += widths[i] + kToBox;
        }
    }
    for (std::size_t i = 0; i < k; ++i) {
        TextItem& t = *run[i];
        if (!t.sheetLeft)
            t.sheetLeft = t.rect.left;
        const int left = int(std::ceil(lefts[i]));
        t.rect.width = std::max(1, int(std::floor(lefts[i] + widths[i])) - left);
        t.rect.left = left;
    }
}

}  // namespace

void useRoomBeside(const std::vector<TextItem*>& texts, const std::vector<bool>& mayWiden)
{
    std::vector<bool> widens(texts.size());
    bool any = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        widens[i] = i < mayWiden.size() && mayWiden[i] && needsRoom(*texts[i]);
        any = any || widens[i];
    }
    if (!any)
        return;
    std::vector<bool> done(texts.size());
    for (std::size_t c = 0; c < texts.size(); ++c) {
        if (!widens[c] || done[c])
            continue;
        // The texts on the line of this one, left to right.
        std::vector<std::size_t> line;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (!texts[i]->text.trimmed().isEmpty() && onOneLine(*texts[i], *texts[c]))
                line.push_back(i);
        }
        std::stable_sort(line.begin(), line.end(),
                         [&texts](std::size_t a, std::size_t b) { return texts[a]->rect.left < texts[b]->rect.left; });
        // The run of neighbours that need room, around this one: amounts
        // share with amounts, other texts with other texts, so that a long
        // name never makes an amount beside it smaller.
        const auto joins = [&](std::size_t i) { return widens[i] && whole(*texts[i]) == whole(*texts[c]); };
        const auto at = std::find(line.begin(), line.end(), c) - line.begin();
        auto first = at;
        while (first > 0 && joins(line[first - 1]))
            --first;
        auto last = at;
        while (last + 1 < std::ssize(line) && joins(line[last + 1]))
            ++last;
        std::vector<TextItem*> run;
        for (auto i = first; i <= last; ++i) {
            run.push_back(texts[line[i]]);
            done[line[i]] = true;
        }
        const TwipsRect& firstBox = run.front()->rect;
        const TwipsRect& lastBox = run.back()->rect;
        const double from = first > 0 ? drawnSpan(*texts[line[first - 1]]).right + kToText : firstBox.left;
        double to = last + 1 < std::ssize(line) ? drawnSpan(*texts[line[last + 1]]).left - kToText
                                                : lastBox.left + lastBox.width;
        std::vector<TextItem*> after;
        for (auto i = last + 1; i < std::ssize(line); ++i)
            after.push_back(texts[line[i]]);
        to += makeRoomAfter(after, widthOf(run) - (to - from));
        placeRun(run, from, to);
    }
}

}  // namespace vlm::reports
