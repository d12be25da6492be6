// zr415 bsl and upload against list files and paths that are odd, damaged, shared or hostile.
#include <dirent.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

extern "C" char** environ;

namespace zr415::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Writes the bytes exactly as given, in binary mode so nothing is translated. A failure to open
// the file goes unreported here, so the later checks catch it.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Puts the program path in front of the arguments. The 10000 limit goes to RunProgram, whose
// timedOut flag is checked further down.
ProgramResult Zr415(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {CliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, {}, 10000);  // a generous guard: anything longer is a hang
}

// The global options first, then the command's.
std::vector<std::string> WithDevice(const std::string& device,
                                    const std::vector<std::string>& args) {
    // --device goes first because it is a global option and must come before the command's name,
    // as the usage text in the help test shows.
    std::vector<std::string> all = {"--device", device};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// Starts the program without waiting for it, so the test can watch or signal it while it runs. It
// returns the child's pid, or -1 if the spawn fails, which callers catch with ASSERT_GT.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> all = {CliPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output go to /dev/null, while standard error stays the test's own, so the
    // child's messages show in the test log.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn reports failure through its return value, so pid is reset and the caller sees -1
    // rather than whatever was stored.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A list file of the given entries, as the format lays it out; `count` overrides the header's.
std::string ListBytes(const std::vector<std::pair<std::string, std::string>>& entries,
                      int count = -1) {
    // Writes a 32-bit little-endian field: 300 gives the bytes 0x2C, 0x01, 0x00, 0x00.
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF),
                           char(v >> 24 & 0xFF)};
    };
    // The header is 288 bytes: the 19-character magic at 0, version word 1 at 20, and the entry
    // count at 284. The rest stays zero.
    std::string file(288, '\0');
    file.replace(0, 19, "ZR415 Bistream List");
    file.replace(20, 4, u32(1));
    // A negative count writes the true number of entries. Any other value lets a test make a
    // header that disagrees with its entries.
    file.replace(284, 4,
                 u32(count < 0 ? static_cast<std::uint32_t>(entries.size())
                               : static_cast<std::uint32_t>(count)));
    for (const auto& [name, data] : entries) {
        // Each entry is a zero-filled 260-byte name field, a 4-byte size, the data, then "00EF".
        // For example, {"older", "list"} takes 260+4+4+4 = 272 bytes, so that whole list is
        // 288+272+4 = 564 bytes.
        std::string record(260, '\0');
        record.replace(0, name.size(), name);
        file += record + u32(static_cast<std::uint32_t>(data.size())) + data + "00EF";
    }
    // "00FF" closes the list after the last entry.
    return file + "00FF";
}

// Two savers at once: with --force over an older list both succeed and the later rename leaves
// one whole list; without it exactly one makes the file and the other replaces nothing.
TEST(ListFileCli, TwoSaversOnOneTargetLeaveOneWholeList) {
    TempDir dir;
    ::mkdir(dir.File("refA").c_str(), 0755);
    ::mkdir(dir.File("refB").c_str(), 0755);
    // Different sizes, so a list padded with the other's bytes cannot pass for either.
    const std::string a = dir.File("D3_2L448___K_1k_.bin");
    const std::string b = dir.File("E5.1+2__P20C_400.bin");
    // 3 MiB of 'a' and 2 MiB of 'b', a single repeated letter each.
    WriteFile(a, std::string(3 << 20, 'a'));
    WriteFile(b, std::string(2 << 20, 'b'));
    // Reference lists, made in separate folders, hold the exact bytes each racer would write on
    // its own.
    ASSERT_EQ(Zr415({"bsl", "create", dir.File("refA/same.bsl"), a}).exitCode, 0);
    ASSERT_EQ(Zr415({"bsl", "create", dir.File("refB/same.bsl"), b}).exitCode, 0);
    const std::string listA = ReadFile(dir.File("refA/same.bsl"));
    const std::string listB = ReadFile(dir.File("refB/same.bsl"));
    // Thirty rounds in alternating modes give the two processes many chances to interleave
    // differently.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Odd rounds use --force over an existing older list; even rounds start with no file at
        // all.
        const bool force = round % 2;
        ::unlink(dir.File("same.bsl").c_str());
        // The older list is in the list format, so --force is allowed to replace it.
        if (force) WriteFile(dir.File("same.bsl"), ListBytes({{"older", "list"}}));
        std::vector<std::string> create = {"bsl", "create"};
        if (force) create.push_back("--force");
        create.push_back(dir.File("same.bsl"));
        // Copies the shared arguments and appends one input, so both racers name the same target.
        auto with = [&](const std::string& input) {
            std::vector<std::string> args = create;
            args.push_back(input);
            return args;
        };
        const pid_t pa = Spawn(with(a));
        const pid_t pb = Spawn(with(b));
        ASSERT_GT(pa, 0);
        ASSERT_GT(pb, 0);
        int statusA = 0, statusB = 0;
        ::waitpid(pa, &statusA, 0);
        ::waitpid(pb, &statusB, 0);
        // Both must exit normally; a crash would make the exit-status checks below meaningless.
        ASSERT_TRUE(WIFEXITED(statusA) && WIFEXITED(statusB));
        const std::string result = ReadFile(dir.File("same.bsl"));
        if (force) {
            // Both said "Wrote" and both did: the later rename holds one whole list.
            EXPECT_EQ(WEXITSTATUS(statusA), 0);
            EXPECT_EQ(WEXITSTATUS(statusB), 0);
            // The file must match one whole reference list; anything else means the two writes
            // mixed.
            EXPECT_TRUE(result == listA || result == listB)
                << "a mixed file of " << result.size() << " bytes";
        } else {
            // Exit statuses of 0 and 1 sum to 1. Two successes would mean one overwrote the other
            // without --force.
            EXPECT_EQ(WEXITSTATUS(statusA) + WEXITSTATUS(statusB), 1) << "one wins, one refuses";
            // The file holds the winner's list, picked by which process exited 0.
            EXPECT_EQ(result, WEXITSTATUS(statusA) == 0 ? listA : listB);
        }
        // Neither the winner nor the loser may leave a temporary file behind.
        EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
    }
}

// True once process `pid` has a file open that is being saved into `dir`: a temporary file
// by name, or one without a name yet.
bool SavingInto(pid_t pid, const std::string& dir) {
    // Reads the process's descriptor links under /proc. If the process closes files or exits
    // meanwhile, the loop only skips entries or finds no directory.
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    bool found = false;
    if (DIR* d = ::opendir(fds.c_str())) {
        while (dirent* e = ::readdir(d)) {
            char target[4096];
            // readlink adds no terminator, so one byte is kept spare and the returned length is
            // used instead.
            const ssize_t n =
                ::readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
            // "." and ".." are not links, so readlink fails on them and they are skipped.
            if (n <= 0) continue;
            const std::string t(target, static_cast<std::size_t>(n));
            // rfind at position 0 is a prefix test, and the trailing slash stops a sibling folder
            // that shares the prefix from matching. "~$" marks a named temporary file; Linux adds
            // "(deleted)" to the link of an open file that has no name.
            if (t.rfind(dir + "/", 0) == 0 &&
                (t.find("~$") != std::string::npos || t.find("(deleted)") != std::string::npos))
                found = true;
        }
        ::closedir(d);
    }
    // Scans every entry instead of returning at the first match, so the directory is always
    // closed.
    return found;
}

TEST(ListFileCli, AStoppedSaveLeavesNoTempFile) {
    TempDir dir;
    // Large enough that the save is still running when the signal comes.
    const std::string big = dir.File("D3_2L448___K_1k_.bin");
    WriteFile(big, "");
    // truncate makes a 256 MiB sparse file at once, without the test writing those bytes.
    ASSERT_EQ(::truncate(big.c_str(), 256 << 20), 0);
    // Each of the three signals gets a fresh run and the same checks.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = Spawn({"bsl", "create", dir.File("big.bsl"), big});
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls every 200 µs for up to 10 seconds, so the signal lands during the save and not
        // before its new file exists.
        while (!SavingInto(pid, dir.path()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_TRUE(SavingInto(pid, dir.path())) << "the save never made its new file";
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The process must die by the signal itself rather than exit; the raw status is printed
        // for diagnosis.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(zr415::test::TempFilesIn(dir.path()).empty());
        // The target must not exist, so no partial list is left in its place.
        EXPECT_NE(::access(dir.File("big.bsl").c_str(), F_OK), 0);
    }
}

// A list whose entries stop early is shown and unpacked as far as it goes, but never as a
// success; an upload refuses it (exit 2, nothing sent) unless the user accepts what it holds.
TEST(ListFileCli, ATruncatedListIsNeverASuccess) {
    TempDir dir;
    const std::string whole = ListBytes({{"D3_2L448___K_1k_.bin", "alpha"},
                                         {"E5.1+2__P20C_400.bin", "bravo"},
                                         {"E5.1+2__P20C_401.bin", std::string(200, 'c')}});
    // The third entry is followed by its 200 data bytes, "00EF" and the closing "00FF". Cutting
    // 100 bytes removes both markers and 92 data bytes, so the first two entries stay whole, hence
    // "2 of 3".
    WriteFile(dir.File("cut.bsl"), whole.substr(0, whole.size() - 100));
    WriteFile(dir.File("whole.bsl"), whole);
    ::mkdir(dir.File("out").c_str(), 0755);
    const std::string note = dir.File("cut.bsl") + ": truncated: 2 of 3 entries";
    struct {
        std::vector<std::string> args;
        int exitCode;
        const char* out;  // what is still offered
        std::string err;
    } cases[] = {
        {{"bsl", "show", dir.File("cut.bsl")}, 1, "2 bitstreams,", note},
        {{"bsl", "extract", dir.File("cut.bsl"), dir.File("out")}, 1, "Extracted 2 of 3", note},
        {{"upload", dir.File("cut.bsl")},
         2,
         "",
         note + "; --accept-truncated sends the entries it holds"},
        // Accepted: the checks pass and the missing port is what fails.
        {{"upload", "--accept-truncated", dir.File("cut.bsl")}, 1, "", note},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // The device path does not exist. The list checks come first, so a case fails on the list
        // unless those checks pass, and only then does the missing port fail it.
        const auto r = Zr415(WithDevice(dir.File("no-such-port"), c.args));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.err));
        EXPECT_THAT(r.out, HasSubstr(c.out));
    }
    // extract wrote the whole entries before it reported the truncation.
    EXPECT_EQ(ReadFile(dir.File("out/E5.1+2__P20C_400.bin")), "bravo");
    // The uncut list exits 0 with no truncation note, so the note is not printed for every list.
    const auto r = Zr415({"bsl", "show", dir.File("whole.bsl")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.err, Not(HasSubstr("truncated")));
}

// bsl create makes only list files that upload accepts: each offender is named and nothing is
// written; an existing list file is replaced only with --force, anything else never.
TEST(ListFileCli, CreateMakesOnlyListsAnUploadAccepts) {
    TempDir dir;
    const std::string d3 = dir.File("D3_2L448___K_1k_.bin");
    const std::string e5 = dir.File("E5.1+2__P20C_400.bin");
    WriteFile(d3, "alpha");
    WriteFile(e5, "bravo");
    // Differs from d3 only in the case of its first letter, so the two share a stem, as the
    // expected message puts it.
    WriteFile(dir.File("d3_2l448___K_1k_.bin"), "same stem");
    // Zero bytes, for the empty-file refusal.
    WriteFile(dir.File("E5.1+2__P20C_401.bin"), "");
    WriteFile(dir.File("notes.txt"), "mine");
    WriteFile(dir.File("a.bin"), "alpha");
    const std::string list = ListBytes({{"older", "list"}});
    WriteFile(dir.File("old.bsl"), list);
    ::mkdir(dir.File("folder.bin").c_str(), 0755);
    ASSERT_EQ(::symlink("gone/x.bsl", dir.File("dangling.bsl").c_str()), 0);
    struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> named;  // each offender, as the message names it
    } refusals[] = {
        {"a name that is not a bitstream's",
         {dir.File("o.bsl"), dir.File("a.bin")},
         {dir.File("a.bin") + ": is not a bitstream file name"}},
        {"an empty file",
         {dir.File("o.bsl"), dir.File("E5.1+2__P20C_401.bin")},
         {dir.File("E5.1+2__P20C_401.bin") + ": is empty (0 bytes)"}},
        {"two files of one stem",
         {dir.File("o.bsl"), d3, dir.File("d3_2l448___K_1k_.bin")},
         {dir.File("d3_2l448___K_1k_.bin") + ": has the name stem d3_2l448___K_1k_ of " + d3}},
        {"a folder",
         {dir.File("o.bsl"), dir.File("folder.bin")},
         {dir.File("folder.bin") + ": is a folder"}},
        {"every offender at once",
         {dir.File("o.bsl"), dir.File("a.bin"), dir.File("E5.1+2__P20C_401.bin"), d3},
         {dir.File("a.bin") + ":", dir.File("E5.1+2__P20C_401.bin") + ":", "2 problems"}},
        {"OUT a bitstream (bsl create *.bin)",
         {d3, e5},
         {d3 + ": exists and is not a bitstream list file; it is never replaced"}},
        {"OUT a bitstream, even with --force",
         {"--force", d3, e5},
         {d3 + ": exists and is not a bitstream list file; it is never replaced"}},
        {"OUT another kind of file, with --force",
         {"--force", dir.File("notes.txt"), e5},
         {dir.File("notes.txt") + ": exists and is not a bitstream list file"}},
        {"OUT a list file, without --force",
         {dir.File("old.bsl"), e5},
         {dir.File("old.bsl") + ": is a bitstream list file already; --force replaces it"}},
        {"OUT a link that leads nowhere",
         {"--force", dir.File("dangling.bsl"), e5},
         {dir.File("dangling.bsl") + ": is a symbolic link to a file that does not exist"}},
    };
    // Every refusal must exit 1, say nothing was written, name each offender, and leave every
    // existing file as it was.
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"bsl", "create"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = Zr415(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_THAT(r.err, HasSubstr("nothing was written"));
        for (const auto& n : c.named) EXPECT_THAT(r.err, HasSubstr(n));
        // o.bsl is the output named by several cases, and it must never appear.
        EXPECT_EQ(::access(dir.File("o.bsl").c_str(), F_OK), -1);
        EXPECT_EQ(ReadFile(d3), "alpha");
        EXPECT_EQ(ReadFile(dir.File("notes.txt")), "mine");
        EXPECT_EQ(ReadFile(dir.File("old.bsl")), list);
        // The dangling link must not be followed to create its target's folder.
        EXPECT_NE(::access(dir.File("gone").c_str(), F_OK), 0);
    }
    // After all the refusals, --force over a real list succeeds, so the earlier refusal for
    // old.bsl was only about the missing --force.
    const auto forced = Zr415({"bsl", "create", "--force", dir.File("old.bsl"), d3, e5});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_THAT(Zr415({"bsl", "show", dir.File("old.bsl")}).out, HasSubstr("2 bitstreams,"));
}

// An entry of 0 bytes is listed and named by bsl show (it counts), and refused by upload.
TEST(ListFileCli, EmptyEntriesAreNamedAndRefused) {
    TempDir dir;
    WriteFile(dir.File("e.bsl"),
              ListBytes({{"D3_2L448___K_1k_.bin", "alpha"}, {"E5.1+2__P20C_400.bin", ""}}));
    const auto shown = Zr415({"bsl", "show", dir.File("e.bsl")});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_THAT(shown.out, HasSubstr("2 bitstreams,"));
    // The size column shows 0 ahead of the name; the spacing follows the text layout of bsl show.
    EXPECT_THAT(shown.out, HasSubstr("0           E5.1+2__P20C_400.bin"));
    EXPECT_THAT(shown.err, HasSubstr("E5.1+2__P20C_400.bin: is empty (0 bytes)"));
    // Exit 2 comes from the list check. A missing port alone gives 1, as the accepted truncated
    // upload shows, so the refusal happens before the port matters.
    const auto up = Zr415(WithDevice(dir.File("no-such-port"), {"upload", dir.File("e.bsl")}));
    EXPECT_EQ(up.exitCode, 2);
    EXPECT_THAT(up.err,
                HasSubstr(dir.File("e.bsl") + ": E5.1+2__P20C_400.bin: is empty (0 bytes)"));
}

// Names with escape sequences, a newline, the C1 byte 0x9b (both raw and UTF-8 encoded) and DEL
// are printed as \x escapes. Valid UTF-8 such as é passes through unchanged.
TEST(ListFileCli, NamesFromFilesCannotForgeTerminalOutput) {
    TempDir dir;
    // The split literals stop "\x9b1m" from being read as one longer hex escape, because '1' is a
    // hex digit.
    const std::string names[] = {
        "title\x1b]0;owned\x07.bin",
        "two\nUploaded FAKE.bin",
        "raw\x9b"
        "1m.bin",
        "utf8\xc2\x9b"
        "1m.bin",
        "del\x7f.bin",
        "caf\xc3\xa9.bin",
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& n : names) entries.push_back({n, "x"});
    WriteFile(dir.File("names.bsl"), ListBytes(entries));
    const auto shown = Zr415({"bsl", "show", dir.File("names.bsl")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    for (const char* printed :
         {"title\\x1b]0;owned\\x07.bin", "two\\nUploaded FAKE.bin", "raw\\x9b1m.bin",
          "utf8\\xc2\\x9b1m.bin", "del\\x7f.bin", "caf\xc3\xa9.bin"})
        EXPECT_THAT(shown.out, HasSubstr(printed));
    // No raw ESC byte reaches the output at all.
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);
    // The newline inside a name must not start a line that looks like an upload report.
    EXPECT_THAT(shown.out, Not(HasSubstr("\nUploaded")));
    // JSON keeps its own escaping.
    const auto json = Zr415({"bsl", "show", "--json", dir.File("names.bsl")});
    // The JSON output uses JSON's own \n escape, not the text form's.
    EXPECT_THAT(json.out, HasSubstr("\"two\\nUploaded FAKE.bin\""));
}

TEST(ListFileCli, NamesFromFoldersCannotForgeTerminalOutput) {
    TempDir dir;
    // A file name with a clear-screen sequence, placed in the folder that walk reads.
    WriteFile(dir.File("D3_2L448___K_1k_\x1b[2J.bin"), "x");
    const auto r = Zr415({"walk", dir.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("D3_2L448___K_1k_\\x1b[2J.bin"));
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST(ListFileCli, NamesFromTheUnitCannotForgeTerminalOutput) {
    // The simulator reports a name with an OSC title sequence; list must escape it and still print
    // one name per line.
    SimProcess sim({"--names", "AB\x1b]0;owned\x07xyz12,D3_2L448___K_1k_"});
    ASSERT_TRUE(sim.Started());
    const auto r = RunCli(sim.DevicePath(), {"list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "AB\\x1b]0;owned\\x07xyz12\nD3_2L448___K_1k_\n");
}

TEST(ListFileCli, PathsThatAreNotRegularFilesEndAtOnceWithAMessage) {
    TempDir dir;
    // Opening a FIFO for reading blocks until a writer opens it, which is why the loop checks
    // timedOut.
    ASSERT_EQ(::mkfifo(dir.File("fifo.bsl").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo.bin").c_str(), 0644), 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socketPath = dir.File("sock.bsl");
    // sun_path has a fixed size. The path must fit with its terminator, which the zero-initialised
    // addr supplies.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    socketPath.copy(addr.sun_path, socketPath.size());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file at sock.bsl.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A 250-character name plus ".bsl" fits a 255-byte name limit, but its full path is longer
    // than 259.
    const std::string longPath = dir.File(std::string(250, 'x') + ".bsl");
    const std::string bitstream = dir.File("D3_2L448___K_1k_.bin");
    WriteFile(bitstream, "alpha");
    // Creating the long-named list must succeed, since the refusal under test is upload's.
    ASSERT_EQ(Zr415({"bsl", "create", longPath, bitstream}).exitCode, 0);
    ::mkdir(dir.File("out").c_str(), 0755);
    struct {
        std::vector<std::string> args;
        int exitCode;
        std::string said;
    } cases[] = {
        {{"bsl", "show", dir.File("fifo.bsl")},
         1,
         dir.File("fifo.bsl") + ": is not a regular file"},
        {{"bsl", "extract", dir.File("fifo.bsl"), dir.File("out")}, 1, "is not a regular file"},
        {{"upload", dir.File("fifo.bsl")}, 2, dir.File("fifo.bsl") + ": is not a regular file"},
        {{"bsl", "create", dir.File("o.bsl"), dir.File("fifo.bin")},
         1,
         dir.File("fifo.bin") + ": is not a regular file"},
        {{"bsl", "create", dir.File("fifo.bsl"), bitstream},
         1,
         dir.File("fifo.bsl") + ": exists and is not a bitstream list file"},
        {{"bsl", "show", socketPath}, 1, socketPath + ": is not a regular file"},
        {{"bsl", "create", dir.File(std::string(300, 'n') + ".bsl"), bitstream},
         1,
         ": the name is too long for the file system"},
        {{"upload", longPath},
         2,
         longPath + ": its full path is " + std::to_string(longPath.size()) +
             " characters, longer than the 259 a list's entries can name"},
    };
    for (const auto& c : cases) {
        std::string command;
        for (const auto& a : c.args) command += a + " ";
        SCOPED_TRACE(command);
        const auto r = Zr415(WithDevice(dir.File("no-such-port"), c.args));
        // A hang means a FIFO was opened and blocked, so the loop stops here rather than check the
        // output.
        ASSERT_FALSE(r.timedOut) << "hung";
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_THAT(r.err, HasSubstr(c.said));
    }
    ::close(s);
    struct stat st;
    // The refused create left the FIFO in place rather than replacing it with a list.
    ASSERT_EQ(::stat(dir.File("fifo.bsl").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace zr415::test
