// The pieces of a rack upload that need no unit: the devices file, one device named twice, the
// progress lines, and the words of an abort.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "RackInterrupt.h"
#include "RackProgress.h"
#include "TestPaths.h"
#include "UnitTargets.h"

namespace zr415::cli {
namespace {
using test::TempDir;
using ::testing::HasSubstr;

TEST(DevicesFile, OneDeviceALineWithCommentsAndBlanks) {
    TempDir dir;
    struct Case {
        const char* text;
        std::vector<std::string> devices;
        const char* error;  // part of the error, or "" for none
    } cases[] = {
        {"/dev/ttyUSB0\n# shelf 2\n\n  /dev/ttyUSB1  # left\r\nrfc2217://rack:4001\n",
         {"/dev/ttyUSB0", "/dev/ttyUSB1", "rfc2217://rack:4001"},
         ""},
        {"/dev/ttyUSB0", {"/dev/ttyUSB0"}, ""},  // no final newline
        {"# nothing here\n\n   \n", {}, "names no device"},
        {"", {}, "names no device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(dir.File("rack.txt"), std::ios::trunc) << c.text;
        std::vector<UnitTarget> got;
        const std::string error = ReadDevicesFile(dir.File("rack.txt"), &got);
        EXPECT_THAT(error, HasSubstr(c.error));
        if (*c.error == '\0') {
            EXPECT_EQ(error, "");
            ASSERT_EQ(got.size(), c.devices.size());
            for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].device, c.devices[i]);
        }
    }
    std::vector<UnitTarget> got;
    EXPECT_THAT(ReadDevicesFile(dir.File("missing.txt"), &got), HasSubstr("cannot read"));
    // Only a file's lines are read: a FIFO without a writer must not hold the command up.
    ASSERT_EQ(::mkfifo(dir.File("rack.fifo").c_str(), 0600), 0);
    for (const std::string& notAFile : {dir.File("rack.fifo"), dir.path()})
        EXPECT_EQ(ReadDevicesFile(notAFile, &got),
                  "cannot read --devices " + notAFile + ": not a regular file");
}

TEST(DevicesFile, TheSameNodeUnderTwoNamesIsFound) {
    TempDir dir;
    ASSERT_EQ(::symlink("/dev/null", dir.File("null-link").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.File("zero-link").c_str()), 0);
    struct Case {
        std::vector<std::string> devices;
        const char* error;
    } cases[] = {
        {{"/dev/null", "/dev/zero"}, ""},
        {{"/dev/null", dir.File("null-link")}, "/dev/null and "},
        {{dir.File("zero-link"), "/dev/null", "/dev/zero"}, "zero-link and /dev/zero are the same"},
        {{"/dev/null", "/dev/null"}, "/dev/null is named twice"},
        // Strings that are not paths, and paths that do not exist, are compared as given.
        {{"socket://rack:4001", "socket://rack:4002", "/dev/none1", "/dev/none2"}, ""},
        {{"socket://rack:4001", "socket://rack:4001"}, "named twice"},
    };
    for (const auto& c : cases) {
        const std::string error = SameDeviceNode(c.devices);
        if (*c.error == '\0')
            EXPECT_EQ(error, "");
        else
            EXPECT_THAT(error, HasSubstr(c.error));
    }
}

using Clock = RackProgress::Clock;

TEST(RackProgress, LinesStartWithTheUnitWhenNotATerminal) {
    std::string out;
    RackProgress p({"/dev/ttyUSB0", "COM2"}, 0, [&](const std::string& t) { out += t; });
    const Clock::time_point t0{};
    p.FileStarted(0, 0, 3, "A.bin", 1000, 0, 3000, t0);
    p.FileStarted(1, 0, 3, "A.bin", 1000, 0, 3000, t0);
    EXPECT_EQ(out,
              "/dev/ttyUSB0: sending A.bin (file 1 of 3, 1000 bytes)\n"
              "COM2: sending A.bin (file 1 of 3, 1000 bytes)\n");
    out.clear();
    // Within 10 s of a unit's last line, nothing; then one line for each quiet unit.
    p.BytesSent(0, 500);
    p.Tick(t0 + std::chrono::seconds(9));
    EXPECT_EQ(out, "");
    p.FileDone(1, t0 + std::chrono::seconds(5));
    EXPECT_EQ(out, "COM2: sent A.bin\n");
    out.clear();
    p.Tick(t0 + std::chrono::seconds(10));
    EXPECT_THAT(out, ::testing::StartsWith("/dev/ttyUSB0: file 1 of 3, 500/3000 bytes, 0.0 KB/s"));
    EXPECT_THAT(out, HasSubstr(" (A.bin)\n"));
    EXPECT_EQ(out.find("COM2"), std::string::npos);
    out.clear();
    p.UnitEnded(0, "failed");
    p.Tick(t0 + std::chrono::seconds(30));
    EXPECT_THAT(out, HasSubstr("COM2: file 1 of 3"));
    EXPECT_EQ(out.find("/dev/ttyUSB0"), std::string::npos);
    out.clear();
    p.UnitMessage(1, "cannot upload B.bin: gone.\nCheck the cable.");
    EXPECT_EQ(out, "COM2: cannot upload B.bin: gone.\nCOM2: Check the cable.\n");
}

TEST(RackProgress, ATerminalGetsOneRedrawnLineAUnitWithMessagesAbove) {
    std::string out;
    RackProgress p({"/dev/ttyUSB0", "COM2"}, 60, [&](const std::string& t) { out += t; });
    const Clock::time_point t0{};
    p.FileStarted(0, 1, 3, "B.bin", 1000, 1000, 3000, t0);
    EXPECT_EQ(out, "");  // no lines of their own
    p.BytesSent(0, 500);
    p.Tick(t0 + std::chrono::seconds(1));
    EXPECT_EQ(out.rfind("\r\033[K", 0), 0u);  // each line cleared, none moved over yet
    EXPECT_THAT(out, HasSubstr("/dev/ttyUSB0  file 2 of 3, 1500/3000 bytes, "));
    EXPECT_THAT(out, HasSubstr("\r\033[KCOM2          waiting\n"));
    out.clear();
    p.Tick(t0 + std::chrono::seconds(2));
    EXPECT_EQ(out.rfind("\033[2A", 0), 0u);  // back up over the two lines drawn
    out.clear();
    p.UnitMessage(1, "refused");
    EXPECT_EQ(out, "\033[2A\r\033[JCOM2: refused\n");
    out.clear();
    p.Tick(t0 + std::chrono::seconds(3));
    EXPECT_EQ(out.find("\033[2A"), std::string::npos);  // the message took the block's place
    // Lines are cut to the terminal's width, so cursor moves stay right.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_LE(p.UnitLine(i, t0).size(), 59u);
}

TEST(RackInterrupt, AbortNamesEachUnitWithAFileInFlight) {
    std::string said;
    RackInterrupt interrupt({"/dev/ttyUSB0", "COM2", "/dev/ttyUSB2"},
                            {"zr415 --device /dev/ttyUSB0 erase", "zr415 --port 2 erase",
                             "zr415 --device /dev/ttyUSB2 erase"},
                            [&](const std::string& t) { said += t; });
    EXPECT_EQ(interrupt.AbortText(), "zr415: aborted; no file was being sent.\n");
    interrupt.Sending(0, "A.bin");
    interrupt.Sending(1, "B.bin");
    interrupt.Sending(2, "A.bin");
    interrupt.Sent(2);
    EXPECT_EQ(interrupt.AbortText(),
              "zr415: /dev/ttyUSB0: aborted while sending A.bin. The ZR415 may now hold a partial "
              "copy of A.bin; clear it with: zr415 --device /dev/ttyUSB0 erase\n"
              "zr415: COM2: aborted while sending B.bin. The ZR415 may now hold a partial copy of "
              "B.bin; clear it with: zr415 --port 2 erase\n");
    // The first press only asks to stop.
    EXPECT_FALSE(interrupt.StopRequested());
    ::kill(::getpid(), SIGINT);
    interrupt.Wait(std::chrono::milliseconds(2000));
    EXPECT_TRUE(interrupt.StopRequested());
    EXPECT_THAT(said, HasSubstr("stopping each unit after its current file"));
}

}  // namespace
}  // namespace zr415::cli
