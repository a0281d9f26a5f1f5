#pragma once

// Where and how big the main window opens: as the user left it at the end of
// the last run (kept in "window.ini" in the program folder), else at a size
// that fits the screen it opens on.  A screen too small for the roomy size
// gets the window maximised.

#include <QRect>
#include <QString>

class QWidget;

namespace vlm::app {

struct WindowPlacement {
    QRect geometry;  // the window's own area, without the frame
    bool maximised = false;
};

// The placement of a first run on a screen whose free area is `available`.
WindowPlacement firstPlacement(const QRect& available);

// Gives the window, before it is shown, the placement the user left it in,
// or the first run's on the screen of free area `available`.
void placeMainWindow(QWidget& window, const QRect& available);

// The file that keeps the placement: window.ini in the program folder.
QString placementFile();

// Keeps the window's placement for the next run.  False when the file could
// not be written (a full disk, a folder that cannot be written); `error` then
// holds the reason and the earlier file stays as it was.
bool rememberPlacement(const QWidget& window, QString* error = nullptr);

}  // namespace vlm::app
