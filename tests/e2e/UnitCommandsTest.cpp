// The zr415 unit commands against zr415-sim over a real pseudo-terminal.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

// Declared so posix_spawn can pass this process's environment to the child.
extern "C" char** environ;

namespace zr415::test {
namespace {
using ::testing::HasSubstr;

// 4096 free of 65536 gives usedPercent 94: (65536 - 4096) / 65536 is 93.75, which rounds up. The
// two preloaded names are listed in the order given.
TEST(UnitCommands, InfoAndListReportWhatTheUnitHolds) {
    SimProcess sim({"--total", "65536", "--free", "4096", "--limit", "5", "--names",
                    "DP2_0__96__Z____,E5.1+2__P20C_400"});
    ASSERT_TRUE(sim.Started());

    auto ping = RunCli(sim.DevicePath(), {"ping"});
    EXPECT_EQ(ping.exitCode, 0) << ping.err;

    auto info = RunCli(sim.DevicePath(), {"info", "--json"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(
        info.out,
        "{\"freeBytes\": 4096, \"totalBytes\": 65536, \"usedPercent\": 94, \"streamLimit\": 5, "
        "\"bitstreams\": 2}\n");

    auto text = RunCli(sim.DevicePath(), {"info"});
    EXPECT_THAT(text.out, HasSubstr("65536"));
    EXPECT_THAT(text.out, HasSubstr("94 %"));

    auto list = RunCli(sim.DevicePath(), {"list", "--json"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "[{\"name\": \"DP2_0__96__Z____\"}, {\"name\": \"E5.1+2__P20C_400\"}]\n");
    EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "DP2_0__96__Z____\nE5.1+2__P20C_400\n");
}

// Default unit: 16777216 bytes, room for 32 streams. After uploads of 3000 and 70 bytes, free
// space is 16777216 - 3070 = 16774146.
TEST(UnitCommands, UploadListEraseRoundTrip) {
    TempDir dir;
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 3000);
    std::string b = MakeBitstream(dir, "DP2_0__96__Z____", 70);

    auto up = RunCli(sim.DevicePath(), {"upload", a, b});
    EXPECT_EQ(up.exitCode, 0) << up.err;
    EXPECT_THAT(up.out, HasSubstr("Uploaded D3_2L448___K_1k_.bin (3000 bytes)"));
    EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "D3_2L448___K_1k_\nDP2_0__96__Z____\n");
    EXPECT_EQ(RunCli(sim.DevicePath(), {"info", "--json"}).out,
              "{\"freeBytes\": 16774146, \"totalBytes\": 16777216, \"usedPercent\": 1, "
              "\"streamLimit\": 32, \"bitstreams\": 2}\n");

    // A name already on the unit (compared without case) stops the upload before any byte.
    std::string again = dir.File("d3_2l448___k_1k_.bin");
    // The file name is lower case and its content begins with the upper-case stem already stored.
    // The duplicate check ignores case and stops the upload before any byte is sent.
    std::ofstream(again, std::ios::binary) << "D3_2L448___K_1k_ again";
    auto dup = RunCli(sim.DevicePath(), {"upload", again});
    EXPECT_NE(dup.exitCode, 0);
    EXPECT_THAT(dup.err, HasSubstr("already on the ZR415"));

    // The third argument is fed to standard input. Answering "n" gives a non-zero exit and leaves
    // both streams in place.
    auto declined = RunCli(sim.DevicePath(), {"erase"}, "n\n");
    EXPECT_NE(declined.exitCode, 0);
    EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "D3_2L448___K_1k_\nDP2_0__96__Z____\n");

    auto confirmed = RunCli(sim.DevicePath(), {"erase"}, "y\n");
    EXPECT_EQ(confirmed.exitCode, 0) << confirmed.err;
    EXPECT_EQ(RunCli(sim.DevicePath(), {"list", "--json"}).out, "[]\n");
    // Erasing an already empty unit still succeeds.
    EXPECT_EQ(RunCli(sim.DevicePath(), {"erase", "--yes"}).exitCode, 0);
}

// Refusals found on the unit side (space, stream count) exit 1; problems with the local file exit
// 2. The final listing shows no case added anything: with limit 2 and one stored, even the first
// of the two small files is not sent.
TEST(UnitCommands, UploadRefusesWhatCannotFitOrBeRead) {
    TempDir dir;
    SimProcess sim({"--total", "10000", "--limit", "2", "--names", "E5.1+2__P20C_400"});
    ASSERT_TRUE(sim.Started());
    std::string big = MakeBitstream(dir, "D3_2L448___K_1k_", 20000);
    std::string small1 = MakeBitstream(dir, "D2_0_192___A_1k_", 100);
    std::string small2 = MakeBitstream(dir, "D1_0__96___B____", 100);
    std::string empty = dir.File("DP1_0__64___C____.bin");
    std::ofstream(empty).close();

    struct Case {
        std::vector<std::string> files;
        const char* message;
        int exitCode;
    } cases[] = {
        {{big}, "bytes free", 1},
        {{small1, small2}, "at most 2 bitstreams", 1},
        {{dir.File("D3_2L448___K_9k_.bin")}, "no such file", 2},
        {{empty}, "is empty", 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"upload"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        auto r = RunCli(sim.DevicePath(), args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "E5.1+2__P20C_400\n");
}

// Each fault of the simulator, and the status the command line reports for it.
TEST(UnitCommands, FaultsYieldTheirStatusCodes) {
    // For the ack-byte cases, a byte is reported as its decimal value (0x13 as 19, 0x0A as 10),
    // 0x00 counts as success, and 0x14 and 0x41 both give -4. Late, missing, slow, truncated and
    // stale replies give -6, and a garbled reply gives -1.
    struct Case {
        std::vector<std::string> sim;
        std::vector<std::string> command;
        int exitCode;
        const char* status;  // expected in the error text; nullptr for success
    } cases[] = {
        {{"--fail", "7"}, {"info"}, 1, "(status 7)"},
        {{"--fail", "3", "--fault-on", "erase"}, {"erase", "--yes"}, 1, "(status 3)"},
        {{"--ack-byte", "0x13", "--fault-on", "ping"}, {"ping"}, 1, "(status 19)"},
        {{"--ack-byte", "0x14", "--fault-on", "ping"}, {"ping"}, 1, "(status -4)"},
        {{"--ack-byte", "0x0A", "--fault-on", "ping"}, {"ping"}, 1, "(status 10)"},
        {{"--ack-byte", "0x00", "--fault-on", "ping"}, {"ping"}, 0, nullptr},
        {{"--ack-byte", "0x41", "--fault-on", "ping"}, {"ping"}, 1, "(status -4)"},
        {{"--late-ack", "600", "--fault-on", "ping"}, {"ping"}, 1, "(status -6)"},
        {{"--no-ack", "--fault-on", "ping"}, {"ping"}, 1, "(status -6)"},
        {{"--slow-reply", "20", "--fault-on", "memory"}, {"info"}, 1, "(status -6)"},
        {{"--truncate-reply", "10", "--fault-on", "memory"}, {"info"}, 1, "(status -6)"},
        {{"--truncate-reply", "5", "--fault-on", "limit"}, {"info"}, 1, "(status -6)"},
        {{"--fail", "5", "--fault-on", "list"}, {"list"}, 1, "(status 5)"},
        {{"--truncate-reply", "0", "--fault-on", "list"}, {"list"}, 1, "(status -6)"},
        {{"--garble-reply", "--fault-on", "memory"}, {"info"}, 1, "(status -1)"},
        // A list reply without its final 0x4C still ends in 0x00: success after the silence.
        {{"--no-ack", "--fault-on", "list"}, {"list"}, 0, nullptr},
        {{"--no-ack", "--fault-on", "list", "--fault-count", "0"}, {"list"}, 0, nullptr},
        {{"--stale", "40", "--fault-on", "memory,limit"}, {"info"}, 0, nullptr},
    };
    // A fresh simulator for each case keeps one fault from affecting the next. PrintToString puts
    // the simulator's options into any failure message.
    for (const auto& c : cases) {
        SimProcess sim(c.sim);
        ASSERT_TRUE(sim.Started());
        auto r = RunCli(sim.DevicePath(), c.command);
        std::string what = ::testing::PrintToString(c.sim);
        EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.err;
        if (c.status) {
            EXPECT_THAT(r.err, HasSubstr(c.status)) << what;
            // A failure must also tell the user what to check, not only the status.
            EXPECT_THAT(r.err, HasSubstr("Check")) << what;  // says what to check
        }
    }
}

// A line that never goes quiet: the command gives up before sending anything. (A real-time
// test: a simulator starved of the CPU can leave the line quiet for a moment, which rightly ends
// the wait; ctest then runs it again.)
TEST(UnitCommands, EndlessChatterFailsWithoutSending) {
    // The CLI waits for a quiet line before sending. With endless chatter it must give up with
    // status -4 without having transmitted, so the trace holds no "TX " at all.
    TempDir dir;
    SimProcess sim({"--chatter"});
    ASSERT_TRUE(sim.Started());
    std::string trace = dir.File("trace.txt");
    ProgramResult r =
        RunProgram({CliPath(), "--device", sim.DevicePath(), "--trace", trace, "ping"});
    std::string t = ReadFile(trace);
    // Only the first 2000 characters are printed, since a chatter trace can be long.
    EXPECT_EQ(t.find("TX "), std::string::npos) << t.substr(0, 2000);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("(status -4)"));
    EXPECT_THAT(r.err, HasSubstr("Check"));
}

TEST(UnitCommands, FailedTransferReportsAndStops) {
    TempDir dir;
    std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 500);
    std::string b = MakeBitstream(dir, "DP2_0__96__Z____", 500);
    std::string c = MakeBitstream(dir, "E5.1+2__P20C_400", 500);
    {
        // The second transfer is refused: the first stays on the unit, the third is not sent.
        SimProcess sim({"--fail", "9", "--fault-on", "data", "--fault-skip", "1"});
        ASSERT_TRUE(sim.Started());
        auto r = RunCli(sim.DevicePath(), {"upload", a, b, c});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_THAT(r.err, HasSubstr("cannot upload DP2_0__96__Z____.bin"));
        EXPECT_THAT(r.err, HasSubstr("(status 9)"));
        EXPECT_THAT(r.err, HasSubstr("1 file after it was not sent"));
        EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "D3_2L448___K_1k_\n");
    }
    {
        // The unit drops the line in the middle of the file.
        SimProcess sim({"--hangup-after", "200"});
        ASSERT_TRUE(sim.Started());
        auto r = RunCli(sim.DevicePath(), {"upload", a});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_THAT(r.err, HasSubstr("cannot upload D3_2L448___K_1k_.bin"));
        EXPECT_THAT(r.err, HasSubstr(sim.DevicePath() + " hung up"));
        EXPECT_THAT(r.err, HasSubstr("Check"));
        EXPECT_EQ(sim.Stop(), 0);
    }
}

// Runs `zr415 upload` against a paced simulator and presses Ctrl+C `presses` times once the
// first bitstream is on its way. Returns the exit status and standard error.
ProgramResult InterruptedUpload(const SimProcess& sim, const std::string& log, const TempDir& dir,
                                const std::vector<std::string>& files, int presses) {
    // argv points into the strings held by args, which stay alive until posix_spawn has copied
    // them.
    std::vector<std::string> args{CliPath(), "--device", sim.DevicePath(), "upload"};
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string errPath = dir.File("err.txt");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Standard error goes to a file, so the loop below can watch for the "stopping after" message
    // while the child runs.
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    ProgramResult r;
    // If the spawn fails, the default ProgramResult is returned.
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return r;
    posix_spawn_file_actions_destroy(&fa);

    // One 30-second deadline bounds both waits below, so a stalled run cannot hang the test.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits until the simulator logs the start of a transfer, so the first SIGINT lands while the
    // first file is being sent.
    while (ReadFile(log).find("bitstream transfer started") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After the first signal, the loop waits until the CLI has acknowledged it. Two SIGINTs sent
    // back to back could merge into one pending signal and be seen as a single press.
    for (int i = 0; i < presses; ++i) {
        kill(pid, SIGINT);
        // The first press is answered at once, while the file is still on its way.
        while (i == 0 && ReadFile(errPath).find("stopping after") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal is reported as 128 plus the signal number, as shells do. The
    // expected 130 (SIGINT is 2) is then met whether the CLI exits with 130 or dies of the signal.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = ReadFile(errPath);
    return r;
}

// Ctrl+C once lets the file being sent arrive whole and stops; twice stops at once and warns
// of the partial copy. Files given one by one and a list file behave alike.
TEST(UnitCommands, CtrlCOnceOrTwiceDuringAnUpload) {
    struct Case {
        const char* what;
        bool asListFile;
        int presses;
        std::vector<std::string> errHas;
    } cases[] = {
        {"once",
         false,
         1,
         {"zr415: stopping after D3_2L448___K_1k_.bin (Ctrl+C again to abort now)\n",
          "zr415: stopped after 1 of 3 files. Sent: D3_2L448___K_1k_.bin. "
          "Not sent: DP2_0__96__Z____.bin, E5.1+2__P20C_400.bin.\n"}},
        {"once, from a list file",
         true,
         1,
         {"stopping after D3_2L448___K_1k_.bin (Ctrl+C again to abort now)",
          "stopped after 1 of 3 files"}},
        {"twice",
         false,
         2,
         {"stopping after D3_2L448___K_1k_.bin",
          "zr415: aborted while sending D3_2L448___K_1k_.bin. The ZR415 may now hold a partial "
          "copy of "
          "D3_2L448___K_1k_.bin; clear it with: zr415 --device "}},
        {"twice, from a list file",
         true,
         2,
         {"may now hold a partial copy of D3_2L448___K_1k_.bin", " erase\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string log = dir.File("sim.log");
        SimProcess sim({"--pace", "--log", log});
        ASSERT_TRUE(sim.Started());
        // A second each at the paced rate: room enough between the two presses on a busy machine.
        std::vector<std::string> files = {MakeBitstream(dir, "D3_2L448___K_1k_", 11520),
                                          MakeBitstream(dir, "DP2_0__96__Z____", 11520),
                                          MakeBitstream(dir, "E5.1+2__P20C_400", 11520)};
        // For the list-file cases, "bsl create" writes the three paths into l.bsl, and the upload
        // is given only that file.
        if (c.asListFile) {
            std::vector<std::string> create{CliPath(), "bsl", "create", dir.File("l.bsl")};
            create.insert(create.end(), files.begin(), files.end());
            ASSERT_EQ(RunProgram(create).exitCode, 0);
            files = {dir.File("l.bsl")};
        }
        const ProgramResult r = InterruptedUpload(sim, log, dir, files, c.presses);
        // Every case, whether one or two presses, must end with status 130.
        EXPECT_EQ(r.exitCode, 130) << r.err;
        for (const auto& text : c.errHas) EXPECT_THAT(r.err, HasSubstr(text));
        // With one press, the first 11520-byte file is logged as stored and is the only stream
        // listed. With two presses, no 11520-byte bitstream is ever logged as stored.
        if (c.presses == 1) {
            // The unit holds the first file whole and nothing else.
            EXPECT_THAT(ReadFile(log),
                        HasSubstr("bitstream of 11520 bytes stored as D3_2L448___K_1k_"));
            EXPECT_EQ(RunCli(sim.DevicePath(), {"list"}).out, "D3_2L448___K_1k_\n");
        } else {
            EXPECT_THAT(ReadFile(log),
                        ::testing::Not(HasSubstr("bitstream of 11520 bytes stored")));
        }
    }
}

// The trace names the device and writes each direction as hex bytes, 16 to a line, with
// continuation lines indented under the first.
TEST(UnitCommands, TraceRecordsBothDirectionsInHex) {
    TempDir dir;
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    std::string trace = dir.File("trace.txt");
    auto r = RunProgram({CliPath(), "--device", sim.DevicePath(), "--trace", trace, "info"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string t = ReadFile(trace);
    EXPECT_THAT(t, HasSubstr(sim.DevicePath()));
    EXPECT_THAT(t, HasSubstr("TX 1A 00 5A 52 34 31 35 00 00 00 00 00 00 0A 43 4D\n"
                             "               44 00 00 00 00 00 00 00 00 00 C2 00 00 00\n"));
    EXPECT_THAT(t, HasSubstr("RX 4C\n"));
    // The memory reply: "00FFFC00/01000000" minus nothing stored.
    EXPECT_THAT(t, HasSubstr("RX 30 31 30 30 30 30 30 30 2F 30 31 30 30 30 30 30"));
}

// The test takes an exclusive, non-blocking flock on the port, so the CLI must report status -5
// with "in use". Trying twice shows the first refusal leaves nothing behind that changes the
// second. After the lock is released, ping works again.
TEST(UnitCommands, PortProblemsAreExplained) {
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    // Another program holds the port.
    int fd = open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    for (int i = 0; i < 2; ++i) {
        auto busy = RunCli(sim.DevicePath(), {"ping"});
        EXPECT_EQ(busy.exitCode, 1);
        EXPECT_THAT(busy.err, HasSubstr("(status -5)"));
        EXPECT_THAT(busy.err, HasSubstr(sim.DevicePath() + " is in use by another program."));
    }
    close(fd);
    EXPECT_EQ(RunCli(sim.DevicePath(), {"ping"}).exitCode, 0);

    // A missing device path is also status -5, but with its own explanation.
    auto missing = RunCli("/dev/zr415-no-such-port", {"ping"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("(status -5)"));
    EXPECT_THAT(missing.err, HasSubstr("/dev/zr415-no-such-port does not exist"));

    auto usage = RunProgram({CliPath(), "--device", sim.DevicePath(), "info", "--bogus"});
    EXPECT_EQ(usage.exitCode, 2);
    // Unknown options and port 9 are usage errors (2), found before any port is opened.
    EXPECT_EQ(RunProgram({CliPath(), "--port", "9", "ping"}).exitCode, 2);
}

}  // namespace
}  // namespace zr415::test
