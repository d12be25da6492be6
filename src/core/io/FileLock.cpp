#include "core/io/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace zr415::io {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> g_lockFault{0};

// Returned by WaitForLock where the file system has no locks to give.
constexpr int kCannotLock = -1;

int TryLock(int fd) {
    if (const int fault = g_lockFault.load(); fault != 0) {
        errno = fault;
        return -1;
    }
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

// Polls for the lock on `fd` until `deadline`, instead of a blocking flock that a stuck holder
// could hold up forever. 0 once locked, kCannotLock, EWOULDBLOCK at the deadline, or an errno.
int WaitForLock(int fd, Clock::time_point deadline) {
    while (TryLock(fd) != 0) {
        const int error = errno;
        if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS)
            return kCannotLock;
        if (error != EWOULDBLOCK && error != EINTR) return error;
        if (Clock::now() >= deadline) return EWOULDBLOCK;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void FileLock::FailLocksForTesting(int error) { g_lockFault = error; }

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    fd_ = -1;
}

int FileLock::LockFile(const std::string& lockPath, int waitMs) {
    Release();
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    const int result = WaitForLock(fd, Clock::now() + std::chrono::milliseconds(waitMs));
    if (result != 0) {
        ::close(fd);
        return result == kCannotLock ? 0 : result;
    }
    fd_ = fd;
    return 0;
}

int FileLock::LockTarget(const std::string& path, int waitMs) {
    Release();
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISREG(st.st_mode)) return 0;  // the caller refuses it; never opened
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue;  // replaced between the look and the open
            return 0;                       // unreadable: it cannot be locked, go on without
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return 0;
        }
        if (const int result = WaitForLock(fd, deadline); result != 0) {
            ::close(fd);
            return result == kCannotLock ? 0 : result;
        }
        // The lock is on a file; a writer that finished meanwhile has put a new one at the
        // path, and that one is what the caller replaces.
        struct stat now;
        if (::stat(path.c_str(), &now) == 0 && SameFile(now, st)) {
            fd_ = fd;
            return 0;
        }
        ::close(fd);
    }
}

}  // namespace zr415::io
