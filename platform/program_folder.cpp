/*
 * Resolves the program's writable folder from `VELMORAN_HOME`, else the standard application data
 * location, else a folder under home, and creates it on every call. It also resolves the folder of
 * shipped files. `writeProblem` probes that writing works by making a temporary file.
 * `installShipped` copies missing files under a ".part" name and renames them into place.
 */
#include "program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace vlm {

QString ProgramFolder::path()
{
    // The environment is read again on every call. A relative value is made absolute against the
    // current folder.
    QString dir = qEnvironmentVariable("VELMORAN_HOME");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (dir.isEmpty())
            dir = QDir::homePath() + QStringLiteral("/.local/share/velmoran");
    }
    QDir().mkpath(dir);
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

QString ProgramFolder::filePath(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}

QString ProgramFolder::writeProblem()
{
    const QString folder = path();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("No such folder");
    // By default `QTemporaryFile` removes the probe when it goes out of scope.
    QTemporaryFile probe(folder + QStringLiteral("/.velmoran-probe-XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    // "probe\n" is 6 bytes.
    if (probe.write("probe\n") != 6 || !probe.flush())
        return probe.errorString();
    return {};
}

QString ProgramFolder::shippedPath()
{
    const QString env = qEnvironmentVariable("VELMORAN_SHIPPED");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    // `applicationDirPath` needs an application object, so without one the current folder is used.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("/../share/velmoran"));
    if (QFileInfo(installed).isDir())
        return installed;
    return QDir::cleanPath(appDir + QStringLiteral("/shipped"));
}

QStringList ProgramFolder::installShipped(const QStringList& names)
{
    QStringList copied;
    const QString from = shippedPath();
    for (const QString& name : names) {
        const QString source = from + QLatin1Char('/') + name;
        const QString target = filePath(name);
        if (QFileInfo::exists(target) || !QFileInfo(source).isFile())
            continue;
        // Copy under a temporary name first so a half-copied file is never
        // taken for a shipped one.
        const QString temp = target + QStringLiteral(".part");
        // A stale ".part" file is removed first, because `QFile::copy` does not overwrite an
        // existing file.
        QFile::remove(temp);
        if (QFile::copy(source, temp)) {
            // Owner read-write, group and others read-only.
            QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            if (QFile::rename(temp, target))
                copied << name;
            else
                QFile::remove(temp);
        }
    }
    return copied;
}

QStringList ProgramFolder::installShipped()
{
    return installShipped(QDir(shippedPath()).entryList(QDir::Files));
}

}  // namespace vlm
