#include "window_placement.h"

#include "program_folder.h"

#include <QSettings>
#include <QWidget>

namespace vlm::app {

namespace {

// Room for the mixer panel and a view beside it with its grids' columns
// readable side by side.
constexpr QSize kRoomy(1360, 860);

const char* const kKey = "MainWindow/Geometry";

// QSettings writes the file whole, through a temporary file.
QString placementFile()
{
    return ProgramFolder::filePath(QStringLiteral("window.ini"));
}

}  // namespace

WindowPlacement firstPlacement(const QRect& available)
{
    if (available.width() < kRoomy.width() || available.height() < kRoomy.height())
        return {available, true};
    QRect geometry(QPoint(), kRoomy);
    geometry.moveCenter(available.center());
    return {geometry, false};
}

void placeMainWindow(QWidget& window, const QRect& available)
{
    const QByteArray saved = QSettings(placementFile(), QSettings::IniFormat).value(QLatin1String(kKey)).toByteArray();
    // Qt puts a saved placement back onto the screen when that changed.
    if (!saved.isEmpty() && window.restoreGeometry(saved))
        return;
    const WindowPlacement first = firstPlacement(available);
    window.setGeometry(first.geometry);
    if (first.maximised)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void rememberPlacement(const QWidget& window)
{
    QSettings file(placementFile(), QSettings::IniFormat);
    file.setValue(QLatin1String(kKey), window.saveGeometry());
    file.sync();
}

}  // namespace vlm::app
