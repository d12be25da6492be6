/*
 * Checks the help text against its other copies: the manual page file must equal ManPage byte for
 * byte and render under groff and man without warnings, each command row in MainHelp must start
 * its summary at one shared column and carry an example, and the exit status table must read the
 * same in the help and in docs/cli.md.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CliHelp.h"
#include "SimProcess.h"
#include "TestPaths.h"

namespace zr415::cli {
namespace {
using ::testing::HasSubstr;

TEST(CliHelp, ManualPageIsTheHelpAsItIsNow) {
    const std::string path = std::string(test::SourceDir()) + "/docs/man/zr415.1";
    EXPECT_TRUE(test::ReadFile(path) == ManPage())
        << path
        << " differs from the help; remake it with: build/src/cli/zr415 help --man > "
           "docs/man/zr415.1";
}

TEST(CliHelp, ManualPageRendersWithoutWarnings) {
    const std::string path = std::string(test::SourceDir()) + "/docs/man/zr415.1";
    // -ww enables all warnings and -z discards the output, so any warning can only show on
    // standard error.
    const auto groff = test::RunProgram({"/usr/bin/groff", "-man", "-ww", "-z", path});
    EXPECT_EQ(groff.exitCode, 0);
    EXPECT_EQ(groff.err, "");
    const auto man =
        test::RunProgram({"/usr/bin/env", "MANWIDTH=80", "MANPAGER=cat", "man", "-l", path});
    EXPECT_EQ(man.exitCode, 0) << man.err;
    EXPECT_THAT(man.out, HasSubstr("EXIT STATUS"));
    EXPECT_THAT(man.out, HasSubstr("zr415 upload --dry-run"));
}

// Every command row's summary starts at one column, and every command has an example.
TEST(CliHelp, CommandsAreAlignedAndEachHasAnExample) {
    const std::string help = MainHelp();
    std::size_t column = 0;
    for (const auto& c : AllCommands()) {
        SCOPED_TRACE(c.name);
        const std::string row = "  " + Synopsis(c);
        // The row must begin a line with two spaces and the synopsis followed by a space, so a
        // synopsis that merely starts another command's row is not taken for it.
        const std::size_t at = help.find("\n" + row + " ");
        ASSERT_NE(at, std::string::npos);
        const std::size_t summary = help.find(c.summary, at);
        ASSERT_NE(summary, std::string::npos);
        const std::size_t lineStart = at + 1;
        // Between the end of the synopsis and the summary only spaces may stand.
        EXPECT_EQ(help.substr(lineStart + row.size(), summary - lineStart - row.size())
                      .find_first_not_of(' '),
                  std::string::npos);
        // The first command fixes the summary column and each later one must match it.
        if (column == 0) column = summary - lineStart;
        EXPECT_EQ(summary - lineStart, column);
        EXPECT_THAT(std::string(c.example), ::testing::StartsWith("zr415 "));
        EXPECT_THAT(CommandHelp(c.name), HasSubstr(std::string("Example:\n  ") + c.example + "\n"));
    }
}

// The exit statuses are listed alike in the help, the manual and the user documentation.
TEST(CliHelp, ExitStatusTableIsTheSameEverywhere) {
    const std::string docs = test::ReadFile(std::string(test::SourceDir()) + "/docs/cli.md");
    const std::string help = MainHelp();
    for (const auto& e : ExitStatuses()) {
        SCOPED_TRACE(e.status);
        EXPECT_THAT(docs, HasSubstr("| " + std::to_string(e.status) + " | " + e.meaning + " |"));
        const std::size_t row = help.find("\n  " + std::to_string(e.status) + " ");
        ASSERT_NE(row, std::string::npos);
        // row points at the newline, so row + 3 skips it and the two-space indent and adding the
        // number's length lands just after the number; the padding is skipped and the meaning runs
        // to the end of the line.
        const std::size_t text =
            help.find_first_not_of(' ', row + 3 + std::to_string(e.status).size());
        EXPECT_EQ(help.substr(text, help.find('\n', text) - text), e.meaning);
    }
}

}  // namespace
}  // namespace zr415::cli
