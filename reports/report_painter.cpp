/*
 * Paints rendered pages in twips. paintPages starts a device page for each rendered page and
 * scales it, and paintPage draws the items in their stored order; text is fitted by fitText before
 * it is drawn. writePdf uses a PDF writer at 1440 dots an inch, so one device unit is one twip,
 * and paints at scale 1. writePdfFile writes the whole PDF into memory first and saves the file
 * only when that succeeds.
 */
#include "report_painter.h"
#include "product_name.h"

#include "save_file.h"
#include "text_fit.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vlm::reports {

namespace {

QColor colour(Rgb rgb)
{
    // For example 0xC0C0C0 gives red, green and blue of 192 each.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QRect rectOf(const TwipsRect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

QPen pen(int weight)
{
    QPen p(Qt::black);
    // Weights are screen pixels: weight 4 is 60 twips wide, and a weight below 1 draws as 1.
    p.setWidth(std::max(1, weight) * kTwipsPerPixel);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// A one-line text with tab characters: each part at the next tab stop
// (nextTabStop, as lineWidth measures it).  Qt's own tab expansion counts
// its stops in screen pixels, which on a device of 1440 dots an inch throws
// the parts off the page.
void drawTabbed(QPainter& painter, const QRectF& box, int flags, const QString& text, const QFontMetricsF& metrics)
{
    // x is measured from the box's left edge; each part gets the width left after it.
    double x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            x = nextTabStop(x);
        painter.drawText(QRectF(box.x() + x, box.y(), std::max(0.0, box.width() - x), box.height()), flags, parts[i]);
        x += metrics.horizontalAdvance(parts[i]);
    }
}

// The text as fitText fits it into its box: one line, smaller where it must
// be and on the baseline it has at its design size, or wrapped lines.
void paintText(QPainter& painter, const TextItem& t)
{
    const QRect r = rectOf(t.rect);
    // Filled first, so the text is drawn over it.
    if (t.background)
        painter.fillRect(r, colour(*t.background));
    if (!t.text.isEmpty()) {
        const FittedText fit = fitText(t);
        const QFontMetricsF& metrics = reportMetrics(t.font, fit.points);
        painter.setFont(reportFont(t.font, fit.points));
        painter.setPen(Qt::black);
        // Fitted to its box: what reaches past it by a rounding is drawn.
        int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
        flags |= t.align == Align::Center ? Qt::AlignHCenter : t.align == Align::Right ? Qt::AlignRight : Qt::AlignLeft;
        // Only the left and right edges are moved in, by the fitted padding.
        const QRectF inner = QRectF(r).adjusted(fit.padding, 0, -fit.padding, 0);
        if (fit.wraps) {
            double y = inner.top();
            for (const QString& line : fit.lines) {
                painter.drawText(QRectF(inner.left(), y, inner.width(), metrics.lineSpacing()), flags, line);
                // Wrapped lines follow each other at the line spacing of the fitted size.
                y += metrics.lineSpacing();
            }
        } else {
            // A text drawn smaller is moved down by the difference in ascent, so it keeps the
            // baseline it has at its design size.
            const double drop = reportMetrics(t.font, t.font.points).ascent() - metrics.ascent();
            const QRectF line = inner.translated(0, drop);
            if (fit.tabbed)
                drawTabbed(painter, line, flags, fit.text, metrics);
            else
                painter.drawText(line, flags, fit.text);
        }
    }
    // The frame is drawn last, over the text.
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
        // A device page is added between pages only; the device starts with the first one.
        if (i > 0)
            device.newPage();
        // save and restore keep the scale from building up across pages.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, report.pages[i]);
        painter.restore();
    }
}

QPageLayout pageLayout(const RenderedReport& report)
{
    // A report with no pages gets Letter.
    const int w = report.pages.empty() ? 12240 : report.pages.front().width;
    const int h = report.pages.empty() ? 15840 : report.pages.front().height;
    // Twips become inches, e.g. 12240 x 15840 is 8.5 x 11, and FuzzyMatch takes a standard size
    // near them; a page wider than it is tall is landscape.
    const QPageSize size(QSizeF(w / 1440.0, h / 1440.0), QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void paintPage(QPainter& painter, const RenderedPage& page)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PageItem& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            paintText(painter, *t);
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            painter.setPen(pen(l->weight));
            painter.drawLine(l->x1, l->y1, l->x2, l->y2);
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            painter.setPen(b->outline ? pen(b->weight) : QPen(Qt::NoPen));
            painter.setBrush(b->fill ? QBrush(colour(*b->fill)) : QBrush(Qt::NoBrush));
            painter.drawRect(rectOf(b->rect));
            // The fill is cleared so that later drawing does not use it.
            painter.setBrush(Qt::NoBrush);
        }
    }
}

bool writePdf(const RenderedReport& report, QIODevice& out, QString* error, const QString& title)
{
    QPdfWriter writer(&out);
    writer.setResolution(1440);  // one device unit is one twip
    writer.setPageLayout(pageLayout(report));
    writer.setCreator(programName());
    writer.setTitle(title);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("The PDF could not be started.");
        return false;
    }
    paintPages(painter, writer, report, 1.0);
    if (!painter.end()) {
        // The device's own error is given when it has one; otherwise a general message.
        if (error)
            *error = out.errorString().isEmpty() ? QStringLiteral("The PDF could not be written.") : out.errorString();
        return false;
    }
    return true;
}

bool writePdfFile(const RenderedReport& report, const QString& path, QString* error, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writePdf(report, buffer, error, title))
        return false;
    // The file is written only after the whole PDF is made.
    return saveFileAtomically(path, bytes, error);
}

}  // namespace vlm::reports
