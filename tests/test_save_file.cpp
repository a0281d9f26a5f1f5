// Saving a file through a temporary file and a rename, on a disk that fills
// up or fails: the save says so with the reason and the earlier file stays
// whole, whether the data fits the write buffer (the failure then comes with
// the flush) or not (with the write), or the sync to disk fails.
#include "fakes.h"
#include "full_disk.h"
#include "save_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace vlm;
using test::FullDisk;

namespace {

const QByteArray kEarlier = "earlier content\n";  // 16 bytes

QByteArray dataOf(int size)
{
    QByteArray data(size, 'x');
    for (int i = 0; i < size; i += 64)
        data[i] = '\n';
    return data;
}

// What the folder holds besides the file: a failed save leaves nothing behind.
QStringList othersIn(const QString& folder, const QString& name)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(name);
    return names;
}

struct FullDiskCase {
    const char* what;
    FullDisk::Fault fault;
    long long bytesLeft;
    int size;
    const char* reason;
};

const FullDiskCase kFullDiskCases[] = {
    {"a small file, no room at all", FullDisk::Fault::Write, 0, 600, "No space left on device"},
    {"a file inside the write buffer", FullDisk::Fault::Write, 0, 5000, "No space left on device"},
    {"a file larger than the write buffer", FullDisk::Fault::Write, 0, 20000, "No space left on device"},
    {"room for a part of a small file", FullDisk::Fault::Write, 100, 600, "No space left on device"},
    {"room for a part of a large file", FullDisk::Fault::Write, 10000, 20000, "No space left on device"},
    {"a small file that cannot be synced", FullDisk::Fault::Sync, 0, 600, "Input/output error"},
    {"a large file that cannot be synced", FullDisk::Fault::Sync, 0, 20000, "Input/output error"},
};

}  // namespace

TEST(SaveFile, AFailingDiskIsToldAndTheEarlierFileStaysWhole)
{
    for (const FullDiskCase& c : kFullDiskCases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("options.xml"));
        test::writeAll(path, kEarlier);
        QString error;
        bool saved = true;
        int refusals = 0;
        {
            FullDisk disk(folder.path(), c.fault, c.bytesLeft);
            saved = saveFileAtomically(path, dataOf(c.size), &error);
            refusals = disk.refusals();
        }
        EXPECT_FALSE(saved);
        EXPECT_GT(refusals, 0);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(test::readAll(path), kEarlier);
        EXPECT_EQ(othersIn(folder.path(), QStringLiteral("options.xml")), QStringList());
    }
}

TEST(SaveFile, WhatFitsIsSavedWhole)
{
    for (const int size : {0, 600, 20000}) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Chemicals.xls"));
        test::writeAll(path, kEarlier);
        QString error;
        {
            FullDisk disk(folder.path(), FullDisk::Fault::Write, size);
            EXPECT_TRUE(saveFileAtomically(path, dataOf(size), &error)) << error.toStdString();
        }
        EXPECT_EQ(test::readAll(path), dataOf(size));
        EXPECT_EQ(othersIn(folder.path(), QStringLiteral("Chemicals.xls")), QStringList());
    }
}

// The same on a real file system that is full.  Mounting one needs the right
// to mount; where the tests run without it, this test is skipped.
TEST(SaveFile, ARealFullFileSystem)
{
    QTemporaryDir base;
    const QByteArray mountPoint = QFile::encodeName(base.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (" << std::strerror(errno) << ")";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{mountPoint};

    const QString path = base.filePath(QStringLiteral("options.xml"));
    test::writeAll(path, kEarlier);
    // Fill the rest of the file system.
    QFile filler(base.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();

    for (const int size : {600, 5000, 20000}) {
        SCOPED_TRACE(size);
        QString error;
        EXPECT_FALSE(saveFileAtomically(path, dataOf(size), &error));
        EXPECT_TRUE(error.contains(QLatin1String("No space left on device"))) << error.toStdString();
        EXPECT_EQ(test::readAll(path), kEarlier);
    }
    EXPECT_EQ(othersIn(base.path(), QStringLiteral("options.xml")), QStringList{QStringLiteral("filler")});
}
