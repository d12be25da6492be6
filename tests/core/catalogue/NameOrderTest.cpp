/*
 * Pins down the order CompareNames gives and checks that ScanFolder's listing and WalkDirectory's
 * visit both follow it, using the shared name lists from NameOrderCases.h. Files and folders are
 * created in reverse order, so an order that merely followed creation would fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "NameOrderCases.h"
#include "TestPaths.h"
#include "core/catalogue/FolderScan.h"
#include "core/catalogue/NameOrder.h"
#include "core/catalogue/WalkDirectory.h"

namespace zr415::catalogue {
namespace {

// Letters compare as if lower-case, which puts '_' after digits and before letters. Digits compare
// one character at a time, so '10' comes before '9'. Only names that are equal after folding fall
// back to raw bytes, which puts 'ABC' before 'abc'.
TEST(NameOrder, FoldsAsciiCaseThenBreaksTiesByBytes) {
    struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"abc", "ABD", -1},
        {"ABC", "abc", -1},
        {"abc", "ABC", 1},
        {"abc", "abc", 0},
        {"_a", "a", -1},
        {"Z", "_", 1},
        {"9", "_", -1},
        {"10", "9", -1},
        {"ab", "abc", -1},
        {"AB", "abc", -1},
        {"aB", "Ab", 1},
        {"aBc", "AbD", -1},
        {"\xc3\xa9", "z", 1},  // bytes from 0x80 up compare by value, never folded
        {"\xc3\x89", "\xc3\xa9", -1},
        {"", "a", -1},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareNames(c.a, c.b), c.order) << c.a << " / " << c.b;
        // Swapping the operands must negate the result; for equal names that means 0 both ways.
        EXPECT_EQ(CompareNames(c.b, c.a), -c.order) << c.b << " / " << c.a;
    }
}

void Touch(const std::string& path) { std::ofstream(path) << "D"; }

TEST(NameOrder, FolderScanListsInNameOrder) {
    test::TempDir dir;
    const auto& names = test::NamesInOrder();
    for (auto it = names.rbegin(); it != names.rend(); ++it) Touch(dir.File(*it));
    FolderScanResult r = ScanFolder(dir.path());
    std::vector<std::string> listed;
    for (const auto& e : r.entries) listed.emplace_back(TextOf(e.fileName));
    EXPECT_EQ(listed, names);
}

// Every subfolder's files come before the root's own files. Folders, and the files inside each
// folder, are taken in name order, so e.bin precedes f.BIN.
TEST(NameOrder, WalkVisitsFoldersAndFilesInNameOrder) {
    test::TempDir dir;
    const std::string root = dir.path() + "/";
    const auto& names = test::NamesInOrder();
    const auto& folders = test::FoldersInOrder();
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        ::mkdir((root + *it).c_str(), 0755);
        Touch(root + *it + "/f.BIN");
        Touch(root + *it + "/e.bin");
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it) Touch(root + *it);
    std::vector<std::string> expected;
    for (const auto& f : folders) {
        expected.push_back(root + f + "/e.bin");
        expected.push_back(root + f + "/f.BIN");
    }
    for (const auto& n : names) expected.push_back(root + n);

    LibraryIndex index;
    std::atomic<std::int32_t> abort{0};
    WalkDirectory(index, root, "*.bin", abort);
    std::vector<std::string> walked;
    for (const auto& r : index.Snapshot()) walked.push_back(r.fullPath);
    EXPECT_EQ(walked, expected);
    // Of two files sharing a name, the one the walk met first is the one found by name.
    EXPECT_EQ(index.FindByFileName("E.BIN")->fullPath, root + "9/e.bin");
}

}  // namespace
}  // namespace zr415::catalogue
