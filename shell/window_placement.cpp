#include "window_placement.h"

#include "program_folder.h"
#include "save_file.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

namespace vlm::app {

namespace {

// Room for the mixer panel and a view beside it with its grids' columns
// readable side by side.
constexpr QSize kRoomy(1360, 860);

const char* const kKey = "MainWindow/Geometry";

}  // namespace

QString placementFile()
{
    return ProgramFolder::filePath(QStringLiteral("window.ini"));
}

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

bool rememberPlacement(const QWidget& window, QString* error)
{
    // QSettings lays the file out (as placeMainWindow reads it) but says no
    // more than "access error" when it cannot write it; so it writes a copy
    // in a scratch folder, and the program folder's file is written from
    // that copy like every other file, with the reason of a failure.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("window.ini"));
    QByteArray data;
    if (scratch.isValid()) {
        QSettings settings(copy, QSettings::IniFormat);
        settings.setValue(QLatin1String(kKey), window.saveGeometry());
        settings.sync();
        if (settings.status() == QSettings::NoError) {
            QFile file(copy);
            if (file.open(QIODevice::ReadOnly))
                data = file.readAll();
        }
    }
    if (data.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("The placement could not be laid out in the temporary folder %1").arg(QDir::tempPath());
        return false;
    }
    return saveFileAtomically(placementFile(), data, error);
}

}  // namespace vlm::app
