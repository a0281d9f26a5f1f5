#pragma once

// The pictures of the main window's toolbar buttons: each tool its own, from
// the icon theme the program brings along (Debian's oxygen-icon-theme, which
// scripts/deps installs) and selects itself, so the toolbars look the same
// on every machine whatever the desktop's theme, and under any platform
// plugin.  A theme that is missing leaves the buttons without pictures; they
// then show their texts.

#include <QIcon>
#include <QString>

namespace vlm::app {

// The theme, by the name of its folder under share/icons.
extern const QString kIconTheme;

// Makes kIconTheme the theme that QIcon::fromTheme reads, looked for in the
// system's icon folders (the XDG data folders' "icons") as well as where
// the platform looks.  Done before the first picture is made.
void selectIconTheme();

// The theme's name of a tool's picture ("go-first" for "cmdFirst"); empty
// for a tool without one.
QString pictureName(const QString& tool);

// The picture of a toolbar tool from the theme, in every size the theme
// has, faint and grey while the tool is unavailable; null for a tool without
// one.
QIcon toolPicture(const QString& tool);

}  // namespace vlm::app
