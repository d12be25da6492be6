// zr415 serving several units at once: each a zr415-sim on its own pseudo-terminal.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

// Handed to posix_spawn so the spawned programs inherit the test's environment.
extern "C" char** environ;

namespace zr415::test {
namespace {
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Several simulators, each with its own store folder and log.
struct Rack {
    // Starts `count` simulators, naming the i-th one's store folder "storei" and its log
    // "simi.log" in `dir`. extra[i] is appended to the options of the i-th simulator; when `extra`
    // is shorter than `count`, the rest run with the defaults.
    Rack(const TempDir& dir, int count, std::vector<std::vector<std::string>> extra = {}) {
        for (int i = 0; i < count; ++i) {
            stores.push_back(dir.File("store" + std::to_string(i)));
            logs.push_back(dir.File("sim" + std::to_string(i) + ".log"));
            std::vector<std::string> options{"--store", stores.back(), "--log", logs.back()};
            // The cast avoids a signed/unsigned comparison with extra.size().
            if (static_cast<std::size_t>(i) < extra.size())
                options.insert(options.end(), extra[i].begin(), extra[i].end());
            sims.push_back(std::make_unique<SimProcess>(options));
        }
    }
    bool Started() const {
        return std::all_of(sims.begin(), sims.end(), [](const auto& s) { return s->Started(); });
    }
    // Gives one "--device path" pair a unit in rack order, e.g. {"--device", p0, "--device", p1}.
    std::vector<std::string> DeviceArgs() const {
        std::vector<std::string> out;
        for (const auto& s : sims) out.insert(out.end(), {"--device", s->DevicePath()});
        return out;
    }
    // Held by pointer so the vector can grow without moving the SimProcess objects; stores[i] and
    // logs[i] belong to sims[i].
    std::vector<std::unique_ptr<SimProcess>> sims;
    std::vector<std::string> stores, logs;
};

// The command line is the CLI path, then `lead` (the device options), then `args`. `input` goes to
// RunProgram and is used below to answer erase's question.
ProgramResult RunZr415(const std::vector<std::string>& lead, const std::vector<std::string>& args,
                       const std::string& input = {}) {
    std::vector<std::string> argv{CliPath()};
    argv.insert(argv.end(), lead.begin(), lead.end());
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, input);
}

// The contents of the files in a simulator's store folder, sorted.
std::vector<std::string> StoredBytes(const std::string& store) {
    // The error_code form of directory_iterator yields nothing for a missing folder instead of
    // throwing, so a unit that received nothing compares equal to an empty vector. Sorting makes
    // the comparison independent of file names and directory order.
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(store, ec))
        if (e.is_regular_file()) out.push_back(ReadFile(e.path()));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Sorted like StoredBytes, so the two compare equal whatever names the simulator gives the stored
// files.
std::vector<std::string> ContentsOf(const std::vector<std::string>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(ReadFile(f));
    return Sorted(out);
}

TEST(RackUpload, FourUnitsFromADevicesFileGetTheSameFiles) {
    TempDir dir;
    Rack rack(dir, 4);
    ASSERT_TRUE(rack.Started());
    const std::vector<std::string> files = {MakeBitstream(dir, "D3_2L448___K_1k_", 3000),
                                            MakeBitstream(dir, "DP2_0__96__Z____", 700),
                                            MakeBitstream(dir, "E5.1+2__P20C_400", 1500)};
    {
        std::ofstream list(dir.File("rack.txt"));
        // The list mixes a whole-line comment, an empty line, leading spaces and a trailing "# top
        // shelf" comment, so each of these must be skipped or trimmed when the file is read.
        list << "# bench 3\n"
             << rack.sims[0]->DevicePath() << "\n\n   " << rack.sims[1]->DevicePath()
             << "   # top shelf\n";
        for (std::size_t i = 2; i < rack.sims.size(); ++i)
            list << rack.sims[i]->DevicePath() << "\n";
    }
    std::vector<std::string> args{"upload"};
    args.insert(args.end(), files.begin(), files.end());
    const ProgramResult r = RunZr415({"--devices", dir.File("rack.txt")}, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (std::size_t i = 0; i < rack.sims.size(); ++i) {
        SCOPED_TRACE(rack.sims[i]->DevicePath());
        EXPECT_EQ(StoredBytes(rack.stores[i]), ContentsOf(files));
        // Standard error is no terminal: lines that start with the unit.
        const std::string unit = rack.sims[i]->DevicePath() + ": ";
        EXPECT_THAT(r.err,
                    HasSubstr(unit + "sending D3_2L448___K_1k_.bin (file 1 of 3, 3000 bytes)\n"));
        EXPECT_THAT(r.err, HasSubstr(unit + "sent E5.1+2__P20C_400.bin\n"));
        // The summary row reads 3 sent, 0 not sent, 0 failed, and 5200 bytes, which is 3000 + 700
        // + 1500.
        EXPECT_THAT(
            r.out, ::testing::ContainsRegex(rack.sims[i]->DevicePath() + " +sent +3 +0 +0 +5200 "));
    }
    EXPECT_THAT(r.out, ::testing::StartsWith("Unit "));

    // --json: one object a unit; the same files again are refused on every unit, nothing sent.
    const ProgramResult again = RunZr415(rack.DeviceArgs(), {"upload", "--json", files[1]});
    EXPECT_EQ(again.exitCode, 2) << again.err;
    EXPECT_THAT(again.err, HasSubstr("4 of 4 units cannot take these files; nothing was sent"));
    EXPECT_THAT(again.err, HasSubstr(rack.sims[3]->DevicePath() +
                                     ": DP2_0__96__Z____.bin: is already on the ZR415"));
    // This file is on no unit yet, so the JSON upload succeeds on all four.
    const std::string fresh = MakeBitstream(dir, "B1_1__LLL_K_2k__", 400);
    const ProgramResult json = RunZr415(rack.DeviceArgs(), {"upload", "--json", fresh});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_THAT(json.out,
                HasSubstr("{\"unit\": \"" + rack.sims[2]->DevicePath() +
                          "\", \"result\": \"sent\", \"sent\": [\"B1_1__LLL_K_2k__.bin\"], "
                          "\"notSent\": [], \"failed\": null, \"bytes\": 400, "));
    // Counts opening braces: one object a unit with no nested object, since "failed" is null, so
    // 4.
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '{'), 4);
}

TEST(RackUpload, OneUnitWithoutRoomRefusesTheBatchUnlessKeepGoing) {
    TempDir dir;
    // Unit 2 is started with --free 2000, but the batch needs 3000 + 700 = 3700 bytes, so only
    // that unit cannot take it.
    Rack rack(dir, 4, {{}, {}, {"--free", "2000"}, {}});
    ASSERT_TRUE(rack.Started());
    const std::vector<std::string> files = {MakeBitstream(dir, "D3_2L448___K_1k_", 3000),
                                            MakeBitstream(dir, "DP2_0__96__Z____", 700)};
    std::vector<std::string> args{"upload"};
    args.insert(args.end(), files.begin(), files.end());

    const ProgramResult refused = RunZr415(rack.DeviceArgs(), args);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("1 of 4 units cannot take these files; nothing was sent"));
    EXPECT_THAT(refused.err, HasSubstr(rack.sims[2]->DevicePath() + ": "));
    EXPECT_THAT(refused.err, HasSubstr("--keep-going"));
    // Without --keep-going, one unit's refusal stops the whole batch before any transfer starts on
    // any unit.
    for (const auto& log : rack.logs)
        EXPECT_THAT(ReadFile(log), Not(HasSubstr("bitstream transfer started")));

    // Placed after "upload", so the option follows the command.
    args.insert(args.begin() + 1, "--keep-going");
    const ProgramResult kept = RunZr415(rack.DeviceArgs(), args);
    // Exit 1, not 0, because one unit was left out. Unit 2's row reads 0 sent and 2 not sent, and
    // its store stays empty while the other three get both files.
    EXPECT_EQ(kept.exitCode, 1) << kept.err;
    EXPECT_THAT(kept.err, HasSubstr("1 unit left out (--keep-going)"));
    EXPECT_THAT(kept.out,
                ::testing::ContainsRegex(rack.sims[2]->DevicePath() + " +refused +0 +2 "));
    for (std::size_t i = 0; i < rack.sims.size(); ++i)
        EXPECT_EQ(StoredBytes(rack.stores[i]),
                  i == 2 ? std::vector<std::string>{} : ContentsOf(files))
            << i;
}

TEST(RackUpload, AUnitThatDiesIsReportedWhileTheOthersFinish) {
    TempDir dir;
    // Paced units keep the transfer going long enough for the killer thread to act in the middle
    // of it.
    Rack rack(dir, 3, {{"--pace"}, {"--pace"}, {"--pace"}});
    ASSERT_TRUE(rack.Started());
    const std::vector<std::string> files = {MakeBitstream(dir, "D3_2L448___K_1k_", 11520),
                                            MakeBitstream(dir, "DP2_0__96__Z____", 5000)};
    std::vector<std::string> args{CliPath()};
    for (const auto& a : rack.DeviceArgs()) args.push_back(a);
    args.push_back("upload");
    args.insert(args.end(), files.begin(), files.end());
    // Waits until unit 1's simulator logs the start of a transfer, giving up after 30 s, then
    // kills that simulator outright while zr415 is still sending.
    std::thread killer([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ReadFile(rack.logs[1]).find("bitstream transfer started") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(rack.sims[1]->Pid(), SIGKILL);
    });
    // RunProgram blocks until zr415 exits while the killer runs alongside; the join comes after.
    const ProgramResult r = RunProgram(args);
    killer.join();
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err,
                HasSubstr(rack.sims[1]->DevicePath() + ": cannot upload D3_2L448___K_1k_.bin"));
    // The row shows 0 sent, 1 not sent and 1 failed for the dead unit: the first file failed and
    // the second was never tried.
    EXPECT_THAT(r.out, ::testing::ContainsRegex(rack.sims[1]->DevicePath() + " +failed +0 +1 +1 "));
    // Unsigned literals, so `i` indexes the vectors as std::size_t.
    for (std::size_t i : {0u, 2u}) {
        EXPECT_THAT(r.out, ::testing::ContainsRegex(rack.sims[i]->DevicePath() + " +sent +2 "));
        EXPECT_EQ(StoredBytes(rack.stores[i]), ContentsOf(files));
    }
}

// The UUCP lock file a port open on `device` has.
std::string LockFileOf(const std::string& device) {
    // fs::canonical resolves symlinks and throws std::filesystem::error when the device no longer
    // exists.
    std::string name = fs::canonical(device).string();
    if (name.rfind("/dev/", 0) == 0) name.erase(0, 5);
    for (char& c : name)
        if (c == '/') c = '_';
    return "/run/lock/LCK.." + name;
}

// Starts an upload of three paced files to every unit, presses Ctrl+C `presses` times once
// every unit has its first file on the way, and returns how the program ended.
ProgramResult InterruptRack(const Rack& rack, const TempDir& dir,
                            const std::vector<std::string>& files, int presses) {
    std::vector<std::string> args{CliPath()};
    for (const auto& a : rack.DeviceArgs()) args.push_back(a);
    args.push_back("upload");
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errPath = dir.File("err.txt"), outPath = dir.File("out.txt");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Output goes to files rather than pipes, so the test can read standard error while zr415 is
    // still running.
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    ProgramResult r;
    const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // When the spawn fails, a default ProgramResult is returned.
    if (spawned != 0) return r;

    // Waits end early when the program ended on its own, so its message shows at once.
    int status = 0;
    bool ended = false;
    // Reaps with WNOHANG. Once the process has been reaped, `ended` stays true, so waitpid is
    // never called on that pid again and the status it got is kept.
    const auto running = [&] {
        ended = ended || ::waitpid(pid, &status, WNOHANG) == pid;
        return !ended;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for each unit's log in turn, all sharing one 30 s deadline, so Ctrl+C comes only after
    // every unit has started its first file.
    for (const auto& log : rack.logs)
        while (ReadFile(log).find("bitstream transfer started") == std::string::npos &&
               std::chrono::steady_clock::now() < end && running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < presses && running(); ++i) {
        ::kill(pid, SIGINT);
        // After the first press only, waits until zr415 prints its stopping message. A second
        // SIGINT sent while the first is still pending would merge with it, so this wait makes two
        // presses count as two.
        while (i == 0 && ReadFile(errPath).find("stopping each unit") == std::string::npos &&
               std::chrono::steady_clock::now() < end && running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) ::waitpid(pid, &status, 0);
    // A death by signal is reported the way a shell does, as 128 plus the signal number.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = ReadFile(errPath);
    r.out = ReadFile(outPath);
    return r;
}

// Once: every unit finishes the file it is sending and stops. Twice: all stop at once and each
// unit that was in the middle of a file is named with the command that clears it.
TEST(RackUpload, CtrlCOnceOrTwiceAcrossThreeUnits) {
    struct Case {
        int presses;
        // asListFile passes the three files through a list file made by "bsl create" instead of
        // naming them one by one.
        bool asListFile;
    } cases[] = {{1, false}, {2, false}, {1, true}};
    for (const auto& c : cases) {
        const int presses = c.presses;
        SCOPED_TRACE(testing::Message() << presses << (c.asListFile ? " from a list file" : ""));
        TempDir dir;
        Rack rack(dir, 3, {{"--pace"}, {"--pace"}, {"--pace"}});
        ASSERT_TRUE(rack.Started());
        // A second each at the paced rate: room enough between the two presses.
        const std::vector<std::string> files = {MakeBitstream(dir, "D3_2L448___K_1k_", 11520),
                                                MakeBitstream(dir, "DP2_0__96__Z____", 11520),
                                                MakeBitstream(dir, "E5.1+2__P20C_400", 11520)};
        std::vector<std::string> sources = files;
        if (c.asListFile) {
            std::vector<std::string> create{CliPath(), "bsl", "create", dir.File("l.bsl")};
            create.insert(create.end(), files.begin(), files.end());
            ASSERT_EQ(RunProgram(create).exitCode, 0);
            // zr415 is then given only the list file, yet each unit must still report the three
            // bitstreams by name.
            sources = {dir.File("l.bsl")};
        }
        const ProgramResult r = InterruptRack(rack, dir, sources, presses);
        // Both one and two presses end with 130.
        EXPECT_EQ(r.exitCode, 130) << r.err;
        EXPECT_THAT(r.err, HasSubstr("zr415: stopping each unit after its current file (Ctrl+C "
                                     "again to abort now)\n"));
        for (std::size_t i = 0; i < rack.sims.size(); ++i) {
            const std::string unit = rack.sims[i]->DevicePath();
            // With one press, every unit finishes its first file (11520 bytes) and leaves the
            // other two unsent.
            if (presses == 1) {
                EXPECT_THAT(r.err,
                            HasSubstr(unit + ": stopped after 1 of 3 files. Sent: "
                                             "D3_2L448___K_1k_.bin. Not sent: "
                                             "DP2_0__96__Z____.bin, E5.1+2__P20C_400.bin.\n"));
                EXPECT_THAT(r.out, ::testing::ContainsRegex(unit + " +stopped +1 +2 +0 +11520 "));
                EXPECT_EQ(StoredBytes(rack.stores[i]), ContentsOf({files[0]}));
            } else {
                EXPECT_THAT(r.err, HasSubstr("zr415: " + unit +
                                             ": aborted while sending D3_2L448___K_1k_.bin. The "
                                             "ZR415 may now hold a partial copy of "
                                             "D3_2L448___K_1k_.bin; clear it with: zr415 "
                                             "--device " +
                                             unit + " erase\n"));
                // An abort prints no summary table on standard output.
                EXPECT_EQ(r.out, "");
                // Ending at once still gives every unit's port back.
                if (::access("/run/lock", W_OK) == 0) {
                    EXPECT_NE(::access(LockFileOf(unit).c_str(), F_OK), 0) << unit;
                }
            }
        }
    }
}

TEST(RackUpload, OneDeviceNamedTwiceIsAUsageErrorBeforeAnythingOpens) {
    TempDir dir;
    // `b` is a second simulator with default options; `link` makes a second name for `a`'s
    // terminal.
    SimProcess a({"--log", dir.File("a.log")}), b;
    ASSERT_TRUE(a.Started() && b.Started());
    const std::string link = dir.File("by-id-link");
    ASSERT_EQ(::symlink(a.DevicePath().c_str(), link.c_str()), 0);
    const std::string file = MakeBitstream(dir, "D3_2L448___K_1k_", 300);
    struct Case {
        std::vector<std::string> devices;
        const char* errHas;
    } cases[] = {
        {{a.DevicePath(), b.DevicePath(), link},
         "/by-id-link are the same device; name each unit once"},
        {{b.DevicePath(), b.DevicePath()}, " is named twice; name each unit once"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lead;
        for (const auto& d : c.devices) lead.insert(lead.end(), {"--device", d});
        for (const char* command : {"upload", "info"}) {
            SCOPED_TRACE(command);
            std::vector<std::string> args{command};
            // upload needs a file argument; info takes none.
            if (std::string(command) == "upload") args.push_back(file);
            const ProgramResult r = RunZr415(lead, args);
            EXPECT_EQ(r.exitCode, 2) << r.err;
            EXPECT_THAT(r.err, HasSubstr(c.errHas));
        }
    }
    // No packet in a's log shows that zr415 never talked to the unit in any of the four refused
    // runs.
    EXPECT_THAT(ReadFile(dir.File("a.log")), Not(HasSubstr("packet:")));
    // A command for one unit says so.
    const ProgramResult ping =
        RunZr415({"--device", a.DevicePath(), "--device", b.DevicePath()}, {"ping"});
    EXPECT_EQ(ping.exitCode, 2);
    EXPECT_THAT(ping.err, HasSubstr("takes one unit, not 2"));
}

TEST(RackUpload, InfoListAndEraseServeEveryUnit) {
    TempDir dir;
    // Unit 0 starts with one bitstream name and unit 2 with NameStems(2), hence "bitstreams": 2 on
    // unit 2.
    Rack rack(dir, 3, {{"--names", "DP2_0__96__Z____"}, {}, {"--names", NameStems(2)}});
    ASSERT_TRUE(rack.Started());
    const std::string d0 = rack.sims[0]->DevicePath(), d2 = rack.sims[2]->DevicePath();

    const ProgramResult info = RunZr415(rack.DeviceArgs(), {"info", "--json"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_THAT(info.out, HasSubstr("{\"unit\": \"" + d2 + "\", \"freeBytes\": "));
    EXPECT_THAT(info.out, HasSubstr("\"bitstreams\": 2}"));
    const ProgramResult list = RunZr415(rack.DeviceArgs(), {"list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_THAT(list.out, HasSubstr(d0 + ": 1 bitstream\n  DP2_0__96__Z____\n"));

    // Erase asks once, naming every unit; a no leaves every unit as it was.
    const ProgramResult no = RunZr415(rack.DeviceArgs(), {"erase"}, "n\n");
    // Answering "n" gives exit 1, and the list that follows still shows unit 0's bitstream.
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_THAT(no.err, HasSubstr("Erase all bitstreams on 3 ZR415 units (" + d0 + ", "));
    EXPECT_THAT(RunZr415(rack.DeviceArgs(), {"list"}).out, HasSubstr("DP2_0__96__Z____"));
    const ProgramResult yes = RunZr415(rack.DeviceArgs(), {"erase"}, "y\n");
    EXPECT_EQ(yes.exitCode, 0) << yes.err;
    EXPECT_THAT(yes.out, HasSubstr(d2 + ": all bitstreams were erased.\n"));
    // After "y", no unit lists the name in its JSON.
    EXPECT_EQ(RunZr415(rack.DeviceArgs(), {"list", "--json"}).out.find("DP2"), std::string::npos);

    // A unit that is gone is named; the others are still reported.
    rack.sims[1]->Stop();
    const ProgramResult partial = RunZr415(rack.DeviceArgs(), {"info"});
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_THAT(partial.err, HasSubstr("zr415: " + rack.sims[1]->DevicePath() + ": cannot "));
    EXPECT_THAT(partial.out, ::testing::ContainsRegex(d0 + " +[0-9]+ +16777216 "));
}

// One zr415-sim can serve a rack on its own: one terminal a unit, a store folder each.
TEST(RackUpload, OneSimulatorServesSeveralUnits) {
    TempDir dir;
    const std::string out = dir.File("paths.txt");
    // One simulator process with --units 3 prints one terminal path a line on standard output,
    // which goes to paths.txt.
    std::vector<std::string> args{SimPath(), "--units", "3", "--store", dir.File("store")};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    std::vector<std::string> paths;
    // Re-reads the whole file every 5 ms, for up to 2000 rounds, until three lines have been
    // written.
    for (int i = 0; i < 2000 && paths.size() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        paths.clear();
        std::istringstream lines(ReadFile(out));
        for (std::string line; std::getline(lines, line);) paths.push_back(line);
    }
    ASSERT_EQ(paths.size(), 3u);
    const std::string file = MakeBitstream(dir, "D3_2L448___K_1k_", 2000);
    const ProgramResult r = RunZr415(
        {"--device", paths[0], "--device", paths[1], "--device", paths[2]}, {"upload", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each unit gets its own subfolder, unit1 to unit3, under the one store folder.
    for (const char* unit : {"unit1", "unit2", "unit3"})
        EXPECT_EQ(StoredBytes(dir.File("store/") + unit), ContentsOf({file})) << unit;
    ::kill(pid, SIGTERM);
    int status = -1;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace zr415::test
