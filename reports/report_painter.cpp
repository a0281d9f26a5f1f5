#include "report_painter.h"

#include "save_file.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <map>

namespace vlm::reports {

namespace {

QColor colour(Rgb rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QRect rectOf(const TwipsRect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

// Fonts in twips: a point is 20 twips.
class Fonts {
public:
    struct Entry {
        QFont font;
        QFontMetrics metrics;
    };
    const Entry& get(const FontSpec& spec, QPainter& painter)
    {
        const Key key{spec.family, int(spec.points * 100 + 0.5), spec.bold, spec.italic};
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            QFont f(spec.family);
            f.setPixelSize(std::max(1, int(spec.points * kTwipsPerPoint + 0.5)));
            f.setBold(spec.bold);
            f.setItalic(spec.italic);
            painter.setFont(f);
            it = m_fonts.emplace(key, Entry{f, painter.fontMetrics()}).first;
        }
        return it->second;
    }

private:
    using Key = std::tuple<QString, int, bool, bool>;
    std::map<Key, Entry> m_fonts;
};

QPen pen(int weight)
{
    QPen p(Qt::black);
    p.setWidth(std::max(1, weight) * kTwipsPerPixel);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// Text keeps this distance from the sides of its box.
constexpr int kTextPadding = 30;
// Tab stops of a one-line, left-aligned text: every half inch from the start
// of its box.
constexpr int kTabStop = 720;

// A one-line text with tab characters: each part at the next tab stop.
// Qt's own tab expansion counts its stops in screen pixels, which on a
// device of 1440 dots an inch throws the parts off the page.
void drawTabbed(QPainter& painter, const QRect& box, int flags, const QString& text)
{
    const int right = box.x() + box.width();
    int x = box.x();
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size() && x < right; ++i) {
        if (i > 0)
            x = box.x() + ((x - box.x()) / kTabStop + 1) * kTabStop;
        if (x >= right)
            break;
        painter.drawText(QRect(x, box.y(), right - x, box.height()), flags, parts[i]);
        x += painter.fontMetrics().horizontalAdvance(parts[i]);
    }
}

void paintText(QPainter& painter, const TextItem& t, Fonts& fonts)
{
    const QRect r = rectOf(t.rect);
    if (t.background)
        painter.fillRect(r, colour(*t.background));
    if (!t.text.isEmpty()) {
        const Fonts::Entry& f = fonts.get(t.font, painter);
        painter.setFont(f.font);
        painter.setPen(Qt::black);
        int flags = Qt::AlignTop;
        flags |= t.align == Align::Center ? Qt::AlignHCenter : t.align == Align::Right ? Qt::AlignRight : Qt::AlignLeft;
        const int lineSpacing = f.metrics.lineSpacing();
        const bool wraps = r.height() >= 2 * lineSpacing;
        flags |= wraps ? Qt::TextWordWrap : Qt::TextSingleLine;
        const QRect inner = r.adjusted(kTextPadding, 0, -kTextPadding, 0);
        const bool tabbed = !wraps && t.align == Align::Left && t.text.contains(QLatin1Char('\t'));
        // One line that fits its box needs no clipping, which would cost
        // the PDF a clip path for every field.
        if (!wraps && !tabbed && f.metrics.horizontalAdvance(t.text) <= inner.width()) {
            painter.drawText(inner, flags, t.text);
        } else {
            // A one-line box shows its whole line even where the line is a
            // little taller than the box.
            const QRect clip = wraps ? r : QRect(r.left(), r.top(), r.width(), std::max(r.height(), lineSpacing));
            painter.save();
            painter.setClipRect(clip);
            if (tabbed)
                drawTabbed(painter, inner, flags, t.text);
            else
                painter.drawText(inner, flags, t.text);
            painter.restore();
        }
    }
    if (t.framed) {
        painter.setPen(pen(1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
}

}  // namespace

void paintPages(QPainter& painter, QPagedPaintDevice& device, const RenderedReport& report, double scale)
{
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, report.pages[i]);
        painter.restore();
    }
}

QPageLayout pageLayout(const RenderedReport& report)
{
    const int w = report.pages.empty() ? 12240 : report.pages.front().width;
    const int h = report.pages.empty() ? 15840 : report.pages.front().height;
    const QPageSize size(QSizeF(w / 1440.0, h / 1440.0), QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void paintPage(QPainter& painter, const RenderedPage& page)
{
    Fonts fonts;
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PageItem& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            paintText(painter, *t, fonts);
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            painter.setPen(pen(l->weight));
            painter.drawLine(l->x1, l->y1, l->x2, l->y2);
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            painter.setPen(b->outline ? pen(b->weight) : QPen(Qt::NoPen));
            painter.setBrush(b->fill ? QBrush(colour(*b->fill)) : QBrush(Qt::NoBrush));
            painter.drawRect(rectOf(b->rect));
            painter.setBrush(Qt::NoBrush);
        }
    }
}

bool writePdf(const RenderedReport& report, QIODevice& out, QString* error)
{
    QPdfWriter writer(&out);
    writer.setResolution(1440);  // one device unit is one twip
    writer.setPageLayout(pageLayout(report));
    writer.setCreator(QStringLiteral("Velmoran"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("The PDF could not be started.");
        return false;
    }
    paintPages(painter, writer, report, 1.0);
    if (!painter.end()) {
        if (error)
            *error = out.errorString().isEmpty() ? QStringLiteral("The PDF could not be written.") : out.errorString();
        return false;
    }
    return true;
}

bool writePdfFile(const RenderedReport& report, const QString& path, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writePdf(report, buffer, error))
        return false;
    return saveFileAtomically(path, bytes, error);
}

} // namespace vlm::reports
