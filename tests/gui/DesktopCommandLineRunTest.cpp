// The built desktop program asked for help, its version or with a wrong command line, where no
// display is: it answers on the terminal and never opens a window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimProcess.h"

namespace zr415::gui::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(DesktopCommandLineRun, AnswersOnTheTerminalWithoutADisplay) {
#ifndef ZR415_DESKTOP_PATH
    GTEST_SKIP() << "the desktop program is not built";
#else
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string outStarts;  // "" when standard output must be empty
        std::string errHas;     // "" when standard error must be empty
    } cases[] = {
        {{"--help"}, 0, "Usage: zr415-ozevez [OPTION]... [LIST.bsl]\n", ""},
        {{"-h"}, 0, "Usage: zr415-ozevez [OPTION]... [LIST.bsl]\n", ""},
        {{"--version"}, 0, "zr415-ozevez 1.1.3.0 (ZR415 Zidavuzuz Ozevez)\n", ""},
        {{"--bogus"}, 2, "", "zr415-ozevez: unknown option '--bogus'\n\nUsage: zr415-ozevez"},
        {{"a.bsl", "b.bsl"}, 2, "", "zr415-ozevez: one list file at most"},
        {{"-style"}, 2, "", "zr415-ozevez: -style needs a value"},
    };
    for (const Case& c : cases) {
        // No display of any kind: a program that reached the toolkit would fail here.
        std::vector<std::string> argv{
            "/usr/bin/env",    "-u", "DISPLAY",         "-u",
            "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", ZR415_DESKTOP_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const zr415::test::ProgramResult r = zr415::test::RunProgram(argv, {}, 20000);
        const std::string shown = c.args[0];
        EXPECT_FALSE(r.timedOut) << shown;
        EXPECT_EQ(r.exitCode, c.exitCode) << shown << "\n" << r.err;
        if (c.outStarts.empty()) {
            EXPECT_EQ(r.out, "") << shown;
        } else {
            EXPECT_THAT(r.out, StartsWith(c.outStarts)) << shown;
        }
        if (c.errHas.empty()) {
            EXPECT_EQ(r.err, "") << shown;
        } else {
            EXPECT_THAT(r.err, HasSubstr(c.errHas)) << shown;
        }
    }
#endif
}

}  // namespace
}  // namespace zr415::gui::test
