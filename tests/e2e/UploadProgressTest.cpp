// The upload's progress as a CI log sees it: standard error a pipe, the unit at its line rate.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

// Declared so the spawned program inherits this test's environment unchanged.
extern "C" char** environ;

namespace zr415::test {
namespace {
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// One complete standard error line. Every line finished by the same read shares that read's
// arrival time, so the gap between them is zero.
struct TimedLine {
    double at;  // seconds since the program started
    std::string text;
};

// Runs zr415 with standard error on a pipe and notes when each line of it arrived.
std::vector<TimedLine> RunWithStderrPipe(const std::vector<std::string>& args,
                                         const std::string& outPath, int* exitCode) {
    // posix_spawn, unlike posix_spawnp, does no PATH search, so argv[0] must be a usable path to
    // the program.
    std::vector<std::string> all{CliPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into the strings of all, which must stay alive until the spawn. The null
    // pointer pushed next ends argv as exec requires.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    // If the pipe cannot be made, this returns no lines and leaves *exitCode as the caller set it.
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard error becomes the pipe's write end, so it sees a pipe, not a terminal.
    // Its copy of the read end is closed and standard output goes to outPath, truncated.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // Taken before the spawn, so the arrival times include the program's start-up.
    const auto start = Clock::now();
    const bool spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    std::vector<TimedLine> lines;
    std::string partial;
    char buf[512];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // The loop ends when spawning failed, when 60 s pass with nothing to read, or when poll
        // fails. End of file arrives only once every write end is closed, which is why the parent
        // closed its own first.
        if (!spawned || ::poll(&p, 1, 60000) <= 0) break;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        partial.append(buf, static_cast<std::size_t>(n));
        // Text after the last newline stays in partial and is dropped when the loop ends.
        for (auto nl = partial.find('\n'); nl != std::string::npos; nl = partial.find('\n')) {
            lines.push_back({at, partial.substr(0, nl)});
            partial.erase(0, nl + 1);
        }
    }
    ::close(fds[0]);
    // An exit by signal, or any other abnormal end, is reported as -1.
    int status = 0;
    if (spawned) ::waitpid(pid, &status, 0);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return lines;
}

// A file of 14 s at the line rate: its start, lines during it never 10 s apart, its end, and the
// summary on standard output.
TEST(UploadProgress, PipedStderrShowsLinesWithinTenSeconds) {
    TempDir dir;
    SimProcess sim({"--pace"});
    ASSERT_TRUE(sim.Started());
    // 11520 * 14 = 161280, the byte count the messages below must show.
    const std::string file = MakeBitstream(dir, "D3_2L448___K_1k_", 11520 * 14);
    int exitCode = -1;
    const auto lines = RunWithStderrPipe({"--device", sim.DevicePath(), "upload", file},
                                         dir.File("out.txt"), &exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_FALSE(lines.empty());
    std::string all;
    // Joining the lines again with newlines lets the checks match text that spans line ends.
    for (const auto& l : lines) all += l.text + "\n";
    EXPECT_THAT(all, HasSubstr("zr415 upload: sending D3_2L448___K_1k_.bin (161280 bytes), "
                               "file 1 of 1\n"));
    EXPECT_THAT(all, HasSubstr("zr415 upload: D3_2L448___K_1k_.bin: "));
    EXPECT_THAT(all, HasSubstr("zr415 upload: sent D3_2L448___K_1k_.bin: 161280 bytes in "));
    // Progress must come as whole lines: no carriage return redrawing a line in place on a pipe.
    EXPECT_THAT(all, ::testing::Not(HasSubstr("\r")));
    // Each gap is checked between neighbouring lines, from the program's first line to its last.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i].at - lines[i - 1].at, 10.0)
            << "no line for 10 s before: " << lines[i].text;
    EXPECT_THAT(ReadFile(dir.File("out.txt")),
                HasSubstr("Uploaded D3_2L448___K_1k_.bin (161280 bytes)\nSent 1 file (161280 "
                          "bytes) in "));
}

// -q leaves standard error to the messages; -v adds the protocol's steps; the summary is on
// standard output either way.
TEST(UploadProgress, QuietAndVerbose) {
    TempDir dir;
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    const std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 3000);
    const std::string b = MakeBitstream(dir, "DP2_0__96__Z____", 70);
    const ProgramResult quiet = RunCli(sim.DevicePath(), {"upload", "-q", a});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    // With -q, standard error must be entirely empty on success.
    EXPECT_EQ(quiet.err, "");
    EXPECT_THAT(quiet.out, HasSubstr("Sent 1 file (3000 bytes) in "));
    const ProgramResult verbose = RunCli(sim.DevicePath(), {"upload", "--verbose", b});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_THAT(verbose.err,
                HasSubstr("zr415 upload: refresh: the unit's memory figures, stream limit and "
                          "names\n"));
    // With --verbose, the sending line is followed directly by the protocol step it performs.
    EXPECT_THAT(verbose.err, HasSubstr("zr415 upload: sending DP2_0__96__Z____.bin (70 bytes), "
                                       "file 1 of 1\nzr415 upload: ping, then 70 bytes, then the "
                                       "unit's acknowledgement\n"));
    EXPECT_THAT(verbose.out, HasSubstr("Sent 1 file (70 bytes) in "));
}

}  // namespace
}  // namespace zr415::test
