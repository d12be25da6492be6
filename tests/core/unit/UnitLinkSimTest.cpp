/*
 * Runs UnitLink against a simulated device process, reached through the device path that
 * SimProcess reports. Each test points the link's port resolver at that path, so every port number
 * opens the simulator. The first test checks the full stream cycle: memory and limit queries, an
 * upload of a whole file and of a section cut from a container, the listing, the free-memory drop,
 * then an erase. The second test checks that stray bytes after a reply do not spoil later
 * commands, and that a hang-up mid-transfer fails quickly and leaves the link closed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"
#include "core/unit/UnitLink.h"

namespace zr415::unit {
namespace {

using test::SimProcess;

// A file whose first 16 bytes are the name the simulator will list it under.
std::string MakeStream(const std::string& path, const std::string& stem, std::size_t size) {
    std::string bytes = stem;
    // Pads past the 16-byte name with a fixed pattern, so byte 16 holds 112 (16 * 7) and higher
    // values wrap modulo 256.
    for (std::size_t i = bytes.size(); i < size; ++i) bytes.push_back(static_cast<char>(i * 7));
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
}

std::string ListText(UnitLink& link, std::uint32_t limit, UnitStatus* status) {
    // Zero-filled so the string built below stops after the listed names; for a limit of 8 this is
    // 168 bytes at 21 per stream.
    std::vector<std::uint8_t> buffer(UnitLink::ListBufferSize(limit), 0);
    *status = link.ListBitstreams(buffer);
    return std::string(reinterpret_cast<const char*>(buffer.data()));
}

TEST(UnitLinkSim, UploadListEraseRoundTrip) {
    SimProcess sim({"--total", "64K", "--limit", "8"});
    ASSERT_TRUE(sim.Started());
    UnitLink link;
    link.SetPortResolver([&](int) { return sim.DevicePath(); });
    ASSERT_EQ(link.SelectPort(1, 115200), StatusOk);

    std::uint32_t freeBytes = 0, totalBytes = 0, limit = 0;
    ASSERT_EQ(link.QueryMemory(freeBytes, totalBytes), StatusOk);
    EXPECT_EQ(totalBytes, 65536u);
    EXPECT_EQ(freeBytes, 65536u);
    ASSERT_EQ(link.QueryStreamLimit(limit), StatusOk);
    EXPECT_EQ(limit, 8u);

    test::TempDir dir;
    MakeStream(dir.File("one.bin"), "E1AAAAAAAAAAAAAA", 3000);
    // A container: a header, then the second stream as a section.
    std::string header(288, 'h');
    std::string section = MakeStream(dir.File("two.tmp"), "D2BBBBBBBBBBBBBB", 5000);
    // The trailing "00FF" lies past the 5000-byte section and must not reach the device.
    std::ofstream(dir.File("list.bsl"), std::ios::binary) << header << section << "00FF";

    EXPECT_EQ(link.SendFile(dir.File("one.bin")), StatusOk);
    std::FILE* f = std::fopen(dir.File("list.bsl").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(link.SendFileSection(f, 288, 5000), StatusOk);
    std::fclose(f);

    UnitStatus st;
    // Names come back in upload order, each followed by a newline.
    EXPECT_EQ(ListText(link, limit, &st), "E1AAAAAAAAAAAAAA\nD2BBBBBBBBBBBBBB\n");
    EXPECT_EQ(st, StatusOk);
    ASSERT_EQ(link.QueryMemory(freeBytes, totalBytes), StatusOk);
    // The two streams use 3000 + 5000 = 8000 bytes.
    EXPECT_EQ(freeBytes, 65536u - 8000u);

    EXPECT_EQ(link.EraseAll(), StatusOk);
    EXPECT_EQ(ListText(link, limit, &st), "");
    EXPECT_EQ(st, StatusOk);
}

TEST(UnitLinkSim, StaleBytesAndAHangUpInTheMiddleOfATransfer) {
    test::TempDir dir;
    MakeStream(dir.File("big.bin"), "E1CCCCCCCCCCCCCC", 40000);
    {
        // Junk after the memory exchange must not spoil the next command.
        SimProcess sim({"--stale", "40", "--fault-on", "memory"});
        ASSERT_TRUE(sim.Started());
        UnitLink link;
        link.SetPortResolver([&](int) { return sim.DevicePath(); });
        std::uint32_t a = 0, b = 0, limit = 0;
        // No SelectPort here, so this first command opens the port through the resolver.
        EXPECT_EQ(link.QueryMemory(a, b), StatusOk);
        EXPECT_EQ(link.QueryStreamLimit(limit), StatusOk);
        EXPECT_EQ(link.Ping(), StatusOk);
    }
    {
        // The 40000-byte file cannot finish before the simulator drops the line at 1000 bytes.
        SimProcess sim({"--hangup-after", "1000"});
        ASSERT_TRUE(sim.Started());
        UnitLink link;
        link.SetPortResolver([&](int) { return sim.DevicePath(); });
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(link.SendFile(dir.File("big.bin")), StatusPortError);
        // The failure must come from the hang-up itself, not from waiting out a long timeout.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
        EXPECT_FALSE(link.IsOpen());
        EXPECT_EQ(link.Ping(), StatusPortError);  // the device is gone for good
    }
}

}  // namespace
}  // namespace zr415::unit
