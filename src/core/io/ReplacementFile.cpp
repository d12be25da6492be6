#include "core/io/ReplacementFile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "core/io/PathNames.h"

namespace zr415::io {
namespace {

std::atomic<bool> g_forceNamed{false};

std::string RandomSuffix() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet: time and process id still differ between two writers.
        const auto t = static_cast<std::uint64_t>(
                           std::chrono::steady_clock::now().time_since_epoch().count()) ^
                       (static_cast<std::uint64_t>(::getpid()) << 40);
        std::memcpy(bytes, &t, sizeof bytes);
    }
    std::string s;
    for (unsigned char b : bytes) s.push_back(kChars[b % (sizeof kChars - 1)]);
    return s;
}

// A unique name beside `target`, kept within the longest name a folder takes.
std::string UniqueName(const std::string& target, const std::string& infix) {
    const std::size_t suffix = infix.size() + 8;
    const std::size_t nameStart = FileNameStart(target);
    return target.substr(0, nameStart) +
           target.substr(nameStart, NAME_MAX > suffix ? NAME_MAX - suffix : 1) + infix +
           RandomSuffix();
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

void SyncFolder(const std::string& path) {
    if (const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

void ReplacementFile::ForceNamedForTesting(bool named) { g_forceNamed = named; }

int ReplacementFile::Create(const std::string& target, const std::string& infix, mode_t mode,
                            Announce announce) {
    Discard();
    target_ = target;
    infix_ = infix;
    announce_ = std::move(announce);
    // An unnamed file is named later through /proc, which must be there to make it usable.
    if (!g_forceNamed && ::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            unnamed_ = true;
            return fd_;
        }
        // EOPNOTSUPP, EISDIR (old kernels), EINVAL: a named file does the same job.
    }
    for (int attempt = 0; attempt < 64; ++attempt) {
        named_ = UniqueName(target, infix);
        // Announced before it exists, so a signal handler never misses a file to remove.
        if (announce_) announce_(named_.c_str());
        fd_ = ::open(named_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) return fd_;
        const int error = errno;
        Forget();
        errno = error;
        if (error != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file a unique name beside the target.
bool ReplacementFile::NameIt(std::string* path) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        *path = UniqueName(target_, infix_);
        if (announce_) announce_(path->c_str());
        if (::linkat(AT_FDCWD, ProcPath(fd_).c_str(), AT_FDCWD, path->c_str(), AT_SYMLINK_FOLLOW) ==
            0)
            return true;
        const int error = errno;
        path->clear();
        if (announce_) announce_(nullptr);
        errno = error;
        if (error != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

void ReplacementFile::Forget() {
    if (!named_.empty()) {
        named_.clear();
        if (announce_) announce_(nullptr);
    }
}

bool ReplacementFile::Commit(bool replace) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    auto fail = [this] {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    };
    if (::fsync(fd_) != 0) return fail();
    if (unnamed_) {
        if (!replace) {
            // Taking the target's name directly fails when anything is there.
            if (::linkat(AT_FDCWD, ProcPath(fd_).c_str(), AT_FDCWD, target_.c_str(),
                         AT_SYMLINK_FOLLOW) != 0)
                return fail();
            const int closed = ::close(fd_);
            fd_ = -1;
            if (closed != 0) {
                const int error = errno;
                ::unlink(target_.c_str());
                errno = error;
                return false;
            }
            SyncFolder(target_);
            return true;
        }
        if (!NameIt(&named_)) return fail();
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return fail();
    int placed;
    if (replace) {
        placed = ::rename(named_.c_str(), target_.c_str());
    } else {
        placed = ::renameat2(AT_FDCWD, named_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // No such rename here: a hard link refuses an existing name just the same.
            placed = ::link(named_.c_str(), target_.c_str());
            if (placed == 0) ::unlink(named_.c_str());
        }
    }
    if (placed != 0) return fail();
    named_.clear();
    if (announce_) announce_(nullptr);
    SyncFolder(target_);
    return true;
}

void ReplacementFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!named_.empty()) ::unlink(named_.c_str());
    Forget();
    unnamed_ = false;
}

}  // namespace zr415::io
