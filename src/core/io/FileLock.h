#pragma once

#include <string>

namespace zr415::io {

// An exclusive advisory lock that writers of one file agree on, held for the object's life and
// waited for by polling, so a stuck holder cannot hang the caller. Where the file system cannot
// lock (ENOLCK and kin) nothing is held and the caller goes on without: the atomic replacement
// (ReplacementFile) still keeps the file whole. Taking a lock again first lets go of the one held.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks a lock file of its own at `lockPath`, made when missing (never through a folder or
    // symbolic link at its name: EISDIR, ELOOP), for data that is replaced by rename and so
    // cannot carry the lock itself. 0 when locked (or nothing can be), EWOULDBLOCK when another
    // program kept it locked for `waitMs`, or the errno of opening the lock file.
    int LockFile(const std::string& lockPath, int waitMs);

    // Locks the regular file at `path` itself. A writer that finished meanwhile has put a new
    // file at the path; that one is locked instead. Nothing to lock is no failure: no file yet,
    // anything but a regular file, or one that cannot be opened. 0 when locked or nothing was to
    // lock, EWOULDBLOCK when another program kept it locked for `waitMs`, or the errno of looking
    // at the path.
    int LockTarget(const std::string& path, int waitMs);

    // Tests: while set, every lock attempt fails with this errno (0 switches it off).
    static void FailLocksForTesting(int error);

private:
    void Release();

    int fd_ = -1;
};

}  // namespace zr415::io
