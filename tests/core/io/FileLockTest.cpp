#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "TestPaths.h"
#include "core/io/FileLock.h"

namespace zr415::io {
namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// True when another open of `path` cannot take the lock now.
bool LockedElsewhere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

// Both ways of locking wait for a holder that lets go, give up on one that does not, and
// hold the lock until the object goes.
TEST(FileLock, WaitsForTheHolderOrGivesUp) {
    struct {
        const char* what;
        bool ownLockFile;  // a lock file beside the data, or the data file itself
        int waitMs;
        int holdMs;
        int result;
    } cases[] = {
        {"lock file released during the wait", true, 5000, 100, 0},
        {"lock file kept past the wait", true, 100, 500, EWOULDBLOCK},
        {"file released during the wait", false, 5000, 100, 0},
        {"file kept past the wait", false, 100, 500, EWOULDBLOCK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.File(c.ownLockFile ? "data.lock" : "data");
        Write(path, "x");
        const int held = ::open(path.c_str(), O_RDONLY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            ::close(held);
        });
        {
            FileLock lock;
            const int result =
                c.ownLockFile ? lock.LockFile(path, c.waitMs) : lock.LockTarget(path, c.waitMs);
            release.join();
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(LockedElsewhere(path), result == 0);
        }
        EXPECT_FALSE(LockedElsewhere(path));
    }
}

// A writer that replaced the file while another waited leaves the new file at the path: the
// waiter must lock that one, or two writers would work on the file at once.
TEST(FileLock, TheFilePutInPlaceMeanwhileIsTheOneLocked) {
    test::TempDir dir;
    const std::string path = dir.File("data");
    Write(path, "old");
    const int held = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Write(dir.File("new"), "new");
        std::rename(dir.File("new").c_str(), path.c_str());
        ::close(held);
    });
    FileLock lock;
    EXPECT_EQ(lock.LockTarget(path, 5000), 0);
    writer.join();
    EXPECT_TRUE(LockedElsewhere(path));
}

// Nothing to lock is no reason to stop a write; a lock file is never made through a link.
TEST(FileLock, NothingToLockAndLinksAtTheLockFilesName) {
    test::TempDir dir;
    FileLock lock;
    EXPECT_EQ(lock.LockTarget(dir.File("missing"), 100), 0);
    EXPECT_EQ(lock.LockTarget(dir.path(), 100), 0);  // a folder
    ASSERT_EQ(::symlink("elsewhere", dir.File("data.lock").c_str()), 0);
    EXPECT_EQ(lock.LockFile(dir.File("data.lock"), 100), ELOOP);
    EXPECT_NE(::access(dir.File("elsewhere").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace zr415::io
