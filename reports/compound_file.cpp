/*
 * Lays out a compound file with one stream, in sector order: the padded stream from sector 0, then
 * one directory sector, then the allocation-table sectors, then any extension sectors. Sector n
 * sits at byte 512 × (n + 1), behind the 512-byte header. The table and extension counts depend on
 * the total sector count, which they themselves add to, so build settles them by iteration before
 * writing anything. The output starts zero-filled, so bytes that are never written, such as the
 * name terminators, stay zero.
 */
#include "compound_file.h"

#include <QtEndian>

#include <vector>

namespace vlm::reports {

namespace {

// Allocation-table markers: a free sector, the end of a chain, a table sector and an extension
// sector. The directory uses the same all-ones value to mean no sibling or child.
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kEntriesPerSector = CompoundFile::kSectorSize / 4;  // 128
constexpr int kHeaderDifat = 109;
constexpr int kDirEntrySize = 128;

// Writes little-endian into bytes that already exist, so `at` must lie inside `out`; build sizes
// the whole buffer beforehand.
void put16(QByteArray& out, qsizetype at, quint16 v)
{
    qToLittleEndian<quint16>(v, out.data() + at);
}
void put32(QByteArray& out, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, out.data() + at);
}

// Rounds up: 1 byte gives 1 sector, 512 bytes give 1 and 513 give 2.
int sectorsFor(qsizetype bytes)
{
    return int((bytes + CompoundFile::kSectorSize - 1) / CompoundFile::kSectorSize);
}

// One directory entry at `at`.
void dirEntry(QByteArray& out, qsizetype at, const QString& name, int type, quint32 child, quint32 start, quint32 size)
{
    const QString n = name.left(31);
    for (qsizetype i = 0; i < n.size(); ++i)
        put16(out, at + 2 * i, n[i].unicode());
    // The name's length in bytes, counting its terminating zero, which the zero-filled buffer
    // supplies. "Root Entry" gives 22 and an unused entry gives 0.
    put16(out, at + 64, quint16(n.isEmpty() ? 0 : (n.size() + 1) * 2));
    out[at + 66] = char(type);
    out[at + 67] = char(type == 0 ? 0 : 1);  // black
    put32(out, at + 68, kNoStream);          // left sibling
    put32(out, at + 72, kNoStream);          // right sibling
    put32(out, at + 76, child);
    put32(out, at + 116, start);
    put32(out, at + 120, size);
}

}  // namespace

QByteArray CompoundFile::build(const QString& streamName, const QByteArray& stream)
{
    QByteArray data = stream;
    // Padding up to the cutoff keeps the stream in ordinary sectors, since no small-stream
    // container is written. The directory records the padded size.
    if (data.size() < kMiniStreamCutoff)
        data.append(QByteArray(kMiniStreamCutoff - data.size(), '\0'));

    const int streamSectors = sectorsFor(data.size());
    const int dirSectors = 1;  // the root and the stream: 2 of the 4 entries of one sector
    int fatSectors = 1;
    int difatSectors = 0;
    // Finds the smallest table and extension counts that cover every sector, themselves included.
    // The counts only grow, so the loop ends. Example: a 4096-byte stream takes 8 sectors; with 1
    // directory and 1 table sector that makes 10, which one 128-entry table sector covers, so the
    // loop stops on its first pass.
    for (;;) {
        const int total = streamSectors + dirSectors + fatSectors + difatSectors;
        const int needFat = (total + kEntriesPerSector - 1) / kEntriesPerSector;
        // The header lists the first 109 table sectors, and each extension sector lists 127 more.
        const int needDifat = needFat > kHeaderDifat ? (needFat - kHeaderDifat + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = std::max(fatSectors, needFat);
        difatSectors = std::max(difatSectors, needDifat);
    }
    const quint32 dirStart = quint32(streamSectors);
    const quint32 fatStart = dirStart + quint32(dirSectors);
    const quint32 difatStart = fatStart + quint32(fatSectors);
    const int sectors = streamSectors + dirSectors + fatSectors + difatSectors;

    // One header sector plus every counted sector.
    QByteArray out(qsizetype(kSectorSize) * (1 + sectors), '\0');

    // Header.
    static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        out[i] = char(signature[i]);
    put16(out, 24, 0x003E);  // minor version
    put16(out, 26, 0x0003);  // major version 3
    put16(out, 28, 0xFFFE);  // little-endian
    put16(out, 30, 9);       // 512-byte sectors
    put16(out, 32, 6);       // 64-byte mini sectors
    put32(out, 44, quint32(fatSectors));
    put32(out, 48, dirStart);
    put32(out, 56, quint32(kMiniStreamCutoff));
    put32(out, 60, kEndOfChain);  // no mini allocation table
    put32(out, 64, 0);
    put32(out, 68, difatSectors ? difatStart : kEndOfChain);
    put32(out, 72, quint32(difatSectors));
    for (int i = 0; i < kHeaderDifat; ++i)
        put32(out, 76 + 4 * i, i < fatSectors ? fatStart + quint32(i) : kFreeSect);

    const auto sectorAt = [](quint32 sector) { return qsizetype(kSectorSize) * (1 + qsizetype(sector)); };

    // The stream.
    std::copy(data.cbegin(), data.cend(), out.begin() + sectorAt(0));

    // Directory.
    const qsizetype dir = sectorAt(dirStart);
    // The root's child is entry 1, the stream. Its start is end-of-chain and its size is 0 because
    // there is no small-stream container.
    dirEntry(out, dir, QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    dirEntry(out, dir + kDirEntrySize, streamName, 2, kNoStream, 0, quint32(data.size()));
    for (int i = 2; i < kSectorSize / kDirEntrySize; ++i)
        dirEntry(out, dir + i * kDirEntrySize, QString(), 0, kNoStream, 0, 0);

    // Allocation table.
    std::vector<quint32> fat(std::size_t(fatSectors) * kEntriesPerSector, kFreeSect);
    // The stream fills sectors 0 to streamSectors − 1 as a single chain. With 8 sectors, entries 0
    // to 6 point to the next sector and entry 7 holds end-of-chain.
    for (int i = 0; i < streamSectors; ++i)
        fat[std::size_t(i)] = i + 1 < streamSectors ? quint32(i + 1) : kEndOfChain;
    fat[dirStart] = kEndOfChain;
    for (int i = 0; i < fatSectors; ++i)
        fat[fatStart + std::size_t(i)] = kFatSect;
    for (int i = 0; i < difatSectors; ++i)
        fat[difatStart + std::size_t(i)] = kDifSect;
    for (std::size_t i = 0; i < fat.size(); ++i)
        put32(out, sectorAt(fatStart) + qsizetype(4 * i), fat[i]);

    // Extension of the table's sector list: 127 entries and the next sector.
    for (int s = 0; s < difatSectors; ++s) {
        const qsizetype at = sectorAt(difatStart + quint32(s));
        for (int i = 0; i < 127; ++i) {
            const int fatIndex = kHeaderDifat + s * 127 + i;
            put32(out, at + 4 * i, fatIndex < fatSectors ? fatStart + quint32(fatIndex) : kFreeSect);
        }
        // The last slot links to the next extension sector, or ends the chain.
        put32(out, at + 4 * 127, s + 1 < difatSectors ? difatStart + quint32(s + 1) : kEndOfChain);
    }
    return out;
}

}  // namespace vlm::reports
