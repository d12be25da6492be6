/*
 * Drives ParseArgs over a table of command lines in both modes, comparing the error text, the
 * options in order with their values, the operands, the help flag and, in Leading mode, where
 * parsing stopped; a second test reads repeated options back through Value, Values and Flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OptionParser.h"

namespace zr415::cli {
namespace {

// Four options take a value named by the third field and two, with a null there, are flags; only
// --yes has a short form, -y.
const OptionSpec kSpecs[] = {
    {"--device", nullptr, "PATH", ""}, {"--port", nullptr, "N", ""},
    {"--sort", nullptr, "COL", ""},    {"--index", nullptr, "INDEX", ""},
    {"--json", nullptr, nullptr, ""},  {"--yes", "-y", nullptr, ""},
};

struct Case {
    std::vector<std::string> args;
    ParseMode mode;
    std::string error = {};                                         // "" for success
    std::vector<std::pair<std::string, std::string>> options = {};  // when it succeeds
    std::vector<std::string> operands = {};
    bool help = false;
    // Index of the first argument not taken as a leading option, e.g. 2 for "--device /dev/x
    // ping", where ping is the command.
    std::size_t stoppedAt = 0;  // Leading mode only
};

TEST(OptionParser, TableOfCommandLines) {
    using enum ParseMode;
    // The rows show that a value comes as the next argument or after '=', split only at the first
    // '=' so "a=b" stays whole; an empty value or another option in its place is an error; "--"
    // ends the options and is consumed (stop at 3, not 2); a lone "-" is an operand; --help and -h
    // set help without an entry in kSpecs.
    const Case cases[] = {
        {{"--device", "/dev/x", "ping"}, Leading, "", {{"--device", "/dev/x"}}, {}, false, 2},
        {{"--device=/dev/x", "ping"}, Leading, "", {{"--device", "/dev/x"}}, {}, false, 1},
        {{"--device=a=b", "ping"}, Leading, "", {{"--device", "a=b"}}, {}, false, 1},
        {{"--device"}, Leading, "--device needs a PATH"},
        {{"--device="}, Leading, "--device needs a PATH"},
        {{"--device", "--port", "2"}, Leading, "--device needs a PATH"},
        {{"--index"}, Anywhere, "--index needs an INDEX"},
        {{"--port", "2", "--", "--odd-command"}, Leading, "", {{"--port", "2"}}, {}, false, 3},
        {{"--bogus", "ping"}, Leading, "unknown option '--bogus'"},
        {{"--bogus=1"}, Anywhere, "unknown option '--bogus'"},
        {{"--json=yes"}, Anywhere, "--json takes no value"},
        {{"--help=1"}, Anywhere, "--help takes no value"},
        {{"ping", "--bogus"}, Leading, "", {}, {}, false, 0},  // the command's own options are not
                                                               // looked at
        {{"a.bin", "--json", "b.bin", "-y"},
         Anywhere,
         "",
         {{"--json", ""}, {"--yes", ""}},
         {"a.bin", "b.bin"}},
        {{"--sort", "name", "--sort=rate", "dir"},
         Anywhere,
         "",
         {{"--sort", "name"}, {"--sort", "rate"}},
         {"dir"}},
        {{"--", "--json", "-"}, Anywhere, "", {}, {"--json", "-"}},
        {{"-"}, Anywhere, "", {}, {"-"}},
        {{"a.bin", "--help"}, Anywhere, "", {}, {"a.bin"}, true},
        {{"-h"}, Leading, "", {}, {}, true, 1},
        {{"-x"}, Anywhere, "unknown option '-x'"},
        // A value that looks like a short option is still a value (a file named "-").
        {{"--device", "-"}, Anywhere, "", {{"--device", "-"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ParsedArgs parsed;
        // Starts at 99 so an index that is never written cannot pass the Leading checks by chance.
        std::size_t at = 99;
        const std::string error = ParseArgs(c.args, kSpecs, c.mode, &parsed, &at);
        EXPECT_EQ(error, c.error);
        // On an error only the message is compared; the other outputs are not checked.
        if (!c.error.empty()) continue;
        EXPECT_EQ(parsed.options, c.options);
        EXPECT_EQ(parsed.operands, c.operands);
        EXPECT_EQ(parsed.help, c.help);
        if (c.mode == Leading) {
            EXPECT_EQ(at, c.stoppedAt);
        }
    }
}

// Value gives the last of repeated values and nullptr for an absent option, while Values keeps
// every value in command-line order.
TEST(OptionParser, LastValueWinsAndAllAreKept) {
    ParsedArgs p;
    ASSERT_EQ(ParseArgs({"--sort=a", "--sort", "b", "--json"}, kSpecs, ParseMode::Anywhere, &p),
              "");
    ASSERT_NE(p.Value("--sort"), nullptr);
    EXPECT_EQ(*p.Value("--sort"), "b");
    EXPECT_EQ(p.Values("--sort"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(p.Flag("--json"));
    EXPECT_FALSE(p.Flag("--yes"));
    EXPECT_EQ(p.Value("--device"), nullptr);
}

}  // namespace
}  // namespace zr415::cli
