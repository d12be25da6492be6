#include <gtest/gtest.h>

#include "core/io/PathNames.h"

namespace zr415::io {
namespace {

TEST(PathNames, FileNameAndFolderOfEachShapeOfPath) {
    struct {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"a/b/D3.bin", "D3.bin", "a/b"},
        {"/lists/day 2/a.bsl", "a.bsl", "/lists/day 2"},
        {"D3.bin", "D3.bin", "."},  // a bare name is in the current folder
        {"/a.bsl", "a.bsl", "/"},   // the root keeps its slash
        {"dir/", "", "dir"},
        {"", "", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    }
}

}  // namespace
}  // namespace zr415::io
