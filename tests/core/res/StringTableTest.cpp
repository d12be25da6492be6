#include <gtest/gtest.h>

#include <set>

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

TEST(StringTable, FillsBothInserts) {
    EXPECT_EQ(FillInserts("a %1 b %2 c %3 %", "X", "Y"), "a X b Y c %3 %");
    EXPECT_EQ(FillInserts("%1%1", "ab"), "abab");
}

// Any number of inserts; an insert that itself holds "%2" is left as it is.
TEST(StringTable, FillsManyInserts) {
    EXPECT_EQ(FillInserts("%3-%1-%4 %5 %", std::vector<std::string>{"a", "%2", "c", "d"}),
              "c-a-d %5 %");
    EXPECT_EQ(FillInserts("%1", std::vector<std::string>{}), "%1");
}

}  // namespace
}  // namespace zr415::res
