// zr415 bsl and upload against list files and paths that are odd, damaged, shared or hostile.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

extern "C" char** environ;

namespace zr415::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

ProgramResult Zr415(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {CliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, {}, 10000);  // a generous guard: anything longer is a hang
}

// The global options first, then the command's.
std::vector<std::string> WithDevice(const std::string& device,
                                    const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--device", device};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> all = {CliPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A list file of the given entries, as the format lays it out; `count` overrides the header's.
std::string ListBytes(const std::vector<std::pair<std::string, std::string>>& entries,
                      int count = -1) {
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF),
                           char(v >> 24 & 0xFF)};
    };
    std::string file(288, '\0');
    file.replace(0, 19, "ZR415 Bistream List");
    file.replace(20, 4, u32(1));
    file.replace(284, 4,
                 u32(count < 0 ? static_cast<std::uint32_t>(entries.size())
                               : static_cast<std::uint32_t>(count)));
    for (const auto& [name, data] : entries) {
        std::string record(260, '\0');
        record.replace(0, name.size(), name);
        file += record + u32(static_cast<std::uint32_t>(data.size())) + data + "00EF";
    }
    return file + "00FF";
}

TEST(ListFileCli, TwoSaversOnOneTargetLeaveOneWholeList) {
    TempDir dir;
    ::mkdir(dir.File("refA").c_str(), 0755);
    ::mkdir(dir.File("refB").c_str(), 0755);
    // Different sizes, so a list padded with the other's bytes cannot pass for either.
    WriteFile(dir.File("A.bin"), std::string(3 << 20, 'a'));
    WriteFile(dir.File("B.bin"), std::string(2 << 20, 'b'));
    ASSERT_EQ(Zr415({"bsl", "create", dir.File("refA/same.bsl"), dir.File("A.bin")}).exitCode, 0);
    ASSERT_EQ(Zr415({"bsl", "create", dir.File("refB/same.bsl"), dir.File("B.bin")}).exitCode, 0);
    const std::string listA = ReadFile(dir.File("refA/same.bsl"));
    const std::string listB = ReadFile(dir.File("refB/same.bsl"));
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ::unlink(dir.File("same.bsl").c_str());
        if (round % 2)
            WriteFile(dir.File("same.bsl"), "an older file");  // with and without a target
        const pid_t a = Spawn({"bsl", "create", dir.File("same.bsl"), dir.File("A.bin")});
        const pid_t b = Spawn({"bsl", "create", dir.File("same.bsl"), dir.File("B.bin")});
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        int statusA = 0, statusB = 0;
        ::waitpid(a, &statusA, 0);
        ::waitpid(b, &statusB, 0);
        // Both said "Wrote" and both did: the later rename holds one whole list.
        EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
        EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
        const std::string result = ReadFile(dir.File("same.bsl"));
        EXPECT_TRUE(result == listA || result == listB)
            << "a mixed file of " << result.size() << " bytes";
        EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
    }
}

TEST(ListFileCli, AStoppedSaveLeavesNoTempFile) {
    TempDir dir;
    // Large enough that the save is still running when the signal comes.
    WriteFile(dir.File("big.bin"), "");
    ASSERT_EQ(::truncate(dir.File("big.bin").c_str(), 256 << 20), 0);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = Spawn({"bsl", "create", dir.File("big.bsl"), dir.File("big.bin")});
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (zr415::test::TempFilesIn(dir.path()).empty() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_FALSE(zr415::test::TempFilesIn(dir.path()).empty())
            << "the save never made its temp file";
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
        EXPECT_NE(::access(dir.File("big.bsl").c_str(), F_OK), 0);
    }
}

TEST(ListFileCli, ATruncatedListIsOfferedWithAWarning) {
    TempDir dir;
    const std::string whole =
        ListBytes({{"a.bin", "alpha"}, {"b.bin", "bravo"}, {"c.bin", std::string(200, 'c')}});
    WriteFile(dir.File("cut.bsl"), whole.substr(0, whole.size() - 100));
    WriteFile(dir.File("whole.bsl"), whole);
    ::mkdir(dir.File("out").c_str(), 0755);
    struct {
        std::vector<std::string> args;
        const char* out;  // what is still offered
    } cases[] = {
        {{"bsl", "show", dir.File("cut.bsl")}, "2 bitstreams,"},
        {{"bsl", "extract", dir.File("cut.bsl"), dir.File("out")}, "Extracted 2 of 2"},
        {{"upload", dir.File("cut.bsl")}, nullptr},  // warned before the port is opened
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto r = Zr415(WithDevice(dir.File("no-such-port"), c.args));
        EXPECT_THAT(r.err, HasSubstr(dir.File("cut.bsl") + ": truncated: 2 of 3 entries"));
        if (c.out) {
            EXPECT_THAT(r.out, HasSubstr(c.out));
        }
    }
    const auto r = Zr415({"bsl", "show", dir.File("whole.bsl")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.err, Not(HasSubstr("truncated")));
}

TEST(ListFileCli, NamesFromFilesCannotForgeTerminalOutput) {
    TempDir dir;
    const std::string names[] = {
        "title\x1b]0;owned\x07.bin",
        "two\nUploaded FAKE.bin",
        "raw\x9b"
        "1m.bin",
        "utf8\xc2\x9b"
        "1m.bin",
        "del\x7f.bin",
        "caf\xc3\xa9.bin",
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& n : names) entries.push_back({n, "x"});
    WriteFile(dir.File("names.bsl"), ListBytes(entries));
    const auto shown = Zr415({"bsl", "show", dir.File("names.bsl")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    for (const char* printed :
         {"title\\x1b]0;owned\\x07.bin", "two\\nUploaded FAKE.bin", "raw\\x9b1m.bin",
          "utf8\\xc2\\x9b1m.bin", "del\\x7f.bin", "caf\xc3\xa9.bin"})
        EXPECT_THAT(shown.out, HasSubstr(printed));
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);
    EXPECT_THAT(shown.out, Not(HasSubstr("\nUploaded")));
    // JSON keeps its own escaping.
    const auto json = Zr415({"bsl", "show", "--json", dir.File("names.bsl")});
    EXPECT_THAT(json.out, HasSubstr("\"two\\nUploaded FAKE.bin\""));
}

TEST(ListFileCli, NamesFromFoldersCannotForgeTerminalOutput) {
    TempDir dir;
    WriteFile(dir.File("D3_2L448___K_1k_\x1b[2J.bin"), "x");
    const auto r = Zr415({"walk", dir.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("D3_2L448___K_1k_\\x1b[2J.bin"));
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST(ListFileCli, NamesFromTheUnitCannotForgeTerminalOutput) {
    SimProcess sim({"--names", "AB\x1b]0;owned\x07xyz12,D3_2L448___K_1k_"});
    ASSERT_TRUE(sim.Started());
    const auto r = RunCli(sim.DevicePath(), {"list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "AB\\x1b]0;owned\\x07xyz12\nD3_2L448___K_1k_\n");
}

TEST(ListFileCli, AnEmptySourceIsSavedWithANotice) {
    TempDir dir;
    WriteFile(dir.File("empty.bin"), "");
    WriteFile(dir.File("a.bin"), "alpha");
    const auto r =
        Zr415({"bsl", "create", dir.File("o.bsl"), dir.File("a.bin"), dir.File("empty.bin")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.out, HasSubstr("Wrote"));
    EXPECT_THAT(r.err, HasSubstr(dir.File("empty.bin") +
                                 " is empty (0 bytes): it is saved, but a list file "
                                 "never reads it back as an entry"));
    EXPECT_THAT(Zr415({"bsl", "show", dir.File("o.bsl")}).out, HasSubstr("1 bitstream,"));
}

TEST(ListFileCli, PathsThatAreNotRegularFilesEndAtOnceWithAMessage) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo.bsl").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo.bin").c_str(), 0644), 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = dir.File("sock.bsl");
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    socketPath.copy(addr.sun_path, socketPath.size());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string longPath = dir.File(std::string(250, 'x') + ".bsl");
    WriteFile(dir.File("a.bin"), "alpha");
    ASSERT_EQ(Zr415({"bsl", "create", longPath, dir.File("a.bin")}).exitCode, 0);
    ::mkdir(dir.File("out").c_str(), 0755);
    struct {
        std::vector<std::string> args;
        int exitCode;
        std::string said;
    } cases[] = {
        {{"bsl", "show", dir.File("fifo.bsl")},
         1,
         dir.File("fifo.bsl") + ": is not a regular file"},
        {{"bsl", "extract", dir.File("fifo.bsl"), dir.File("out")}, 1, "is not a regular file"},
        {{"upload", dir.File("fifo.bsl")}, 2, dir.File("fifo.bsl") + ": is not a regular file"},
        {{"bsl", "create", dir.File("o.bsl"), dir.File("fifo.bin")},
         1,
         dir.File("fifo.bin") + ": is not a regular file"},
        {{"bsl", "create", dir.File("fifo.bsl"), dir.File("a.bin")},
         1,
         dir.File("fifo.bsl") + " is not a regular file (a device, FIFO, socket or folder)"},
        {{"bsl", "show", socketPath}, 1, socketPath + ": is not a regular file"},
        {{"bsl", "show", longPath}, 1, longPath + ": the path is longer than 259 characters"},
    };
    for (const auto& c : cases) {
        std::string command;
        for (const auto& a : c.args) command += a + " ";
        SCOPED_TRACE(command);
        const auto r = Zr415(WithDevice(dir.File("no-such-port"), c.args));
        ASSERT_FALSE(r.timedOut) << "hung";
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_THAT(r.err, HasSubstr(c.said));
    }
    ::close(s);
    struct stat st;
    ASSERT_EQ(::stat(dir.File("fifo.bsl").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace zr415::test
