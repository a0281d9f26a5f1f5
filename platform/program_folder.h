#pragma once

#include <QString>
#include <QStringList>

namespace vlm {

// The one writable data folder of both deliverables ("the program folder").
// It is $VELMORAN_HOME when that is set, otherwise the per-user application
// data folder.  Files that we ship (language files, the database upgrade
// script) are installed beside the program and copied here when missing.
class ProgramFolder {
public:
    // The folder, created when it does not exist yet.  Never ends in '/'.
    static QString path();
    // path() + "/" + name.
    static QString filePath(const QString& name);
    // Why no file can be written in the folder (it is read-only, the disk is
    // full, it cannot be made): the system's reason, found by writing a
    // small file there and removing it again.  Empty when that works.
    static QString writeProblem();

    // Folder that holds the files we ship: $VELMORAN_SHIPPED when set, else
    // "<folder of the executable>/../share/velmoran" when that exists, else
    // "<folder of the executable>/shipped".
    static QString shippedPath();

    // Copies every shipped file named in `names` into the program folder when
    // it is not there yet; an existing file is never overwritten.  Returns the
    // names that were copied.
    static QStringList installShipped(const QStringList& names);
    // Every regular file of the shipped folder.
    static QStringList installShipped();
};

}  // namespace vlm
