#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "TestPaths.h"
#include "core/catalogue/FolderPathLimit.h"

namespace zr415::catalogue {
namespace {

// Makes a folder whose path is exactly `length` characters, below `base`.
std::string FolderOfLength(const std::string& base, std::size_t length, char fill) {
    std::string path = base;
    while (path.size() < length) {
        const std::size_t room = length - path.size() - 1;  // less the slash
        // Leave no last part shorter than 1 character; parts stay well under NAME_MAX.
        std::size_t part = room > 100 ? 80 : room;
        path += "/" + std::string(part, fill);
        ::mkdir(path.c_str(), 0755);
    }
    return path;
}

TEST(FolderPathLimit, FolderAndItsBitstreamPathsMustFitARecord) {
    test::TempDir dir;
    const std::string stem = "D3_2L448___K_1k_.bin";  // 20 characters
    struct Case {
        std::size_t folderLength;
        bool withFile;
        bool fits;
    } cases[] = {
        {250, false, true},  {259, false, true},
        {260, false, false}, {238, true, true},  // folder + "/" + name = 259
        {239, true, false},                      // 260: the file could not be listed
    };
    char fill = 'a';
    for (const Case& c : cases) {
        const std::string folder = FolderOfLength(dir.path(), c.folderLength, fill++);
        ASSERT_EQ(folder.size(), c.folderLength);
        if (c.withFile) std::ofstream(folder + "/" + stem) << "x";
        EXPECT_EQ(FolderFitsRecords(folder), c.fits) << c.folderLength;
    }
}

}  // namespace
}  // namespace zr415::catalogue
