#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "TestPaths.h"
#include "core/catalogue/FolderScan.h"
#include "core/catalogue/LibraryScanner.h"
#include "core/catalogue/WalkDirectory.h"

namespace zr415::catalogue {
namespace {

void Touch(const std::string& path, const std::string& content = "") {
    std::ofstream(path) << content;
}

std::vector<std::string> Paths(const LibraryIndex& index) {
    std::vector<std::string> out;
    for (const auto& r : index.Snapshot()) out.push_back(r.fullPath);
    return out;
}

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

TEST(WalkDirectory, SubfolderFilesComeFirstAndFoldersAreNotFiles) {
    test::TempDir dir;
    const std::string root = dir.path() + "/";
    ::mkdir((root + "old.bin").c_str(), 0755);  // matches the pattern but is a folder
    ::mkdir((root + "old.bin/deep").c_str(), 0755);
    Touch(root + "r1.bin");
    Touch(root + "notes.txt");
    Touch(root + "old.bin/d.bin");
    Touch(root + "old.bin/deep/c.BIN");
    ::symlink(root.c_str(), (root + "old.bin/loop").c_str());  // a cycle must not recurse

    LibraryIndex index;
    std::atomic<std::int32_t> abort{0};
    EXPECT_EQ(WalkDirectory(index, root, "*.bin", abort), 3u);
    EXPECT_EQ(Paths(index), (std::vector<std::string>{root + "old.bin/deep/c.BIN",
                                                      root + "old.bin/d.bin", root + "r1.bin"}));
    EXPECT_EQ(FileNameOf(index.At(0).value()), "c.BIN");
    EXPECT_EQ(index.FindByFileName("D.BIN")->fullPath, root + "old.bin/d.bin");
    EXPECT_FALSE(index.FindByFileName("x.bin").has_value());
    EXPECT_FALSE(index.At(3).has_value());

    LibraryIndex none;
    EXPECT_EQ(WalkDirectory(none, root + "missing/", "*.bin", abort), 0u);
    EXPECT_EQ(WalkDirectory(none, root + "old.bin/deep/c.BIN/", "*.bin", abort), 0u);
    EXPECT_EQ(none.Count(), 0u);
}

TEST(WalkDirectory, MatchesThePatternIgnoringCase) {
    test::TempDir dir;
    const std::string root = dir.path() + "/";
    for (const char* name : {"a.bin", "b.BiN", ".bin", "bin", "c.bin.txt", "d.bin~", "e_bin",
                             "s1.bin", "s22.bin", "\xc3\xa9.BIN"})
        Touch(root + name);
    const struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.bin", {".bin", "a.bin", "b.BiN", "s1.bin", "s22.bin", "\xc3\xa9.BIN"}},
        {"*.BIN", {".bin", "a.bin", "b.BiN", "s1.bin", "s22.bin", "\xc3\xa9.BIN"}},
        {"s?.bin", {"s1.bin"}},
        {"*bin", {".bin", "a.bin", "b.BiN", "bin", "e_bin", "s1.bin", "s22.bin", "\xc3\xa9.BIN"}},
    };
    for (const auto& c : cases) {
        LibraryIndex index;
        std::atomic<std::int32_t> abort{0};
        WalkDirectory(index, root, c.pattern, abort);
        std::vector<std::string> expected;
        for (const auto& n : c.names) expected.push_back(root + n);
        EXPECT_EQ(Paths(index), expected) << c.pattern;
    }
}

TEST(WalkDirectory, AbortAtDepthStopsEveryLevelAndCountsWhatWasAdded) {
    test::TempDir dir;
    std::string folder = dir.path() + "/";
    for (int level = 0; level < 4; ++level) {
        for (int i = 0; i < 50; ++i) Touch(folder + "f" + std::to_string(i) + ".bin");
        folder += "sub/";
        ::mkdir(folder.c_str(), 0755);
    }
    // The deep files are spread over many folders: while the walker lists each one it leaves
    // the index's lock alone long enough for the stopper to get in. Appending thousands in a
    // row would take the lock back each time before the waiting stopper could.
    for (int d = 0; d < 100; ++d) {
        const std::string leaf = folder + "d" + std::to_string(d) + "/";
        ::mkdir(leaf.c_str(), 0755);
        for (int i = 0; i < 200; ++i) Touch(leaf + "deep" + std::to_string(i) + ".bin");
    }

    LibraryIndex full;
    std::atomic<std::int32_t> never{0};
    const std::size_t total = WalkDirectory(full, dir.path() + "/", "*.bin", never);
    ASSERT_EQ(total, 20200u);

    const auto all = Paths(full);
    // The bounds below hold however the threads interleave. Only where the flag lands is left
    // to the scheduler: a round in which the walk was already over before the stopper ran
    // proves nothing about stopping, so it is tried again.
    bool stoppedEarly = false;
    for (int round = 0; round < 5 && !stoppedEarly; ++round) {
        LibraryIndex index;
        std::atomic<std::int32_t> abort{0};
        std::atomic<bool> walked{false};
        std::size_t seenAfterAbort = 0;
        std::thread stopper([&] {
            while (index.Count() == 0 && !walked.load()) std::this_thread::yield();
            abort.store(1);
            seenAfterAbort = index.Count();
        });
        const std::size_t count = WalkDirectory(index, dir.path() + "/", "*.bin", abort);
        walked.store(true);
        stopper.join();
        EXPECT_EQ(count, index.Count());
        // Once the flag is visible the walker adds at most the record it is on, and no level
        // above goes on to list its own files; what was added is the start of a full walk.
        EXPECT_LE(count, seenAfterAbort + 1);
        const auto some = Paths(index);
        ASSERT_LE(some.size(), all.size());
        EXPECT_TRUE(std::equal(some.begin(), some.end(), all.begin()));
        stoppedEarly = count < total;
    }
    EXPECT_TRUE(stoppedEarly) << "the stopper never ran before the walk was over";
}

TEST(WalkDirectory, AbortSetBeforehandAddsNothing) {
    test::TempDir dir;
    ::mkdir(dir.File("sub").c_str(), 0755);
    Touch(dir.File("sub/a.bin"));
    Touch(dir.File("b.bin"));
    LibraryIndex index;
    std::atomic<std::int32_t> abort{1};
    EXPECT_EQ(WalkDirectory(index, dir.path() + "/", "*.bin", abort), 0u);
    EXPECT_EQ(index.Count(), 0u);
}

TEST(LibraryScanner, WalksOnStartAgainOnRequestAndStops) {
    test::TempDir dir;
    Touch(dir.File("a.bin"));
    ::mkdir(dir.File("cd").c_str(), 0755);
    Touch(dir.File("cd/b.bin"));

    LibraryIndex index;
    LibraryScanner scanner(index);
    scanner.SetRoot(dir.File("cd"));
    EXPECT_EQ(scanner.Root(), dir.File("cd") + "/");
    scanner.Start();
    ASSERT_TRUE(WaitFor([&] { return !scanner.Walking(); }));
    EXPECT_EQ(Paths(index), std::vector<std::string>{dir.File("cd/b.bin")});

    scanner.AbortWalk();
    scanner.SetRoot(dir.path());
    scanner.RequestWalk();
    ASSERT_TRUE(WaitFor([&] { return !scanner.Walking(); }));
    EXPECT_EQ(index.Count(), 2u);

    scanner.Stop();
    scanner.Join();
    EXPECT_EQ(index.Count(), 0u);  // the loop clears the index on its way out
}

// Run under the thread sanitizer: readers on this thread while the walker appends.
TEST(LibraryScanner, IndexCanBeReadWhileAWalkRuns) {
    test::TempDir dir;
    for (int d = 0; d < 20; ++d) {
        std::string sub = dir.File("d" + std::to_string(d));
        ::mkdir(sub.c_str(), 0755);
        for (int i = 0; i < 100; ++i) Touch(sub + "/s" + std::to_string(i) + ".bin");
    }
    LibraryIndex index;
    LibraryScanner scanner(index);
    scanner.SetRoot(dir.path());
    scanner.Start();
    std::size_t lastCount = 0;
    while (scanner.Walking()) {
        std::size_t n = index.Count();
        if (n > 0) {
            auto r = index.At(n - 1);
            if (r) {
                EXPECT_EQ(r->fullPath.rfind(dir.path(), 0), 0u);
            }
        }
        index.FindByFileName("s99.bin");
        lastCount = std::max(lastCount, n);
        std::this_thread::yield();
    }
    EXPECT_EQ(index.Count(), 2000u);
    EXPECT_LE(lastCount, 2000u);
}

TEST(FolderScan, ListsDecodedBitstreamsWithSizesAndPollsEvery101Entries) {
    test::TempDir dir;
    // 248 entries plus "." and ".." make 250 listing entries.
    Touch(dir.File("D3_2L448___K_1k_.bin"), "12345");
    Touch(dir.File("D4_2L448___K_1k_.bin"), "123");
    Touch(dir.File("xxxxxxxxxxxxxdld"), "1");
    ::mkdir(dir.File("DP2_0__96__Z____.bin").c_str(), 0755);
    for (int i = 0; i < 244; ++i) Touch(dir.File("other" + std::to_string(i) + ".txt"));

    for (std::string folder : {dir.path(), dir.path() + "/"}) {
        int polls = 0;
        FolderScanResult r = ScanFolder(folder, [&] {
            ++polls;
            return false;
        });
        EXPECT_TRUE(r.listed);
        EXPECT_FALSE(r.aborted);
        EXPECT_EQ(polls, 2);
        ASSERT_EQ(r.entries.size(), 3u);
        std::sort(r.entries.begin(), r.entries.end(), [](const auto& a, const auto& b) {
            return TextOf(a.fileName) < TextOf(b.fileName);
        });
        EXPECT_EQ(TextOf(r.entries[0].filePath), dir.File("D3_2L448___K_1k_.bin"));
        EXPECT_EQ(r.entries[0].fileSize, 5u);
        EXPECT_EQ(r.entries[0].formatCode, 1);
        EXPECT_EQ(r.entries[1].fileSize, 0u);  // rejected name: size not read
        EXPECT_EQ(r.entries[1].formatCode, 0);
        EXPECT_EQ(TextOf(r.entries[2].formatText), "--");
    }

    FolderScanResult stopped = ScanFolder(dir.path(), [] { return true; });
    EXPECT_TRUE(stopped.aborted);
    EXPECT_LE(stopped.entries.size(), 3u);

    FolderScanResult missing = ScanFolder(dir.File("missing"));
    EXPECT_FALSE(missing.listed);
    EXPECT_TRUE(missing.entries.empty());
}

// A path that does not fit a record is counted and left out, never cut to another file's name.
TEST(FolderScan, PathsLongerThanARecordHoldsAreLeftOutAndCounted) {
    test::TempDir dir;
    for (std::size_t pathLength : {258u, 259u, 260u, 261u}) {
        // folder + "/" + a 20-byte name
        const std::size_t folderLength = pathLength - 21;
        const std::string folder =
            dir.path() + "/" + std::string(folderLength - dir.path().size() - 1, 'f');
        ::mkdir(folder.c_str(), 0755);
        Touch(folder + "/D3_2L448___K_1k_.bin", "123");
        Touch(folder + "/DP2_0__96__Z____.bin");
        for (const std::string& f : {folder, folder + "/"}) {
            FolderScanResult r = ScanFolder(f);
            SCOPED_TRACE(pathLength);
            if (pathLength <= 259) {
                ASSERT_EQ(r.entries.size(), 2u);
                EXPECT_EQ(r.skippedLongPaths, 0u);
                EXPECT_EQ(TextOf(r.entries[0].filePath), folder + "/D3_2L448___K_1k_.bin");
                EXPECT_EQ(r.entries[0].fileSize, 3u);
            } else {
                EXPECT_TRUE(r.entries.empty());
                EXPECT_EQ(r.skippedLongPaths, 2u);
            }
        }
    }
}

}  // namespace
}  // namespace zr415::catalogue
