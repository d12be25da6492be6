#include "core/settings/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace zr415::settings {
namespace {

std::atomic<int> g_lockFault{0};

int TryLock(int fd) {
    if (const int fault = g_lockFault.load(); fault != 0) {
        errno = fault;
        return -1;
    }
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

}  // namespace

void FileLock::FailLocksForTesting(int error) { g_lockFault = error; }

FileLock::FileLock(const std::string& lockPath, int timeoutMs) {
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    // Polling instead of a blocking flock: a stuck holder must not hang the caller forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (TryLock(fd) != 0) {
        if (errno == ENOLCK) break;  // no locks here: go on without, as list saves do
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            error_ = errno == EINTR ? EWOULDBLOCK : errno;
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace zr415::settings
