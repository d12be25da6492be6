#pragma once

#include <string>

namespace zr415::settings {

// An exclusive advisory lock on a separate lock file, held for the object's life. The data file
// itself is replaced by rename, so it cannot carry the lock.
class FileLock {
public:
    // Waits up to `timeoutMs` for the lock; Locked() tells whether it was taken.
    FileLock(const std::string& lockPath, int timeoutMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace zr415::settings
