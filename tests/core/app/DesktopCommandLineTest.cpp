// The desktop tool's command line: what it runs, what it hands the toolkit, what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "core/app/DesktopCommandLine.h"

namespace zr415::app {
namespace {

using Action = DesktopCommandLine::Action;

TEST(DesktopCommandLine, EveryFormItTakesAndRefuses) {
    struct Case {
        std::vector<std::string> args;  // after the program name
        Action action;
        std::vector<std::string> toolkit;  // after the program name
        std::string listFile;
        std::string error;  // a part of it
    } cases[] = {
        {{}, Action::Run, {}, "", ""},
        {{"list.bsl"}, Action::Run, {}, "list.bsl", ""},
        {{"--help"}, Action::Help, {}, "", ""},
        {{"-h"}, Action::Help, {}, "", ""},
        {{"--version"}, Action::Version, {}, "", ""},
        {{"list.bsl", "--version"}, Action::Version, {}, "", ""},
        // After "--" every word is a file name, an option's spelling too.
        {{"--", "--help"}, Action::Run, {}, "--help", ""},
        {{"--", "-list.bsl"}, Action::Run, {}, "-list.bsl", ""},
        {{"-"}, Action::Run, {}, "-", ""},
        // The toolkit's own options go to it, with their values, in one or two dashes.
        {{"-platform", "offscreen", "a.bsl"}, Action::Run, {"-platform", "offscreen"}, "a.bsl", ""},
        {{"--style", "fusion"}, Action::Run, {"--style", "fusion"}, "", ""},
        {{"-style=fusion", "-reverse"}, Action::Run, {"-style=fusion", "-reverse"}, "", ""},
        {{"a.bsl", "-stylesheet", "s.qss"}, Action::Run, {"-stylesheet", "s.qss"}, "a.bsl", ""},
        // The value of an option is never read as a file or an option.
        {{"-qwindowtitle", "--help"}, Action::Run, {"-qwindowtitle", "--help"}, "", ""},
        {{"--bogus"}, Action::Usage, {}, "", "unknown option '--bogus'"},
        {{"-x", "a.bsl"}, Action::Usage, {}, "", "unknown option '-x'"},
        {{"-reverse=1"}, Action::Usage, {}, "", "unknown option '-reverse=1'"},
        {{"-platform"}, Action::Usage, {}, "", "-platform needs a value"},
        {{"a.bsl", "b.bsl"}, Action::Usage, {}, "", "one list file at most, not 2"},
        {{""}, Action::Usage, {}, "", "the list file's name is empty"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"/usr/bin/zr415-ozevez"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const DesktopCommandLine line = ParseDesktopCommandLine(args);
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action == Action::Usage) {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
            continue;
        }
        std::vector<std::string> toolkit{"/usr/bin/zr415-ozevez"};
        toolkit.insert(toolkit.end(), c.toolkit.begin(), c.toolkit.end());
        if (c.action == Action::Run) {
            EXPECT_EQ(line.toolkitArgs, toolkit) << shown;
        }
        EXPECT_EQ(line.listFile, c.listFile) << shown;
    }
}

TEST(DesktopCommandLine, ListFileProblemNamesWhyAFileCannotBeRead) {
    zr415::test::TempDir dir;
    std::ofstream(dir.File("ok.bsl")) << "x";
    ASSERT_EQ(::mkfifo(dir.File("pipe.bsl").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string problem;
    } cases[] = {
        {dir.File("ok.bsl"), ""},
        {dir.File("missing.bsl"), "No such file or directory"},
        {dir.path(), "not a regular file"},
        // A FIFO without a writer is refused, not waited on.
        {dir.File("pipe.bsl"), "not a regular file"},
    };
    for (const Case& c : cases) EXPECT_EQ(ListFileProblem(c.path), c.problem) << c.path;
}

}  // namespace
}  // namespace zr415::app
