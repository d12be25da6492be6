#include <gtest/gtest.h>

#include "core/unit/ListReply.h"

namespace zr415::unit {
namespace {

TEST(SplitListReply, NamesEndAtLineFeeds) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"", {}},
        {"A\nB\n", {"A", "B"}},
        {"A\nB", {"A", "B"}},  // a last name without its line feed still counts
        {"A\n\nB\n", {"A", "", "B"}},
        {"\n", {""}},
        {"D3_2L448___K_1k_\n", {"D3_2L448___K_1k_"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitListReply(c.text), c.names) << c.text;
}

}  // namespace
}  // namespace zr415::unit
