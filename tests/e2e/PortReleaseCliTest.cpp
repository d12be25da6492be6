// zr415 stopped by a signal in the middle of an upload gives the port back: no lock file left
// behind, and the line settings it found at open restored.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

extern "C" char** environ;

namespace zr415::test {
namespace {

// Builds the lock file path for a device. It resolves symlinks with realpath, drops a leading
// "/dev/" and turns each remaining slash into an underscore, so "/dev/pts/5" becomes
// "/run/lock/LCK..pts_5". It returns an empty string when the path cannot be resolved, which the
// test then asserts against.
std::string LockFileOf(const std::string& device) {
    char real[PATH_MAX];
    if (::realpath(device.c_str(), real) == nullptr) return {};
    std::string name = real;
    if (name.rfind("/dev/", 0) == 0) name.erase(0, 5);
    for (char& c : name)
        if (c == '/') c = '_';
    return "/run/lock/LCK.." + name;
}

TEST(PortReleaseCli, SignalsMidUploadLeaveNoLockAndRestoreTheLine) {
    // The lock file checks below need /run/lock, so the whole test is skipped where it cannot be
    // written.
    if (::access("/run/lock", W_OK) != 0) GTEST_SKIP() << "/run/lock is not writable here";
    const struct {
        const char* what;
        int signal;
        int times;
    } cases[] = {{"TERM", SIGTERM, 1}, {"HUP", SIGHUP, 1}, {"Ctrl+C twice", SIGINT, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string log = dir.File("sim.log");
        SimProcess sim({"--pace", "--log", log});
        ASSERT_TRUE(sim.Started());
        const std::string file = MakeBitstream(dir, "D3_2L448___K_1k_", 3 * 11520);
        const std::string lockFile = LockFileOf(sim.DevicePath());
        ASSERT_FALSE(lockFile.empty());
        // The probe opens the terminal before zr415 does and stays open across the run, so the
        // settings it reads now can be compared with those after zr415 exits. O_NOCTTY keeps the
        // pseudo-terminal from becoming the test's controlling terminal.
        const int probe = ::open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(probe, 0);
        struct termios before;
        ASSERT_EQ(::tcgetattr(probe, &before), 0);

        std::vector<std::string> args{CliPath(), "--device", sim.DevicePath(), "upload", file};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // zr415's output is discarded; only its exit status, the lock file and the line settings
        // are checked.
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls the simulator's log every 10 ms, for up to 30 s, until the transfer has begun, so
        // the signal lands mid-upload and not before the port is opened and locked.
        while (ReadFile(log).find("bitstream transfer started") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(::access(lockFile.c_str(), F_OK), 0) << "no lock file while sending";
        for (int i = 0; i < c.times; ++i) {
            ::kill(pid, c.signal);
            // The 50 ms gap lets zr415 handle one SIGINT before the next arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Ctrl+C must end in an ordinary exit with 130 (128 plus SIGINT's number 2). TERM and HUP
        // must end in death by that same signal after the cleanup has run.
        if (c.signal == SIGINT) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        }
        EXPECT_NE(::access(lockFile.c_str(), F_OK), 0) << lockFile << " left behind";
        struct termios after;
        ASSERT_EQ(::tcgetattr(probe, &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        ::close(probe);
    }
}

}  // namespace
}  // namespace zr415::test
