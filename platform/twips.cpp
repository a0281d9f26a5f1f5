/*
 * Converts between twips and pixels at 1440 twips to the inch, rounding to the nearest whole
 * number.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace vlm {

namespace {

// The widget's resolution comes first, then the primary screen's, then 96.
double dotsPerInch(Qt::Orientation orientation, const QWidget* widget)
{
    const bool horizontal = orientation == Qt::Horizontal;
    if (widget)
        return horizontal ? widget->logicalDpiX() : widget->logicalDpiY();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return 96.0;
}

}  // namespace

int twipsToPixels(int twips, Qt::Orientation orientation, const QWidget* widget)
{
    // At 96 dots per inch, 100 twips gives 6.67, which rounds to 7 pixels.
    return static_cast<int>(std::lround(twips * dotsPerInch(orientation, widget) / 1440.0));
}

int pixelsToTwips(int pixels, Qt::Orientation orientation, const QWidget* widget)
{
    // Going back, 7 pixels gives 105 twips, so a round trip need not return the number it started
    // from.
    return static_cast<int>(std::lround(pixels * 1440.0 / dotsPerInch(orientation, widget)));
}

}  // namespace vlm
