/*
 * Checks the message explaining why an upload cannot start, built from the list's free and total
 * memory and its first queued entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/uploadlist/UploadChecks.h"

namespace zr415::uploadlist {
namespace {

// Only the name and size are set, which is all the check reads.
BitstreamEntry Entry(const char* name, std::uint32_t size) {
    BitstreamEntry e{};
    catalogue::SetText(e.fileName, name);
    e.fileSize = size;
    return e;
}

// The first queued entry decides: it needs its size plus 6 bytes.
TEST(UploadChecks, UnitFullTextGivesTheFigures) {
    struct Case {
        std::uint32_t freeBytes;
        std::string expected;
    } cases[] = {
        {0,
         "Nothing was sent: the ZR415 reports no free memory (0 of 16777216 bytes free).\r\n"
         "Erase the unit to make room."},
        {1,
         "Nothing was sent: the ZR415 has 1 bytes free, and the first file in the upload "
         "list, a.bin, needs 106 bytes."},
        {105,
         "Nothing was sent: the ZR415 has 105 bytes free, and the first file in the upload "
         "list, a.bin, needs 106 bytes."},
        {106, ""},
        {5000, ""},
    };
    // Only a.bin decides, needing 100 + 6 = 106 bytes: 105 free gives the figures and 106 gives no
    // text. b.bin's 4000 bytes are ignored even at 5000 free, and zero free gives a separate text
    // naming the total.
    for (const Case& c : cases) {
        UploadList list;
        list.AppendFromListFile(Entry("a.bin", 100));
        list.AppendFromListFile(Entry("b.bin", 4000));
        list.totalBytes = 16777216;
        list.freeBytes = c.freeBytes;
        EXPECT_EQ(UnitFullText(list), c.expected) << c.freeBytes;
    }
    UploadList empty;
    // An empty list needs nothing and gives no text.
    EXPECT_EQ(UnitFullText(empty), "");
}

}  // namespace
}  // namespace zr415::uploadlist
