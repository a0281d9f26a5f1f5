/*
 * Converts twips (1440 per inch) to pixels. It uses the widget's DPI, else the primary screen's,
 * else 96.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace vlm::ctl {

int twipsToPixels(int twips, Qt::Orientation orientation, const QWidget* widget)
{
    const bool horizontal = orientation == Qt::Horizontal;
    double dpi = 96.0;
    if (widget) {
        dpi = horizontal ? widget->logicalDpiX() : widget->logicalDpiY();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    }
    // At 96 DPI, 1440 twips give 96 pixels and 15 twips give 1.
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

} // namespace vlm::ctl
