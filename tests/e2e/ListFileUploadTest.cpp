// Uploading a bitstream list file: each entry is sent from its place in the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

namespace zr415::test {
namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// Takes the arguments by value so the program path can be inserted at the front, and uses
// RunProgram's defaults.
ProgramResult Zr415(std::vector<std::string> args) {
    args.insert(args.begin(), CliPath());
    return RunProgram(args);
}

TEST(ListFileUpload, SendsEveryEntryFromTheListFile) {
    TempDir dir;
    // The simulator stores each bitstream it receives in dir under a numbered name, which the
    // checks below read back.
    SimProcess sim({"--store", dir.path()});
    ASSERT_TRUE(sim.Started());
    const std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 2000);
    const std::string b = MakeBitstream(dir, "E5.1+2__P20C_400", 300);
    const std::string bytesA = ReadFile(a), bytesB = ReadFile(b);
    ASSERT_EQ(Zr415({"bsl", "create", dir.File("l.bsl"), a, b}).exitCode, 0);
    // The list must not depend on the files it was made from.
    std::remove(a.c_str());
    std::remove(b.c_str());

    auto up = Zr415({"--device", sim.DevicePath(), "upload", dir.File("l.bsl")});
    EXPECT_EQ(up.exitCode, 0) << up.err;
    EXPECT_THAT(up.out, HasSubstr("Uploaded D3_2L448___K_1k_.bin (2000 bytes)"));
    EXPECT_THAT(up.out, HasSubstr("Uploaded E5.1+2__P20C_400.bin (300 bytes)"));
    auto list = Zr415({"--device", sim.DevicePath(), "list"});
    // The unit lists names without ".bin", in upload order.
    EXPECT_EQ(list.out, "D3_2L448___K_1k_\nE5.1+2__P20C_400\n");
    // The unit received exactly the bytes of each bitstream.
    EXPECT_EQ(ReadFile(dir.File("000001-D3_2L448___K_1k_.bin")), bytesA);
    // Files are numbered by arrival, so the second upload is 000002.
    EXPECT_EQ(ReadFile(dir.File("000002-E5.1+2__P20C_400.bin")), bytesB);

    // Sending it again meets the names already on the unit and sends nothing.
    auto again = Zr415({"--device", sim.DevicePath(), "upload", dir.File("l.bsl")});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_THAT(again.err, HasSubstr("already on the ZR415"));
}

// A list file replaced or swapped for a FIFO while its upload runs: every entry still comes
// from the file that was checked, and nothing hangs.
TEST(ListFileUpload, ListFileChangedDuringTheUploadLendsNoBytes) {
    // Runs once for each way of swapping the file under a running upload.
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "swapped for a FIFO" : "replaced by a list of other bytes");
        TempDir dir, store, other;
        const std::string log = dir.File("sim.log");
        // The log lets the test see when the transfer has started, so the swap happens mid-upload.
        SimProcess sim({"--store", store.path(), "--pace", "--log", log});
        ASSERT_TRUE(sim.Started());
        const std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 6000);
        const std::string b = MakeBitstream(dir, "E5.1+2__P20C_400", 3000);
        const std::string bytesA = ReadFile(a), bytesB = ReadFile(b);
        ASSERT_EQ(Zr415({"bsl", "create", dir.File("l.bsl"), a, b}).exitCode, 0);
        // The same names and sizes with other bytes: a colleague's re-save.
        std::string otherA = bytesA, otherB = bytesB;
        // Keeps the length but replaces every byte from offset 16 with 'N', so any read from the
        // new file would show in the stored bitstreams.
        otherA.replace(16, std::string::npos, otherA.size() - 16, 'N');
        otherB.replace(16, std::string::npos, otherB.size() - 16, 'N');
        const std::string oa = other.File("D3_2L448___K_1k_.bin"),
                          ob = other.File("E5.1+2__P20C_400.bin");
        std::ofstream(oa, std::ios::binary) << otherA;
        std::ofstream(ob, std::ios::binary) << otherB;
        ASSERT_EQ(Zr415({"bsl", "create", other.File("l.bsl"), oa, ob}).exitCode, 0);

        ProgramResult up;
        // The upload runs on its own thread, so the main thread can swap the list while it runs.
        std::thread run([&] {
            up = Zr415({"--device", sim.DevicePath(), "upload", dir.File("l.bsl")});
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits up to 30 seconds for the log line. If the line never appears, the swap still
        // happens once the wait ends.
        while (ReadFile(log).find("bitstream transfer started") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (fifo) {
            ::mkfifo(dir.File("fifo").c_str(), 0600);
            // rename replaces l.bsl in one step. Any later open of that path meets the FIFO, and
            // reading it would block with no writer.
            std::rename(dir.File("fifo").c_str(), dir.File("l.bsl").c_str());
        } else {
            std::rename(other.File("l.bsl").c_str(), dir.File("l.bsl").c_str());
        }
        run.join();
        // Success, with the original bytes in the store, shows that every entry came from the file
        // that was checked.
        EXPECT_EQ(up.exitCode, 0) << up.err;
        EXPECT_EQ(ReadFile(store.File("000001-D3_2L448___K_1k_.bin")), bytesA);
        EXPECT_EQ(ReadFile(store.File("000002-E5.1+2__P20C_400.bin")), bytesB);
    }
}

TEST(ListFileUpload, RefusesForeignAndEmptyListFiles) {
    TempDir dir;
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    // Upper-case extension over content that is not a list, so the refusal is about the content.
    std::ofstream(dir.File("x.BSL"), std::ios::binary) << "not a list file";
    auto foreign = Zr415({"--device", sim.DevicePath(), "upload", dir.File("x.BSL")});
    EXPECT_NE(foreign.exitCode, 0);
    EXPECT_THAT(foreign.err, HasSubstr(dir.File("x.BSL") + ": is not a bitstream list file"));

    // A valid header with a count of 0, followed by the end marker and no entries.
    std::string empty(288, '\0');
    empty.replace(0, 19, "ZR415 Bistream List");
    // Version byte 1, the low byte of the little-endian word that ListBytes writes at offset 20.
    empty[20] = 1;
    std::ofstream(dir.File("e.bsl"), std::ios::binary) << empty << "00FF";
    auto none = Zr415({"--device", sim.DevicePath(), "upload", dir.File("e.bsl")});
    EXPECT_NE(none.exitCode, 0);
    EXPECT_THAT(none.err, HasSubstr("holds no bitstreams"));
    // Nothing reached the unit.
    EXPECT_EQ(Zr415({"--device", sim.DevicePath(), "list"}).out, "");
}

// A list cut short reaches the unit only when the user accepts what it holds; a dry run then
// says the checks passed only for those entries.
TEST(ListFileUpload, ATruncatedListIsSentOnlyWhenAccepted) {
    TempDir dir;
    SimProcess sim({"--store", dir.path()});
    ASSERT_TRUE(sim.Started());
    const std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 2000);
    const std::string b = MakeBitstream(dir, "E5.1+2__P20C_400", 300);
    ASSERT_EQ(Zr415({"bsl", "create", dir.File("l.bsl"), a, b}).exitCode, 0);
    const std::string whole = ReadFile(dir.File("l.bsl"));
    // The second entry has 300 data bytes, so cutting 100 bytes off the end lands inside it and
    // leaves 1 of 2 entries whole.
    std::ofstream(dir.File("cut.bsl"), std::ios::binary) << whole.substr(0, whole.size() - 100);
    const std::string device = sim.DevicePath();

    auto refused = Zr415({"--device", device, "upload", dir.File("cut.bsl")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_THAT(refused.err, HasSubstr(dir.File("cut.bsl") + ": truncated: 1 of 2 entries"));
    EXPECT_THAT(refused.err, HasSubstr("nothing was sent"));
    auto dry = Zr415({"--device", device, "upload", "--dry-run", dir.File("cut.bsl")});
    // Without --accept-truncated, a dry run is refused just like a real upload.
    EXPECT_EQ(dry.exitCode, 2);
    auto dryAccepted = Zr415(
        {"--device", device, "upload", "--dry-run", "--accept-truncated", dir.File("cut.bsl")});
    EXPECT_EQ(dryAccepted.exitCode, 0) << dryAccepted.err;
    EXPECT_THAT(dryAccepted.out,
                HasSubstr("Dry run: the checks passed, but only for the entries the truncated "
                          "list holds"));
    EXPECT_THAT(dryAccepted.out, Not(HasSubstr("all checks passed")));
    // The dry run sent nothing.
    EXPECT_EQ(Zr415({"--device", device, "list"}).out, "");

    auto accepted =
        Zr415({"--device", device, "upload", "--accept-truncated", dir.File("cut.bsl")});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    // Only the whole first entry is sent.
    EXPECT_EQ(Zr415({"--device", device, "list"}).out, "D3_2L448___K_1k_\n");
}

}  // namespace
}  // namespace zr415::test
