#include "text_fit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace vlm::reports {

namespace {

const QChar kEllipsis(0x2026);
// Room to spare for the devices' rounding of what is measured here.
constexpr double kSlack = 0.985;
// A whole text shrinks without the legible minimum, down to this.
constexpr double kSmallestPoints = 1.0;
// Sizes go in steps of a twip of font height.
constexpr double kStep = 1.0 / kTwipsPerPoint;

int twipsOf(double points)
{
    return std::max(1, int(std::lround(points * kTwipsPerPoint)));
}

struct Entry {
    QFont font;
    QFontMetricsF metrics;
    // The widths of the texts measured last: a report repeats its texts
    // (initials, jar sizes, amounts) from row to row.
    QHash<QString, qreal> widths;
};

Entry& entry(const FontSpec& spec, double points)
{
    using Key = std::tuple<QString, int, bool, bool>;
    static std::map<Key, Entry> fonts;
    // Texts come in runs of one font: the last one is asked again first.
    static std::map<Key, Entry>::iterator last = fonts.end();
    const Key key{spec.family, twipsOf(points), spec.bold, spec.italic};
    if (last != fonts.end() && last->first == key)
        return last->second;
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        QFont f(spec.family);
        f.setPixelSize(std::get<1>(key));
        f.setBold(spec.bold);
        f.setItalic(spec.italic);
        it = fonts.emplace(key, Entry{f, QFontMetricsF(f), {}}).first;
    }
    last = it;
    return it->second;
}

// The width of a one-line text, measured once for each font.
double textWidth(const FontSpec& spec, double points, const QString& text, bool tabbed)
{
    Entry& e = entry(spec, points);
    if (tabbed)
        return lineWidth(text, e.metrics, true);
    if (e.widths.size() > 4096)
        e.widths.clear();
    auto it = e.widths.constFind(text);
    if (it == e.widths.cend())
        it = e.widths.insert(text, e.metrics.horizontalAdvance(text));
    return *it;
}

// A size a step smaller, on the grid of steps.
double smaller(double points)
{
    return (twipsOf(points) - 1) * kStep;
}

// Where a cut of `text` before index `n` ends up: not inside a number (it
// goes back to the number's start) and not between the halves of a
// character.
qsizetype cutPoint(const QString& text, qsizetype n)
{
    const auto inNumber = [&text](qsizetype i) {
        const QChar c = text[i];
        if (c.isDigit())
            return true;
        return (c == QLatin1Char('.') || c == QLatin1Char(',')) && i > 0 && i + 1 < text.size() && text[i - 1].isDigit()
               && text[i + 1].isDigit();
    };
    while (n > 0 && n < text.size() && inNumber(n - 1) && inNumber(n))
        --n;
    if (n > 0 && n < text.size() && text[n - 1].isHighSurrogate())
        --n;
    return n;
}

// The longest beginning of `text` that fits `width` with an ellipsis after
// it, cut as cutPoint says.
QString elided(const QString& text, const QFontMetricsF& metrics, double width, bool tabbed)
{
    const auto withEllipsis = [&text](qsizetype n) {
        QString kept = text.left(n);
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        return kept + kEllipsis;
    };
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (lineWidth(withEllipsis(mid), metrics, tabbed) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return withEllipsis(cutPoint(text, low));
}

// The lines of a wrapped text: broken at word boundaries (inside a word only
// where the word alone is wider than the line), a line break of the text
// always breaking.
QStringList wrappedLines(const QString& text, const QFont& font, double width)
{
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = laid.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    return lines;
}

// The width a text has in its box with that padding.
double room(const TextItem& item, int padding)
{
    return std::max(0, item.rect.width - 2 * padding) * kSlack;
}

FittedText fitOneLine(const TextItem& item, bool whole)
{
    FittedText out;
    out.tabbed = item.align == Align::Left && item.text.contains(QLatin1Char('\t'));
    out.text = item.text;
    const double design = item.font.points;
    const auto widthAt = [&](double points) { return textWidth(item.font, points, item.text, out.tabbed); };
    const double natural = widthAt(design);
    out.points = design;
    if (natural <= room(item, kTextPadding))
        return out;
    out.padding = kFittedPadding;
    const double width = room(item, kFittedPadding);
    const double floor = std::min(design, whole ? kSmallestPoints : kLegiblePoints);
    double points = std::max(floor, std::min(design, twipsOf(design * width / natural) * kStep));
    while (points > floor && widthAt(points) > width)
        points = std::max(floor, smaller(points));
    out.points = points;
    if (whole || widthAt(points) <= width)
        return out;
    out.text = elided(item.text, reportMetrics(item.font, points), width, out.tabbed);
    out.cut = true;
    return out;
}

FittedText fitWrapped(const TextItem& item, bool whole)
{
    FittedText out;
    out.wraps = true;
    out.text = item.text;
    const double design = item.font.points;
    double width = room(item, kTextPadding);
    const auto fits = [&](double points, QStringList& lines) {
        const QFontMetricsF& m = reportMetrics(item.font, points);
        lines = wrappedLines(item.text, reportFont(item.font, points), width);
        return lines.size() * m.lineSpacing() <= item.rect.height;
    };
    const double floor = std::min(design, whole ? kSmallestPoints : kLegiblePoints);
    QStringList lines;
    double points = design;
    if (!fits(points, lines)) {
        out.padding = kFittedPadding;
        width = room(item, kFittedPadding);
    }
    while (!fits(points, lines) && points > floor)
        points = std::max(floor, points - 0.25);
    out.points = points;
    if (whole || fits(points, lines)) {
        out.lines = lines;
        return out;
    }
    // What still does not fit: the lines the box holds, the last one cut.
    const QFontMetricsF& m = reportMetrics(item.font, points);
    const qsizetype kept = std::max<qsizetype>(1, qsizetype(item.rect.height / m.lineSpacing()));
    const QString last = lines.mid(kept - 1).join(QLatin1Char(' '));
    QStringList shown = lines.mid(0, kept - 1);
    shown << elided(last, m, width, false);
    out.text = shown.join(QLatin1Char('\n'));
    out.lines = shown;
    out.cut = true;
    return out;
}

}  // namespace

const QFont& reportFont(const FontSpec& spec, double points)
{
    return entry(spec, points).font;
}

const QFontMetricsF& reportMetrics(const FontSpec& spec, double points)
{
    return entry(spec, points).metrics;
}

double nextTabStop(double x)
{
    return std::ceil((x + kTextGap) / kTabStop) * kTabStop;
}

double lineWidth(const QString& text, const QFontMetricsF& metrics, bool tabbed)
{
    if (!tabbed)
        return metrics.horizontalAdvance(text);
    double x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            x = nextTabStop(x);
        x += metrics.horizontalAdvance(parts[i]);
    }
    return x;
}

int widthToFit(const TextItem& item)
{
    const bool tabbed = item.align == Align::Left && item.text.contains(QLatin1Char('\t'));
    const double natural = textWidth(item.font, item.font.points, item.text, tabbed);
    return int(std::ceil(natural / kSlack)) + 2 * kTextPadding + 1;
}

FittedText fitText(const TextItem& item)
{
    const bool whole = item.whole || item.number.has_value();
    const bool wraps = item.rect.height >= 2 * reportMetrics(item.font, item.font.points).lineSpacing();
    if (item.text.isEmpty()) {
        FittedText out;
        out.points = item.font.points;
        out.wraps = wraps;
        return out;
    }
    return wraps ? fitWrapped(item, whole) : fitOneLine(item, whole);
}

}  // namespace vlm::reports
