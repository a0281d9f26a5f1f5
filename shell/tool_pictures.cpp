#include "tool_pictures.h"

#include <QImage>
#include <QPixmap>
#include <QStandardPaths>

#include <iterator>

namespace vlm::app {

const QString kIconTheme = QStringLiteral("oxygen");

namespace {

// The freedesktop standard names where the standard has one; the view
// switches take a picture of what the view holds.
const char* const kPictures[][2] = {
    // The view switches.
    {"cmdCurrent", "system-run"},               // the formula in the making
    {"cmdFormulas", "accessories-dictionary"},  // the formulary, a book
    {"cmdChemicals", "applications-science"},   // a flask
    {"cmdLogs", "view-pim-journal"},            // the compounding log book
    {"cmdPatients", "system-users"},
    // The record commands.
    {"cmdFirst", "go-first"},
    {"cmdPrevious", "go-previous"},
    {"cmdNext", "go-next"},
    {"cmdLast", "go-last"},
    {"cmdMake", "media-playback-start"},
    {"cmdNew", "document-new"},
    {"cmdEdit", "document-edit"},
    {"cmdSave", "document-save"},
    {"cmdCopy", "edit-copy"},
    {"cmdCancel", "edit-undo"},
    {"cmdDelete", "edit-delete"},
    {"cmdPrint", "document-print"},
    {"cmdSearch", "edit-find"},
    {"cmdOptions", "preferences-system"},
    {"cmdExport", "x-office-spreadsheet"},  // the reports become spreadsheet files
};

// The picture of an unavailable tool: grey and faint.  The style's own
// disabled form only turns a picture grey, and a picture drawn in greys
// (edit-copy) then looks unavailable while it is not.
QPixmap faint(const QPixmap& picture)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 35 / 100);
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace

void selectIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList system = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory);
    for (const QString& dir : system) {
        if (!paths.contains(dir))
            paths << dir;
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(kIconTheme);
}

QString pictureName(const QString& tool)
{
    for (const auto& row : kPictures) {
        if (tool == QLatin1String(row[0]))
            return QLatin1String(row[1]);
    }
    return {};
}

QIcon toolPicture(const QString& tool)
{
    const QString name = pictureName(tool);
    const QIcon themed = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
    QIcon picture;
    for (const QSize& size : themed.availableSizes()) {
        const QPixmap normal = themed.pixmap(size);
        picture.addPixmap(normal, QIcon::Normal);
        picture.addPixmap(faint(normal), QIcon::Disabled);
    }
    return picture;
}

}  // namespace vlm::app
