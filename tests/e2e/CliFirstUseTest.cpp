// What a new user meets first: a mistyped option, the default device, a silent unit, the port
// table on a narrow screen, and the numbers that scripts read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

namespace zr415::test {
namespace {
using ::testing::HasSubstr;
using ::testing::Not;

ProgramResult Zr415With(const std::vector<std::string>& env, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/env", "-u", "ZR415_DEVICE"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(CliPath());
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

// A command taken for an option's value is named as the missing value, not answered with the
// whole help.
TEST(CliFirstUse, CommandTakenForAnOptionValue) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--device", "ping"}, "zr415: --device needs a PATH\nRun 'zr415 help' for usage.\n"},
        {{"--trace", "list"}, "zr415: --trace needs a FILE\nRun 'zr415 help' for usage.\n"},
        {{"--port", "info"}, "zr415: --port needs an N\nRun 'zr415 help' for usage.\n"},
    };
    for (const auto& c : cases) {
        const ProgramResult r = Zr415With({}, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_EQ(r.err, c.err);
    }
}

// ZR415_DEVICE is the device when no --port or --device is given; --help shows it.
TEST(CliFirstUse, DefaultDeviceFromTheEnvironment) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    const std::string env = "ZR415_DEVICE=" + sim.DevicePath();
    const ProgramResult ping = Zr415With({env}, {"ping"});
    EXPECT_EQ(ping.exitCode, 0) << ping.err;
    EXPECT_EQ(ping.out, "The ZR415 on " + sim.DevicePath() + " answered.\n");
    // An explicit --device wins.
    const ProgramResult other = Zr415With({env}, {"--device", "/nonexistent-zr415", "ping"});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_THAT(other.err, HasSubstr("/nonexistent-zr415"));
    EXPECT_THAT(Zr415With({env}, {"--help"}).out,
                HasSubstr("ZR415_DEVICE  the device to use when neither --port nor --device is "
                          "given (now: " +
                          sim.DevicePath() + ")"));
    EXPECT_THAT(Zr415With({}, {"--help"}).out, HasSubstr("(not set)"));
}

// A unit that never sent a byte is "not answering"; one that answered and then fell silent
// "stopped answering".
TEST(CliFirstUse, SilentUnitWording) {
    const struct {
        std::vector<std::string> sim;
        std::string command;
        std::string says;
        std::string never;
    } cases[] = {
        {{"--no-ack", "--fault-on", "ping"}, "ping", "is not answering", "stopped answering"},
        {{"--no-ack", "--fault-on", "any", "--fault-count", "0"},
         "info",
         "is not answering",
         "stopped answering"},
        // Each query begins with a ping, which the unit answers.
        {{"--no-ack", "--fault-on", "memory"}, "info", "stopped answering", "not answering"},
    };
    for (const auto& c : cases) {
        SimProcess sim(c.sim);
        ASSERT_TRUE(sim.Started());
        const ProgramResult r = RunCli(sim.DevicePath(), {c.command});
        EXPECT_EQ(r.exitCode, 1) << c.command;
        EXPECT_THAT(r.err, HasSubstr("The ZR415 on " + sim.DevicePath() + " " + c.says + "."));
        EXPECT_THAT(r.err, Not(HasSubstr(c.never)));
    }
}

// Long device names keep the port table within 100 columns; --json has them whole.
TEST(CliFirstUse, PortsFitOneHundredColumns) {
    TempDir dir;
    const std::string cfg = "XDG_CONFIG_HOME=" + dir.File("config");
    const std::string longName =
        "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0";
    ASSERT_EQ(Zr415With({cfg}, {"ports", "--set", "COM2=" + longName}).exitCode, 0);
    const ProgramResult table = Zr415With({cfg}, {"ports"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    std::istringstream lines(table.out);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 100u) << line;
    EXPECT_THAT(table.out, HasSubstr("COM2  /dev/serial/by-id/...roller_D-if00-port0 (mapped)"));
    EXPECT_THAT(Zr415With({cfg}, {"ports", "--json"}).out, HasSubstr("\"" + longName + "\""));
}

// Two files of one name stem are refused before anything is sent, so the message never says
// that the first was sent.
TEST(CliFirstUse, OneStemTwiceIsNotCalledSent) {
    TempDir dir;
    const std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 10);
    TempDir other;
    const std::string b = MakeBitstream(other, "D3_2L448___K_1k_", 20);
    const ProgramResult r = RunCli("/dev/null", {"upload", a, b});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("has the name stem D3_2L448___K_1k_ of D3_2L448___K_1k_.bin, "
                                 "also in this upload"));
    EXPECT_THAT(r.err, Not(HasSubstr("sent earlier")));
}

// info --json carries the count that the text shows.
TEST(CliFirstUse, InfoJsonCountsTheBitstreams) {
    SimProcess sim({"--names", "DP2_0__96__Z____,E5.1+2__P20C_400,D3_2L448___K_1k_"});
    ASSERT_TRUE(sim.Started());
    const ProgramResult json = RunCli(sim.DevicePath(), {"info", "--json"});
    EXPECT_THAT(json.out, HasSubstr("\"bitstreams\": 3}"));
    EXPECT_THAT(RunCli(sim.DevicePath(), {"info"}).out, HasSubstr("Bitstreams:   3\n"));
}

}  // namespace
}  // namespace zr415::test
