#pragma once

#include <Qt>

class QWidget;

namespace vlm {

// Window layouts are given in twips: 1440 to the inch, at the screen's
// logical resolution (that of `widget` when given, else the primary
// screen's; 96 dots per inch without a screen).
int twipsToPixels(int twips, Qt::Orientation orientation = Qt::Vertical, const QWidget* widget = nullptr);
int pixelsToTwips(int pixels, Qt::Orientation orientation = Qt::Vertical, const QWidget* widget = nullptr);

}  // namespace vlm
