// Each error of zr415 names the thing that is wrong, with the right exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

namespace zr415::test {
namespace {
using ::testing::HasSubstr;
using ::testing::Not;

TEST(CliErrors, EachNamesTheRightThing) {
    TempDir dir;
    const std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 1);
    const std::string b = MakeBitstream(dir, "DP2_0__96__Z____", 300);
    // l.bsl holds only a, a one-byte bitstream; the show, extract and count cases read it.
    ASSERT_EQ(RunProgram({CliPath(), "bsl", "create", dir.File("l.bsl"), a}).exitCode, 0);
    std::ofstream(dir.File("text.bsl")) << "not a list file";
    // Passed through /usr/bin/env, this sends the port table of ports --set into the temporary
    // folder rather than the user's configuration.
    const std::string cfg = "XDG_CONFIG_HOME=" + dir.File("config");

    // errHas and errHasNot list text that standard error must and must not contain; outHas
    // defaults to "", which any output contains, so most cases leave standard output unchecked.
    struct Case {
        const char* what;
        std::vector<std::string> args;  // after the program name
        int exitCode;
        std::vector<std::string> errHas;
        std::vector<std::string> errHasNot = {};
        const char* outHas = "";
    } cases[] = {
        {"bsl create blames the missing input, not OUT",
         {"bsl", "create", dir.File("new.bsl"), a, dir.File("gone.bin")},
         1,
         {dir.File("gone.bin") + ": no such file", "nothing was written"},
         {"new.bsl"}},
        {"scan of a missing folder",
         {"scan", dir.File("nowhere")},
         1,
         {"zr415 scan: cannot list " + dir.File("nowhere") + ": No such file or directory"}},
        {"scan of a file", {"scan", a}, 1, {"zr415 scan: cannot list " + a + ": not a folder"}},
        {"walk of a missing folder",
         {"walk", "/nonexistent-zr415"},
         1,
         {"zr415 walk: cannot read /nonexistent-zr415: No such file or directory"}},
        {"bsl show of a text file",
         {"bsl", "show", dir.File("text.bsl")},
         1,
         {dir.File("text.bsl") + ": is not a bitstream list file"}},
        {"bsl show of a missing file",
         {"bsl", "show", dir.File("gone.bsl")},
         1,
         {dir.File("gone.bsl") + ": No such file or directory"}},
        {"bsl extract makes its folder",
         {"bsl", "extract", dir.File("l.bsl"), dir.File("made/deeper")},
         0,
         {},
         {},
         "Extracted 1 of 1 bitstream into"},
        {"bsl extract under a file fails once",
         {"bsl", "extract", dir.File("l.bsl"), a + "/sub"},
         1,
         {"cannot make the folder " + a + "/sub"}},
        {"upload of a folder",
         {"--device", "/dev/null", "upload", dir.path()},
         2,
         {dir.path() + ": is a folder, not a file", "nothing was sent"}},
        {"ports --set to a missing device",
         {"ports", "--set", "COM2=/dev/ttyZR415-missing"},
         0,
         {"warning: /dev/ttyZR415-missing does not exist now; COM2 was mapped to it all the same"},
         {},
         "COM2 -> /dev/ttyZR415-missing"},
        {"ports --set to a file that is no device",
         {"ports", "--set=COM3=" + a},
         0,
         {"warning: " + a + " is not a serial device"}},
        {"ports --set to a character device",
         {"ports", "--set", "COM4=/dev/null"},
         0,
         {},
         {"warning"}},
        {"bsl show counts one bitstream and one byte right",
         {"bsl", "show", dir.File("l.bsl")},
         0,
         {},
         {},
         "1 bitstream, 7 bytes needed"},
    };
    for (const Case& c : cases) {
        // Tags every failure inside this iteration with the case's description.
        SCOPED_TRACE(c.what);
        // The env assignment comes before the program path so it applies to that run only.
        std::vector<std::string> argv{"/usr/bin/env", cfg, CliPath()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProgramResult r = RunProgram(argv);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        for (const auto& t : c.errHas) EXPECT_THAT(r.err, HasSubstr(t));
        for (const auto& t : c.errHasNot) EXPECT_THAT(r.err, Not(HasSubstr(t)));
        EXPECT_THAT(r.out, HasSubstr(c.outHas));
    }
    struct stat st {};
    // The first case named new.bsl as OUT; with its second input missing it must not have been
    // created.
    EXPECT_EQ(::stat(dir.File("new.bsl").c_str(), &st), -1);  // nothing written for a bad input
    // The extract case made both missing folder levels and copied a's bytes unchanged.
    EXPECT_EQ(ReadFile(dir.File("made/deeper/D3_2L448___K_1k_.bin")), ReadFile(a));
    (void)b;
}

// A unit that refuses its list is told apart from one short of room.
TEST(CliErrors, FailedListSpeaksOfReadingTheList) {
    // The simulator fails the list request with status 5, which must read as a failed read of the
    // list, not as a shortage of room.
    SimProcess sim({"--fail", "5", "--fault-on", "list"});
    ASSERT_TRUE(sim.Started());
    const ProgramResult r = RunCli(sim.DevicePath(), {"list"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot read the unit's list of bitstreams"));
    EXPECT_THAT(r.err, HasSubstr("(status 5)"));
    EXPECT_THAT(r.err, Not(HasSubstr("room for the bitstream")));
}

// A batch that breaks a rule of its own sends nothing, whatever the unit holds.
TEST(CliErrors, BadBatchesSendNothing) {
    TempDir dir;
    std::string log = dir.File("sim.log");
    // Its log records what reached the simulated unit and is checked after the cases.
    SimProcess sim({"--log", log});
    ASSERT_TRUE(sim.Started());
    const std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 100);
    // Shares the stem D3_2L448___K_1k_ with a but ends in .dld.
    const std::string sameStem = dir.File("D3_2L448___K_1k_.dld");
    std::ofstream(sameStem) << "D3_2L448___K_1k_ other";
    const std::string text = dir.File("readme.txt");
    std::ofstream(text) << "x";
    const std::string empty = dir.File("DP2_0__96__Z____.bin");
    // Opening and closing creates the file with no bytes.
    std::ofstream(empty).close();
    struct Case {
        std::vector<std::string> files;
        std::string errHas;
    } cases[] = {
        {{a, sameStem}, sameStem + ": has the name stem D3_2L448___K_1k_ of D3_2L448___K_1k_.bin"},
        {{a, text}, text + ": is not a bitstream file name"},
        {{empty, a}, empty + ": is empty"},
        {{text, empty, a, sameStem}, "3 problems with the files; nothing was sent"},
    };
    // Each batch holds at least one bad file: a repeated stem, a name that is no bitstream name,
    // or an empty file; the last holds three such problems, counted in one message.
    for (const Case& c : cases) {
        std::vector<std::string> args{"upload"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const ProgramResult r = RunCli(sim.DevicePath(), args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.errHas));
        EXPECT_EQ(r.out, "");
    }
    // Not even a ping reached the unit.
    EXPECT_THAT(ReadFile(log), Not(HasSubstr("ping")));
    // --dry-run checks against the unit and still sends nothing.
    const ProgramResult dry = RunCli(sim.DevicePath(), {"upload", "--dry-run", a});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_THAT(dry.out, HasSubstr("Would upload D3_2L448___K_1k_.bin (100 bytes)"));
    EXPECT_THAT(dry.out, HasSubstr("Nothing was sent"));
    // The list stays empty afterwards, so the dry run stored nothing on the unit.
    EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "");
    EXPECT_THAT(ReadFile(log), Not(HasSubstr("transfer")));
}

}  // namespace
}  // namespace zr415::test
