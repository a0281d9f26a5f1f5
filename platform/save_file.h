#pragma once

#include <QByteArray>
#include <QString>

namespace vlm {

// Writes `data` to `path` through a temporary file in the same folder that is
// renamed over the target, so readers see either the old or the new file and
// never a half-written one.  Every step is checked to the end: every byte
// written (no buffer left for the closing to flush) and synced to disk before
// the rename.  Returns false (and leaves the old file whole) when any step
// fails, a full disk among them; `error` then holds the reason.
bool saveFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace vlm
