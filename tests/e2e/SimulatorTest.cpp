// zr415-sim as a program: its store, names, link, log, pacing and shutdown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

namespace zr415::test {
namespace {
using ::testing::HasSubstr;

std::string WriteFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
    std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A stream is named by its first 16 bytes only when they make a name stem the tool decodes.
TEST(Simulator, NamesStreamsByTheirFirstSixteenBytes) {
    struct Case {
        std::string content;
        std::string name;
    } cases[] = {
        {"D3_2L448___K_1k_ payload", "D3_2L448___K_1k_"},
        {"DP2_0__96__Z____ payload", "DP2_0__96__Z____"},
        {"E5.1+2__P20C_400 payload", "E5.1+2__P20C_400"},
        {"D4_2L448___K_1k_ payload", "X_UNNAMED_000001"},  // front digit 4 is rejected
        {"DP4_0__96__Z____ payload", "X_UNNAMED_000002"},
        {"D3_2L448 __K_1k_ payload", "X_UNNAMED_000003"},  // a blank cannot travel in a name
        {"E5.1", "X_UNNAMED_000004"},                      // shorter than a stem
        {std::string("\x1A\x00ZR415 not a packet", 19), "X_UNNAMED_000005"},
    };
    TempDir dir;
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    std::string expected;
    int i = 0;
    for (const auto& c : cases) {
        // 20 characters with "bin": a name the command line accepts as a bitstream file.
        std::string path =
            WriteFile(dir, "sim-test-stream" + std::to_string(i++) + ".bin", c.content);
        auto r = RunCli(sim.DevicePath(), {"upload", path});
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        expected += c.name + "\n";
    }
    EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, expected);
}

TEST(Simulator, StoreKeepsStreamsAcrossRunsAndLinkAndLogWork) {
    TempDir dir;
    std::string store = dir.File("store");
    std::string link = dir.File("ttyZR415");
    std::string log = dir.File("sim.log");
    std::string payload = "E5.1+2__P20C_400" + std::string(1000, '\x5A');
    std::string file = WriteFile(dir, "E5.1+2__P20C_400.bin", payload);
    {
        SimProcess sim(
            {"--store", store, "--link", link, "--log", log, "--names", "DP2_0__96__Z____:100"});
        ASSERT_TRUE(sim.Started());
        char target[256] = {};
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), sim.DevicePath());
        auto r = RunCli(link, {"upload", file});  // through the link
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(sim.Stop(), 0);  // SIGTERM ends it cleanly
        struct stat st {};
        EXPECT_NE(lstat(link.c_str(), &st), 0) << "link left behind";
    }
    std::string logText = ReadFile(log);
    EXPECT_THAT(logText, HasSubstr("packet: ping"));
    EXPECT_THAT(logText, HasSubstr("bitstream of 1016 bytes stored as E5.1+2__P20C_400"));
    {
        // --names only fills an empty store; the stored bytes are the ones sent.
        SimProcess sim({"--store", store, "--names", "D1_0__96___B____"});
        ASSERT_TRUE(sim.Started());
        EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "DP2_0__96__Z____\nE5.1+2__P20C_400\n");
        EXPECT_EQ(RunCli(sim.DevicePath(), {"info", "--json"}).out,
                  "{\"freeBytes\": 16776100, \"totalBytes\": 16777216, \"usedPercent\": 1, "
                  "\"streamLimit\": 32, \"bitstreams\": 2}\n");
        EXPECT_EQ(ReadFile(store + "/000002-E5.1+2__P20C_400.bin"), payload);
        ASSERT_EQ(RunCli(sim.DevicePath(), {"erase", "--yes"}).exitCode, 0);
    }
    SimProcess sim({"--store", store});
    ASSERT_TRUE(sim.Started());
    EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "");
}

TEST(Simulator, PacingHoldsTransfersToTheLineRate) {
    TempDir dir;
    SimProcess sim({"--pace"});
    ASSERT_TRUE(sim.Started());
    // 11,520 bytes take one second on a real line; only a lower bound is checked here.
    std::string file =
        WriteFile(dir, "D3_2L448___K_1k_.bin", "D3_2L448___K_1k_" + std::string(11504, 'x'));
    auto start = std::chrono::steady_clock::now();
    auto r = RunCli(sim.DevicePath(), {"upload", file});
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GE(seconds, 1.0);
}

// --erase-ms holds the erase acknowledgement: the client waits that long, then the store is empty.
// A stop during the hold ends the simulator at once instead of after the hold.
TEST(Simulator, EraseMsHoldsTheEraseAcknowledgement) {
    {
        SimProcess sim({"--erase-ms", "700", "--names", "DP2_0__96__Z____:100"});
        ASSERT_TRUE(sim.Started());
        auto start = std::chrono::steady_clock::now();
        auto r = RunCli(sim.DevicePath(), {"erase", "--yes"});
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_GE(seconds, 0.7);
        EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "");
    }
    SimProcess sim({"--erase-ms", "60000", "--names", "DP2_0__96__Z____:100"});
    ASSERT_TRUE(sim.Started());
    auto r = RunProgram({CliPath(), "--device", sim.DevicePath(), "erase", "--yes"}, {}, 1500);
    EXPECT_TRUE(r.timedOut) << "the acknowledgement came before the hold ended";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              10.0);
}

TEST(Simulator, CommandLine) {
    auto version = RunProgram({SimPath(), "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_THAT(version.out, HasSubstr("zr415-sim "));
    auto help = RunProgram({SimPath(), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("--fault-on"));
    for (std::vector<std::string> bad : {std::vector<std::string>{"--bogus"},
                                         {"--fail", "20"},
                                         {"--fault-on", "nothing"},
                                         {"--total", "-1"},
                                         {"--names", "A\n"},
                                         {"--link"}}) {
        bad.insert(bad.begin(), SimPath());
        auto r = RunProgram(bad);
        EXPECT_EQ(r.exitCode, 2) << bad[1];
        EXPECT_THAT(r.err, HasSubstr("zr415-sim: "));
    }
    // A link must never replace a real file.
    TempDir dir;
    std::string file = WriteFile(dir, "keep", "precious");
    auto r = RunProgram({SimPath(), "--link", file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ReadFile(file), "precious");
}

}  // namespace
}  // namespace zr415::test
