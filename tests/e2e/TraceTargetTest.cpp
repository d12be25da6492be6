// Where zr415 --trace may write, and that a trace it cannot write fails the command.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "SimProcess.h"
#include "TestPaths.h"

namespace zr415::test {
namespace {

using ::testing::HasSubstr;

// Runs ping with --trace at each kind of target. A target must either receive the trace or fail at
// once with exit 1 and the expected text, under a 10-second limit that catches a hang. "-" and
// /dev/stderr send the trace to standard error, which is why "TX 1A" is looked for there.
TEST(TraceTarget, EachKindOfTargetTracesOrFailsAtOnce) {
    TempDir dir;
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    // One FIFO gets a reading thread and the other none. With no reader, the CLI must report the
    // problem instead of blocking.
    ASSERT_EQ(::mkfifo(dir.File("unread.fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.File("read.fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = dir.File("trace.sock");
    // sun_path must also hold the terminating NUL, hence the strict comparison. addr is zeroed, so
    // copy() needs no terminator of its own.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    socketPath.copy(addr.sun_path, socketPath.size());
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The socket is bound but never listens; all the test needs is a socket file at that path.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct {
        std::string target;
        int exitCode;
        std::string err;  // a part of standard error
        bool fifoReader;  // a program reads the FIFO
    } cases[] = {
        {"-", 0, "TX 1A", false},
        {"/dev/stderr", 0, "TX 1A", false},
        {dir.File("trace.txt"), 0, "", false},
        {dir.File("read.fifo"), 0, "", true},
        {dir.File("unread.fifo"), 1,
         "cannot write trace file " + dir.File("unread.fifo") + ": no program is reading from it",
         false},
        {"/dev/full", 1, "the trace /dev/full could not be written: No space left on device",
         false},
        {dir.File("folder"), 1, "not a regular file, terminal or FIFO", false},
        {socketPath, 1, "not a regular file, terminal or FIFO", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        std::string read;
        std::thread reader;
        if (c.fifoReader) {
            // Opening with O_NONBLOCK does not wait for a writer, so the reader exists before the
            // CLI starts and the CLI's open finds it.
            const int fd = ::open(c.target.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fd, 0);
            reader = std::thread([fd, &read] {
                // Until the writer has come and gone.
                bool writerSeen = false;
                // idle counts polls that brought no data, at up to about 10 ms each, which bounds
                // the wait near ten seconds. A 0 from read before any data has arrived only means
                // no writer yet, so it counts as idle rather than as the end.
                for (int idle = 0; idle < 1000;) {
                    pollfd p{fd, POLLIN, 0};
                    ::poll(&p, 1, 10);
                    char buf[4096];
                    const ssize_t n = ::read(fd, buf, sizeof buf);
                    if (n > 0) {
                        read.append(buf, static_cast<std::size_t>(n));
                        writerSeen = true;
                    } else if (n == 0 && writerSeen) {
                        break;
                    } else {
                        ++idle;
                    }
                }
                ::close(fd);
            });
        }
        const auto r = RunProgram(
            {CliPath(), "--device", sim.DevicePath(), "--trace", c.target, "ping"}, {}, 10000);
        // Joined before any ASSERT can leave the loop, so the thread never outlives the read
        // string it appends to.
        if (reader.joinable()) reader.join();
        ASSERT_FALSE(r.timedOut) << "hung";
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.err));
        if (c.fifoReader) {
            EXPECT_THAT(read, HasSubstr("TX 1A"));
        }
    }
    // The regular file is checked after the loop, once its writer has exited.
    EXPECT_THAT(ReadFile(dir.File("trace.txt")), HasSubstr("TX 1A"));
    ::close(sock);
}

// An empty word (an unset shell variable, say) must not quietly mean the default port.
TEST(TraceTarget, AnEmptyDeviceIsAnError) {
    // An empty device path is a usage error (2), not an attempt at the default port.
    const auto r = RunProgram({CliPath(), "--device", "", "ping"}, {}, 10000);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("--device needs a PATH"));
}

}  // namespace
}  // namespace zr415::test
