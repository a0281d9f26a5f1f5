#include "compound_file.h"

#include "fakes.h"
#include "report_fixture.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vlm;
using namespace vlm::reports;

// Streams of every size class, read back by an independent reader: padded
// to the small-stream limit, one allocation sector, several, and past the
// 109 sectors the header lists (the extension chain).
TEST(CompoundFile, StreamsOfEverySizeReadBack)
{
    QTemporaryDir dir;
    const struct {
        qsizetype size;
        quint32 fatSectors;
        quint32 extensionSectors;
    } cases[] = {
        {100, 1, 0}, {4096, 1, 0}, {4097, 1, 0}, {200000, 4, 0}, {7500000, 116, 1},
    };
    for (const auto& c : cases) {
        QByteArray stream(c.size, '\0');
        for (qsizetype i = 0; i < c.size; ++i)
            stream[i] = char((i * 7 + i / 511) & 0xFF);
        const QByteArray file = CompoundFile::build(QStringLiteral("Workbook"), stream);
        EXPECT_EQ(file.size() % 512, 0);
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 44), c.fatSectors) << c.size;
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 72), c.extensionSectors) << c.size;

        const QString path = dir.filePath(QStringLiteral("doc-%1.cfb").arg(c.size));
        test::writeAll(path, file);
        const QJsonObject read = test::readXls(path, true);
        EXPECT_EQ(read[QStringLiteral("log")].toString(), QString()) << c.size;
        const QJsonArray streams = read[QStringLiteral("streams")].toArray();
        ASSERT_EQ(streams.size(), 1) << c.size;
        const QJsonArray s = streams[0].toArray();
        EXPECT_EQ(s[0].toString(), QStringLiteral("Workbook"));
        // Short streams come back padded with zero bytes.
        QByteArray padded = stream;
        padded.append(QByteArray(std::max<qsizetype>(0, 4096 - c.size), '\0'));
        EXPECT_EQ(s[1].toInteger(), padded.size());
        EXPECT_EQ(s[2].toString(),
                  QString::fromLatin1(QCryptographicHash::hash(padded, QCryptographicHash::Sha256).toHex()))
            << c.size;
    }
}
