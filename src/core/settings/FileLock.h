#pragma once

#include <string>

namespace zr415::settings {

// An exclusive advisory lock on a separate lock file, held for the object's life. The data file
// itself is replaced by rename, so it cannot carry the lock.
class FileLock {
public:
    // Waits up to `timeoutMs` for the lock; Locked() tells whether it was taken. On a file
    // system that cannot lock (ENOLCK) the lock file is opened but not locked, and Locked() is
    // true all the same: the atomic replacement still keeps the file whole.
    FileLock(const std::string& lockPath, int timeoutMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Locked() const { return fd_ >= 0; }
    // Why it is not locked: an errno of opening the lock file (EISDIR for a folder at its name,
    // ELOOP for a symbolic link there), or EWOULDBLOCK when another program kept it locked.
    int Error() const { return error_; }

    // Tests: while set, every lock attempt fails with this errno (0 switches it off).
    static void FailLocksForTesting(int error);

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace zr415::settings
