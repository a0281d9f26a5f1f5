#pragma once

// A compound document (the structured storage of Office 97 files, version 3
// with 512-byte sectors) holding one stream under the root storage: the
// header, the stream's sectors, the directory, the allocation table (as many
// sectors as the file needs) and, past 109 table sectors, the chain of its
// extension sectors.

#include <QByteArray>
#include <QString>

namespace vlm::reports {

class CompoundFile {
public:
    static constexpr int kSectorSize = 512;
    // Streams shorter than this would belong in the small-stream container,
    // which this writer does not make: they are padded with zero bytes to it.
    static constexpr int kMiniStreamCutoff = 4096;

    // The whole file.  The stream name is at most 31 characters.
    static QByteArray build(const QString& streamName, const QByteArray& stream);
};

}  // namespace vlm::reports
