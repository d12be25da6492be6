/*
 * Tests RefreshUnit, which asks a unit for its memory figures, stream limit and bitstream names
 * and returns them in one UnitSnapshot. It runs against a simulated unit whose command-line
 * options set its memory, limit, names and faults. It also checks UsedPercent and NameRoom, the
 * two helpers the snapshot figures rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"
#include "core/unit/UnitLink.h"
#include "core/unit/UnitRefresh.h"

namespace zr415::unit {
namespace {

// A zero total, or more free than total, reads as 0. The cases with all bits set show the
// arithmetic holds at the top of the 32-bit range.
TEST(UnitRefresh, UsedPercentStaysWithinRange) {
    struct {
        std::uint32_t free, total;
        int used;
    } cases[] = {
        {0, 100, 100},
        {100, 100, 0},
        {1, 3, 67},
        {5, 0, 0},
        {5000, 1000, 0},  // more free than total reads as empty, never negative
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0},
        {0, 0xFFFFFFFFu, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsedPercent(c.free, c.total), c.used) << c.free << "/" << c.total;
}

TEST(UnitRefresh, NameRoomFollowsTheLimitAndHasARuleForNoLimit) {
    // A limit of 4 gives 84 bytes of room. Both 0, meaning no limit, and the largest value fall
    // back to the buffer maximum.
    EXPECT_EQ(NameRoom(4), 84u);
    EXPECT_EQ(NameRoom(0), kMaxListBufferBytes);
    EXPECT_EQ(NameRoom(0xFFFFFFFFu), kMaxListBufferBytes);
}

// One simulated unit, given by its options, with the snapshot RefreshUnit is expected to return
// for it.
struct UnitCase {
    const char* what;
    std::vector<std::string> simOptions;
    UnitStatus status;
    RefreshStep failedStep;
    std::uint32_t freeBytes, totalBytes;
    int usedPercent;
    std::uint32_t streamLimit;
    std::size_t names;
};

// In the simulator each name takes 16 bytes, so 3 names leave 65536 - 48 free and 1,100 leave
// 1048576 - 17600. Used percent rounds up: 48 of 65536 (0.07%) shows as 1 and 17600 of 1048576
// (1.68%) as 2. Cases without --limit expect a limit of 32.
TEST(UnitRefresh, TableOfUnits) {
    const UnitCase cases[] = {
        {"empty",
         {"--total", "64K", "--limit", "8"},
         StatusOk,
         RefreshStep::None,
         65536,
         65536,
         0,
         8,
         0},
        {"limit 0 reads every name",
         {"--total", "64K", "--limit", "0", "--names", zr415::test::NameStems(3)},
         StatusOk,
         RefreshStep::None,
         65536 - 48,
         65536,
         1,
         0,
         3},
        {"more than 1,024 names and no limit",
         {"--total", "1M", "--limit", "0", "--names", zr415::test::NameStems(1100)},
         StatusOk,
         RefreshStep::None,
         1048576 - 17600,
         1048576,
         2,
         0,
         1100},
        {"more names than the limit",
         {"--total", "64K", "--limit", "2", "--names", zr415::test::NameStems(3)},
         StatusFailed,
         RefreshStep::List,
         65536 - 48,
         65536,
         1,
         2,
         0},
        {"free above total",
         {"--total", "1000", "--free", "5000"},
         StatusOk,
         RefreshStep::None,
         5000,
         1000,
         0,
         32,
         0},
        {"total 0", {"--total", "0", "--free", "0"}, StatusOk, RefreshStep::None, 0, 0, 0, 32, 0},
        {"failing list reply",
         {"--total", "64K", "--fail", "3", "--fault-on", "list"},
         3,
         RefreshStep::List,
         65536,
         65536,
         0,
         32,
         0},
        {"failing limit query",
         {"--total", "64K", "--fail", "4", "--fault-on", "limit"},
         4,
         RefreshStep::StreamLimit,
         65536,
         65536,
         0,
         0,
         0},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::SimProcess sim(c.simOptions);
        ASSERT_TRUE(sim.Started());
        UnitLink link;
        // Every port number resolves to the simulator's device, so the link talks to the simulated
        // unit.
        link.SetPortResolver([&](int) { return sim.DevicePath(); });
        const UnitSnapshot s = RefreshUnit(link);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.failedStep, c.failedStep);
        EXPECT_TRUE(s.memoryRead);
        // The limit counts as read unless its own query failed; in that case streamLimit stays 0.
        EXPECT_EQ(s.limitRead, c.failedStep != RefreshStep::StreamLimit);
        EXPECT_EQ(s.freeBytes, c.freeBytes);
        EXPECT_EQ(s.totalBytes, c.totalBytes);
        EXPECT_EQ(s.usedPercent, c.usedPercent);
        EXPECT_EQ(s.streamLimit, c.streamLimit);
        // When the names outnumber the limit, the refresh fails at the List step and keeps no
        // names at all.
        EXPECT_EQ(s.names.size(), c.names);
    }
}

TEST(UnitRefresh, NoUnitFailsAtTheMemoryQuery) {
    UnitLink link;
    // A device path that does not exist makes the very first query fail to open the port, so
    // nothing in the snapshot is read.
    link.SetPortResolver([](int) { return std::string("/nonexistent/tty"); });
    const UnitSnapshot s = RefreshUnit(link);
    EXPECT_EQ(s.status, StatusPortError);
    EXPECT_EQ(s.failedStep, RefreshStep::Memory);
    EXPECT_FALSE(s.memoryRead);
    EXPECT_TRUE(s.names.empty());
}

}  // namespace
}  // namespace zr415::unit
