// Every way of asking zr415 for help, and the usage mistakes it explains.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

namespace zr415::test {
namespace {
using ::testing::HasSubstr;

// One row of the table: the arguments given after the program path, the exit status expected, and
// a substring that each of standard output and standard error must contain.
struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* outHas;  // "" when standard output must be empty
    const char* errHas;  // "" when standard error must be empty
};

// Each row runs the program anew. Every form of help exits 0 with text on standard output only,
// wherever --help or -h falls among a command's arguments. Every usage mistake exits 2 with its
// message on standard error only.
TEST(CliHelp, EveryFormAndUsageMistake) {
    const Case cases[] = {
        {{"help"}, 0, "Exit status:\n  0 ", ""},
        {{"--help"}, 0, "Commands:\n", ""},
        {{"-h"}, 0, "Commands:\n", ""},
        {{"help", "upload"},
         0,
         "Usage: zr415 [--port N | --device PATH] upload [-n, --dry-run] [--accept-truncated] "
         "[-q, --quiet] [-v, --verbose] [--keep-going] [--json] FILE|LIST.bsl...",
         ""},
        {{"upload", "--help"}, 0, "Example:\n  zr415 upload", ""},
        {{"upload", "a.bin", "--help"}, 0, "Example:\n  zr415 upload", ""},
        {{"upload", "-h", "--bogus"}, 0, "Example:\n  zr415 upload", ""},
        {{"--device", "/dev/null", "info", "--help"}, 0, "info [--json]", ""},
        {{"help", "bsl"}, 0, "bsl extract LIST.bsl DIR", ""},
        {{"bsl", "--help"}, 0, "bsl show [--json] LIST.bsl", ""},
        {{"help", "bsl", "show"}, 0, "Example:\n  zr415 bsl show", ""},
        {{"bsl", "show", "--help"}, 0, "Example:\n  zr415 bsl show", ""},
        // After "--", --help is a file name like any other.
        {{"upload", "--", "--help"}, 2, "", "--help: no such file"},
        {{"help", "frobnicate"}, 2, "", "no command 'frobnicate'"},
        {{"frobnicate"}, 2, "", "unknown command 'frobnicate'"},
        {{}, 2, "", "Commands:"},
        {{"bsl"}, 2, "", "bsl create"},
        {{"bsl", "frobnicate"}, 2, "", "zr415 bsl: no command 'frobnicate'"},
        {{"--device"}, 2, "", "zr415: --device needs a PATH\n"},
        {{"--trace"}, 2, "", "zr415: --trace needs a FILE\n"},
        {{"--port"}, 2, "", "zr415: --port needs an N\n"},
        {{"--port=7", "ping"}, 2, "", "--port takes 1, 2, 3 or 4"},
        {{"--port", "1", "--device", "/dev/null", "ping"}, 2, "", "either --port or --device"},
        {{"scan", "--sort"}, 2, "", "zr415 scan: --sort needs a COL[,COL...]"},
        {{"ports", "--set"}, 2, "", "zr415 ports: --set needs a COMn=PATH"},
        {{"info", "--bogus"}, 2, "", "zr415 info: unknown option '--bogus'\nRun 'zr415 help info'"},
        {{"info", "extra"}, 2, "", "zr415 info: unexpected argument 'extra'"},
        {{"list", "--json=1"}, 2, "", "--json takes no value"},
        {{"upload"}, 2, "", "zr415 upload: missing FILE|LIST.bsl..."},
        {{"bsl", "extract", "l.bsl"}, 2, "", "zr415 bsl extract: missing LIST.bsl DIR"},
        {{"walk"}, 2, "", "missing ROOT"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the row's arguments, so the failing row can be found in the
        // table.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The program path becomes argv[0], and the row's arguments follow it unchanged.
        std::vector<std::string> argv{CliPath()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProgramResult r = RunProgram(argv);
        // Standard error goes into the failure message, where a wrong exit status usually explains
        // itself.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // An empty expectation means the stream must be exactly empty, not merely matching. This
        // keeps help off standard error and error messages off standard output.
        if (*c.outHas)
            EXPECT_THAT(r.out, HasSubstr(c.outHas));
        else
            EXPECT_EQ(r.out, "");
        if (*c.errHas)
            EXPECT_THAT(r.err, HasSubstr(c.errHas));
        else
            EXPECT_EQ(r.err, "");
    }
}

}  // namespace
}  // namespace zr415::test
