/*
 * Reads and writes whole files for tests; a file that cannot be opened reads as empty, and a
 * failed open makes a write do nothing.
 */
#include "fakes.h"

#include <QFile>

namespace vlm::test {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

}  // namespace vlm::test
