#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/res/StringTable.h"

namespace zr415::res {
namespace {

TEST(StringTable, IdsAreUniqueAndTextsLoad) {
    std::set<std::uint32_t> seen;
    for (const StringResource* p = kStringResources; p->text != nullptr; ++p)
        EXPECT_TRUE(seen.insert(p->id).second) << "string " << p->id << " defined twice";
    EXPECT_EQ(Text(57344), "ZR415 Zidavuzuz Ozevez");
    EXPECT_EQ(Text(1), "");
    EXPECT_FALSE(HasString(1));
}

// Numbered inserts in any order, "%d" taking the inserts one after the other, and what is left
// alone: a place holder without its insert, a lone '%', and an insert that itself holds one.
TEST(StringTable, FillsInserts) {
    const struct {
        const char* text;
        std::vector<std::string> inserts;
        const char* filled;
    } cases[] = {
        {"a %1 b %2 c %3 %", {"X", "Y"}, "a X b Y c %3 %"},
        {"%1%1", {"ab"}, "abab"},
        {"%3-%1-%4 %5 %", {"a", "%2", "c", "d"}, "c-a-d %5 %"},
        {"%1", {}, "%1"},
        {"limit of %d streams", {"10"}, "limit of 10 streams"},
        {"COM%d gone, COM%d taken", {"7", "%d"}, "COM7 gone, COM%d taken"},
        {"COM%d and COM%d", {"2"}, "COM2 and COM%d"},
        {"%d then %1", {"a"}, "a then a"},
        {"100%", {"x"}, "100%"},
    };
    for (const auto& c : cases) EXPECT_EQ(FillInserts(c.text, c.inserts), c.filled) << c.text;
}

}  // namespace
}  // namespace zr415::res
