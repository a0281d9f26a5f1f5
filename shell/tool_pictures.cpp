#include "tool_pictures.h"

#include <QImage>
#include <QPixmap>
#include <QStandardPaths>

#include <cmath>

namespace vlm::app {

const QString kIconTheme = QStringLiteral("oxygen");

namespace {

struct Picture {
    const char* tool;
    const char* name;
    bool tinted = false;  // drawn in blue instead of greys
};

// The freedesktop standard names where the standard has one; the view
// switches take a picture of what the view holds.
const Picture kPictures[] = {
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
    // The theme draws it in white and light grey, which next to the others
    // reads as unavailable.
    {"cmdCopy", "edit-copy", true},
    {"cmdCancel", "edit-undo"},
    {"cmdDelete", "edit-delete"},
    {"cmdPrint", "document-print"},
    {"cmdSearch", "edit-find"},
    {"cmdOptions", "preferences-system"},
    {"cmdExport", "x-office-spreadsheet"},  // the reports become spreadsheet files
};

const Picture* pictureOf(const QString& tool)
{
    for (const Picture& p : kPictures) {
        if (tool == QLatin1String(p.tool))
            return &p;
    }
    return nullptr;
}

// Each pixel of a picture through `f` (an ARGB value in, one out).
template <class F>
QPixmap recoloured(const QPixmap& picture, F f)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = f(line[x]);
    }
    return QPixmap::fromImage(image);
}

// The picture of an unavailable tool: grey and faint.  The style's own
// disabled form only turns a picture grey, which a picture drawn in greys
// already is.
QPixmap faint(const QPixmap& picture)
{
    return recoloured(picture, [](QRgb v) {
        const int grey = qGray(v);
        return qRgba(grey, grey, grey, qAlpha(v) * 35 / 100);
    });
}

// A picture drawn in greys, in blues: white stays near white, the lines
// turn dark blue.
QPixmap blue(const QPixmap& picture)
{
    return recoloured(picture, [](QRgb v) {
        const double light = std::pow(qGray(v) / 255.0, 1.5) * 255;
        return qRgba(int(light * 0.70), int(light * 0.82), int(light), qAlpha(v));
    });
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
    const Picture* p = pictureOf(tool);
    return p ? QLatin1String(p->name) : QString();
}

QIcon toolPicture(const QString& tool)
{
    const Picture* p = pictureOf(tool);
    const QIcon themed = p ? QIcon::fromTheme(QLatin1String(p->name)) : QIcon();
    QIcon picture;
    for (const QSize& size : themed.availableSizes()) {
        const QPixmap normal = p->tinted ? blue(themed.pixmap(size)) : themed.pixmap(size);
        picture.addPixmap(normal, QIcon::Normal);
        picture.addPixmap(faint(normal), QIcon::Disabled);
    }
    return picture;
}

}  // namespace vlm::app
