/*
 * Stands in for write(), fsync() and fdatasync() across the process: the FullDisk constructor arms
 * shared globals (folder prefix, fault kind, byte budget), and each call resolves its descriptor
 * through /proc/self/fd to see whether the file lies under that folder. Matching calls of the
 * armed fault are cut short or refused with an errno and counted; every other call goes to the
 * next definition, found with dlsym(RTLD_NEXT).
 */
#include "full_disk.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);
using SyncFn = int (*)(int);

std::atomic<bool> g_armed{false};
vlm::test::FullDisk::Fault g_fault = vlm::test::FullDisk::Fault::Write;
// Ends in '/' so that a sibling such as /tmp/ab never matches a folder /tmp/a.
char g_folder[4096];  // the folder with a '/' at its end
std::atomic<long long> g_left{0};
std::atomic<int> g_refusals{0};

template <class Fn>
Fn next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Whether `fd` is a file under the full folder (a temporary file not yet
// given its name among them).
bool onFullDisk(int fd)
{
    if (!g_armed.load())
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    // readlink writes no terminator, so one byte is kept for it; a failed read counts as a file
    // elsewhere.
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return std::strncmp(target, g_folder, std::strlen(g_folder)) == 0;
}

int refuse(int code)
{
    ++g_refusals;
    errno = code;
    return -1;
}

int syncOrRefuse(const char* name, int fd)
{
    static const SyncFn realFsync = next<SyncFn>("fsync");
    static const SyncFn realFdatasync = next<SyncFn>("fdatasync");
    if (g_fault == vlm::test::FullDisk::Fault::Sync && onFullDisk(fd))
        return refuse(EIO);
    return std::strcmp(name, "fsync") == 0 ? realFsync(fd) : realFdatasync(fd);
}

}  // namespace

// Seen by the libraries the program loads (Qt's file engine), whatever
// visibility the program is built with.
#define VLM_STANDS_IN __attribute__((visibility("default")))

extern "C" {

VLM_STANDS_IN ssize_t write(int fd, const void* data, size_t size)
{
    static const WriteFn real = next<WriteFn>("write");
    // Zero-byte writes pass through. With 10 bytes left, a 25-byte write passes 10, leaving 0, and
    // the next write fails with ENOSPC.
    if (size == 0 || g_fault != vlm::test::FullDisk::Fault::Write || !onFullDisk(fd))
        return real(fd, data, size);
    const long long left = g_left.load();
    if (left <= 0)
        return refuse(ENOSPC);
    const size_t taken = size_t(left) < size ? size_t(left) : size;
    const ssize_t written = real(fd, data, taken);
    if (written > 0)
        g_left -= written;
    return written;
}

VLM_STANDS_IN int fsync(int fd)
{
    return syncOrRefuse("fsync", fd);
}

VLM_STANDS_IN int fdatasync(int fd)
{
    return syncOrRefuse("fdatasync", fd);
}

}  // extern "C"

#undef VLM_STANDS_IN

namespace vlm::test {

FullDisk::FullDisk(const QString& folder, Fault fault, long long bytesLeft)
{
    // Canonical, so the prefix matches the symlink-free paths that readlink gives for open files.
    const QByteArray path = QFile::encodeName(QFileInfo(folder).canonicalFilePath() + QLatin1Char('/'));
    std::snprintf(g_folder, sizeof g_folder, "%s", path.constData());
    g_fault = fault;
    g_left = bytesLeft;
    g_refusals = 0;
    g_armed = true;
}

FullDisk::~FullDisk()
{
    g_armed = false;
}

int FullDisk::refusals() const
{
    return g_refusals.load();
}

}  // namespace vlm::test
