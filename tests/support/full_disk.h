#pragma once

// A disk that fills up, for the tests of saving files: while a FullDisk lives,
// files under its folder take only `bytesLeft` more bytes in all; a write
// beyond that is cut short and the next fails with "No space left on device",
// as on a full file system.  With Fault::Sync the writes go through and the
// sync to disk fails with an I/O error instead (a disk that fails as the data
// is put on it).
//
// It works by standing in front of the C library's write(), fsync() and
// fdatasync() in the test program (Qt's file engine calls them too); every
// other file, and every file while no FullDisk lives, is passed through
// untouched.  One FullDisk at a time.

#include <QString>

namespace vlm::test {

class FullDisk {
public:
    enum class Fault { Write, Sync };

    explicit FullDisk(const QString& folder, Fault fault = Fault::Write, long long bytesLeft = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // How many writes and syncs were refused.
    int refusals() const;
};

}  // namespace vlm::test
