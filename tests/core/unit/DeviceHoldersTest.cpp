// Who holds a serial device: lock files and open descriptors, found without opening it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "SimProcess.h"
#include "TestPaths.h"
#include "core/unit/DeviceHolders.h"

extern "C" char** environ;

namespace zr415::unit {
namespace {
using test::SimProcess;
using test::TempDir;

// A `sleep` that holds `device` open on its standard input when `hold`, else nothing open.
class Sleeper {
public:
    Sleeper(const std::string& device, bool hold) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (hold) posix_spawn_file_actions_addopen(&fa, 0, device.c_str(), O_RDWR | O_NOCTTY, 0);
        char sleep[] = "/bin/sleep", secs[] = "60";
        char* argv[] = {sleep, secs, nullptr};
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        // Until it has run `sleep`, its name is still this program's.
        for (int i = 0; i < 200 && Command() != "sleep"; ++i) ::usleep(5000);
    }
    ~Sleeper() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }
    std::string Command() const {
        std::string name = test::ReadFile("/proc/" + std::to_string(pid_) + "/comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }

private:
    pid_t pid_ = -1;
};

TEST(DeviceHolders, OpenDescriptorsAndLiveLockFilesCountButNotTheTerminalsFarEnd) {
    TempDir lockDir;
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    const HolderSearch where{lockDir.path(), "/proc", 0};
    // The simulator keeps both sides of its pseudo-terminal open: it is the unit, not a user.
    EXPECT_TRUE(FindDeviceHolders(sim.DevicePath(), where).empty());
    {
        Sleeper holder(sim.DevicePath(), true);
        const auto found = FindDeviceHolders(sim.DevicePath(), where);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].pid, holder.pid());
        EXPECT_EQ(found[0].command, "sleep");
        EXPECT_FALSE(found[0].byLockFile);
        EXPECT_EQ(HolderText(found[0]), "sleep (process " + std::to_string(holder.pid()) + ")");
    }
    EXPECT_TRUE(FindDeviceHolders(sim.DevicePath(), where).empty());

    // A lock file names its owner while that process lives; a stale one names no one.
    const std::string lock = lockDir.File("LCK.." + sim.DevicePath().substr(5).replace(3, 1, "_"));
    pid_t gone = -1;
    {
        Sleeper owner(sim.DevicePath(), false);
        gone = owner.pid();
        std::ofstream(lock) << "      " << owner.pid() << "\n";
        const auto found = FindDeviceHolders(sim.DevicePath(), where);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].pid, owner.pid());
        EXPECT_TRUE(found[0].byLockFile);
    }
    std::ofstream(lock) << "      " << gone << "\n";
    EXPECT_TRUE(FindDeviceHolders(sim.DevicePath(), where).empty());
    EXPECT_TRUE(FindDeviceHolders(lockDir.File("no-such-device"), where).empty());
}

}  // namespace
}  // namespace zr415::unit
