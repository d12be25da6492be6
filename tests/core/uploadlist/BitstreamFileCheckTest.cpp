/*
 * Tests CheckBitstreamFile against one temporary folder holding an item for each problem it names:
 * a good bitstream, an empty file, a folder, a FIFO, a sparse 4 GiB file and files whose names
 * break the bitstream naming rule. Each case checks the problem code and that ok() and an empty
 * reason hold exactly for FileProblem::None. It also checks that the reason contains a given
 * phrase.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "TestPaths.h"
#include "core/uploadlist/BitstreamFileCheck.h"

namespace zr415::uploadlist {
namespace {

// Passed as the open function, it fails with EACCES, so Unreadable is reached without changing any
// file's permissions.
int DeniedOpen(const char*) {
    errno = EACCES;
    return -1;
}

struct Case {
    const char* what;
    std::string path;  // relative to the temporary folder unless absolute
    FileProblem expected;
    OpenForReadFn open = nullptr;
    // The empty default matches any reason, since find("") returns 0.
    const char* reasonHas = "";
};

TEST(BitstreamFileCheck, EachProblemIsNamed) {
    test::TempDir dir;
    const std::string good = test::MakeBitstream(dir, "D3_2L448___K_1k_", 100);
    std::ofstream(dir.File("D3_2L448___K_2k_.bin"));  // empty
    ::mkdir(dir.File("D3_2L448___K_3k_.bin").c_str(), 0755);
    std::ofstream(dir.File("notes.txt")) << "not a bitstream";
    std::ofstream(dir.File("D3_2L448___K_4k_.BIN")) << "x";  // the name test is case-sensitive
    std::ofstream(dir.File("D3_2L448___K_5k_")) << "x";      // a bare 16-character stem with "k_"
    const std::string dld = dir.File("D3_2L448_dld_1k_");
    std::ofstream(dld) << "x";
    ::mkfifo(dir.File("D3_2L448___K_6k_.bin").c_str(), 0644);
    {
        // Sparse, so 4 GB take no room on the disk.
        std::ofstream(dir.File("D3_2L448___K_7k_.bin"));
        // 0x100000000 is 2^32 bytes, exactly 4 GiB; the truncate extends the empty file without
        // writing data.
        ASSERT_EQ(::truncate(dir.File("D3_2L448___K_7k_.bin").c_str(), 0x100000000LL), 0);
    }

    const Case cases[] = {
        {"a readable bitstream", good, FileProblem::None},
        {"a bare 16-character stem with dld", dld, FileProblem::None},
        {"nothing there", dir.File("D3_2L448___K_0k_.bin"), FileProblem::Missing, nullptr,
         "no such file"},
        {"a missing folder on the way", dir.File("gone/D3_2L448___K_0k_.bin"),
         FileProblem::Missing},
        {"a file used as a folder", good + "/x", FileProblem::Missing},
        {"a folder", dir.File("D3_2L448___K_3k_.bin"), FileProblem::Folder, nullptr, "folder"},
        {"a pipe", dir.File("D3_2L448___K_6k_.bin"), FileProblem::NotRegularFile},
        {"no permission to read", good, FileProblem::Unreadable, DeniedOpen, "Permission denied"},
        {"empty", dir.File("D3_2L448___K_2k_.bin"), FileProblem::Empty, nullptr, "empty"},
        {"4 GB", dir.File("D3_2L448___K_7k_.bin"), FileProblem::TooLarge, nullptr, "4 GB"},
        {"not a bitstream name", dir.File("notes.txt"), FileProblem::NotBitstreamName, nullptr,
         "bitstream file name"},
        {"upper-case extension", dir.File("D3_2L448___K_4k_.BIN"), FileProblem::NotBitstreamName},
        {"a stem without bin or dld", dir.File("D3_2L448___K_5k_"), FileProblem::NotBitstreamName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null open function leaves the check to use its default way of opening the file.
        const FileCheck r = CheckBitstreamFile(c.path, c.open);
        EXPECT_EQ(r.problem, c.expected);
        EXPECT_EQ(r.ok(), c.expected == FileProblem::None);
        // Only a file without problems has an empty reason; every refusal explains itself.
        EXPECT_EQ(r.reason.empty(), c.expected == FileProblem::None) << r.reason;
        EXPECT_NE(r.reason.find(c.reasonHas), std::string::npos) << r.reason;
    }
    // A good file's size is reported as the 100 bytes MakeBitstream wrote.
    EXPECT_EQ(CheckBitstreamFile(good).size, 100u);
}

}  // namespace
}  // namespace zr415::uploadlist
