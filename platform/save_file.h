#pragma once

#include <QByteArray>
#include <QString>

namespace vlm {

// Writes `data` to `path` through a temporary file in the same folder that is
// renamed over the target, so readers see either the old or the new file and
// never a half-written one.  Returns false (and leaves the old file) when any
// step fails; `error` then holds the reason.
bool saveFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace vlm
