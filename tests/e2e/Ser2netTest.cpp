// The command line through a real ser2net in front of zr415-sim, with both kinds of network
// port: the commands, a long upload to a unit that takes bytes at the line rate, and what the
// user is told when the server is not there, stops, or serves another client.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Ser2netProcess.h"
#include "SimProcess.h"
#include "TestPaths.h"

// Handed to posix_spawn so the spawned zr415 inherits the test's environment.
extern char** environ;

namespace zr415::test {
namespace {

using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// One URL scheme and the ser2net accepter that serves it; the two pairs are given at the end of
// the file.
struct Scheme {
    const char* name;      // of the URL
    const char* accepter;  // ser2net's accepter stack for it
};

// Used by GoogleTest to print the parameter, showing only the scheme name.
void PrintTo(const Scheme& scheme, std::ostream* out) { *out << scheme.name; }

class Ser2net : public ::testing::TestWithParam<Scheme> {};

std::vector<std::string> StoreFiles(const std::string& store) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(store))
        files.push_back(e.path().string());
    return files;
}

// A bitstream of `size` bytes named by `stem`, with runs of 0xFF (the Telnet IAC) of every
// length from 1 to 300 between random bytes.
std::string BitstreamWithIacRuns(const TempDir& dir, const std::string& stem, std::size_t size) {
    // The file starts with the stem's bytes. After that, 37 pseudo-random bytes alternate with a
    // run of 0xFF, and the last run is clipped so the total is exactly `size`.
    std::string bytes = stem;
    unsigned seed = 7;
    std::size_t run = 1;
    while (bytes.size() < size) {
        for (int i = 0; i < 37 && bytes.size() < size; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The mask keeps every random byte below 0x80, so no 0xFF ever joins a run and each
            // run has exactly its intended length.
            bytes += static_cast<char>((seed >> 16) & 0x7F);
        }
        bytes.append(std::min(run, size - bytes.size()), '\xFF');
        // Run lengths cycle 1, 2, …, 300, then back to 1, since 300 % 300 + 1 = 1.
        run = run % 300 + 1;
    }
    const std::string path = dir.File(stem + ".bin");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// zr415 started in the background with its output in files, for a test that acts meanwhile.
class Background {
public:
    // Spawns the CLI with `args`, sending standard output and error to out.txt and err.txt in
    // `dir`. pid_ stays -1 when the spawn fails, and `dir` must outlive this object because only a
    // reference is kept.
    Background(const TempDir& dir, std::vector<std::string> args) : dir_(dir) {
        args.insert(args.begin(), CliPath());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, dir.File("out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, dir.File("err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    // Kills and reaps a process still running, so a test that fails early leaves no zr415 behind.
    ~Background() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status, or -1 when it runs on after `ms`.
    int Wait(int ms) {
        // Polls every 5 ms. Once the process is reaped, pid_ becomes -1 so the destructor leaves
        // it alone, and the exit status is returned, or 128 plus the signal number.
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    std::string Err() const { return ReadFile(dir_.File("err.txt")); }

private:
    const TempDir& dir_;
    pid_t pid_ = -1;
};

// zr415 with a settings folder of its own.
ProgramResult RunWithSettings(const TempDir& dir, const std::vector<std::string>& args) {
    // Setting XDG_CONFIG_HOME through env gives this zr415 a settings folder inside the test
    // folder, kept apart from the user's own.
    std::vector<std::string> argv{"/usr/bin/env", "XDG_CONFIG_HOME=" + dir.File("config"),
                                  CliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

// Opens a loopback TCP connection to `port`, returning the descriptor or -1, and is used to hold a
// ser2net port as another client would.
int ConnectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_P(Ser2net, CommandsReachTheUnit) {
    TempDir dir;
    SimProcess sim({"--names", NameStems(3)});
    ASSERT_TRUE(sim.Started());
    Ser2netProcess server(GetParam().accepter, sim.DevicePath(), dir.path());
    ASSERT_NE(server.Port(), 0) << server.Problem();
    const std::string url = server.Url(GetParam().name);

    auto ping = RunCli(url, {"ping"});
    EXPECT_EQ(ping.exitCode, 0) << ping.err;
    EXPECT_THAT(ping.out, HasSubstr("on " + url + " answered"));
    auto info = RunCli(url, {"info"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_THAT(info.out, HasSubstr("Bitstreams:   3"));
    auto list = RunCli(url, {"list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // NameStems joins the names with commas, and list prints one a line.
    std::string names = NameStems(3);
    for (char& c : names)
        if (c == ',') c = '\n';
    EXPECT_EQ(list.out, names + "\n");
    auto erase = RunCli(url, {"erase", "--yes"});
    EXPECT_EQ(erase.exitCode, 0) << erase.err;
    // After the erase, list prints nothing.
    EXPECT_EQ(RunCli(url, {"list"}).out, "");
}

TEST_P(Ser2net, AnUploadToAPacedUnitArrivesByteForByte) {
    TempDir dir;
    const std::string store = dir.File("store");
    SimProcess sim({"--pace", "--store", store});
    ASSERT_TRUE(sim.Started());
    Ser2netProcess server(GetParam().accepter, sim.DevicePath(), dir.path());
    ASSERT_NE(server.Port(), 0) << server.Problem();
    // 192 KiB take 17 s on the line: writes that ran ahead would leave the acknowledgement
    // limit to run out while ser2net still feeds the unit.
    const std::string file = BitstreamWithIacRuns(dir, "D3_2L448___K_1k_", 192 * 1024 + 1000);
    auto r = RunCli(server.Url(GetParam().name), {"upload", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The runs of 0xFF are meant to show up here as a length or byte difference if they are not
    // carried through intact.
    const auto stored = StoreFiles(store);
    ASSERT_EQ(stored.size(), 1u);
    // EXPECT_TRUE on the comparison keeps a mismatch from printing both files, which are close to
    // 200 KB each.
    EXPECT_TRUE(ReadFile(stored[0]) == ReadFile(file)) << "the stored bytes differ";
}

TEST_P(Ser2net, FailuresSayWhatHappenedAndNameTheUrl) {
    TempDir dir;
    SimProcess sim;
    ASSERT_TRUE(sim.Started());
    Ser2netProcess server(GetParam().accepter, sim.DevicePath(), dir.path());
    ASSERT_NE(server.Port(), 0) << server.Problem();
    const std::string url = server.Url(GetParam().name);
    {
        // Another client holds the port: ser2net says so and closes.
        const int holder = ConnectTo(server.Port());
        ASSERT_GE(holder, 0);
        // The pause gives ser2net time to take the holder's connection before zr415 connects.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto r = RunCli(url, {"ping"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_THAT(r.err,
                    HasSubstr(url + " closed the connection, saying \"Port already in use\""));
        close(holder);
    }
    // Once the server has stopped, nothing listens on the port, so info must report that and name
    // the URL.
    server.Stop();
    auto r = RunCli(url, {"info"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("Nothing listens at " + url));
}

TEST_P(Ser2net, AServerStoppedDuringAnUploadIsReportedAtOnce) {
    TempDir dir;
    SimProcess sim({"--pace"});
    ASSERT_TRUE(sim.Started());
    Ser2netProcess server(GetParam().accepter, sim.DevicePath(), dir.path());
    ASSERT_NE(server.Port(), 0) << server.Problem();
    const std::string a = MakeBitstream(dir, "D3_2L448___K_1k_", 100000);
    const std::string b = MakeBitstream(dir, "DP2_0__96__Z____", 1000);
    // The first file is large and paced, so after two seconds it is still being sent when the
    // server stops.
    Background upload(dir, {"--device", server.Url(GetParam().name), "upload", a, b});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto stopped = Clock::now();
    server.Stop();
    // Waits up to 10 s; -1 would mean zr415 was still running.
    const int status = upload.Wait(10000);
    const double seconds = std::chrono::duration<double>(Clock::now() - stopped).count();
    EXPECT_EQ(status, 1) << upload.Err();
    EXPECT_LT(seconds, 1.5) << "the failure came late";
    EXPECT_THAT(upload.Err(), HasSubstr("cannot upload D3_2L448___K_1k_.bin"));
    EXPECT_THAT(upload.Err(), HasSubstr("closed the connection"));
    // The second file is reported as not sent.
    EXPECT_THAT(upload.Err(), HasSubstr("1 file after it was not sent"));
}

TEST_P(Ser2net, PortsListsNetworkPortsWithTheirState) {
    TempDir dir;
    SimProcess sim;
    SimProcess other;
    ASSERT_TRUE(sim.Started() && other.Started());
    Ser2netProcess server(GetParam().accepter, sim.DevicePath(), dir.path());
    TempDir otherDir;
    Ser2netProcess busy(GetParam().accepter, other.DevicePath(), otherDir.path());
    ASSERT_NE(server.Port(), 0) << server.Problem();
    ASSERT_NE(busy.Port(), 0) << busy.Problem();
    TempDir goneDir;
    // Started and stopped at once only to get a URL on which nothing listens.
    Ser2netProcess gone(GetParam().accepter, sim.DevicePath(), goneDir.path());
    const std::string nothing = gone.Url(GetParam().name);
    gone.Stop();
    // Maps COM1 to a working server, COM2 to nothing and COM3 to a server that is about to be
    // busy, all kept in the test's own settings folder.
    ASSERT_EQ(
        RunWithSettings(dir, {"ports", "--set", "COM1=" + server.Url(GetParam().name), "--set",
                              "COM2=" + nothing, "--set", "COM3=" + busy.Url(GetParam().name)})
            .exitCode,
        0);
    // Holding busy's only connection makes ser2net turn away zr415's probe of COM3 with "Port
    // already in use".
    const int holder = ConnectTo(busy.Port());
    ASSERT_GE(holder, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto r = RunWithSettings(dir, {"ports", "--json"});
    close(holder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("\"device\": \"" + server.Url(GetParam().name) +
                                 "\", \"mapped\": true, \"state\": \"available\""));
    EXPECT_THAT(r.out, HasSubstr("\"device\": \"" + nothing +
                                 "\", \"mapped\": true, \"state\": \"refused\""));
    EXPECT_THAT(r.out, HasSubstr("\"device\": \"" + busy.Url(GetParam().name) +
                                 "\", \"mapped\": true, \"state\": \"closed-by-server\", "
                                 "\"reason\": \"The serial server at " +
                                 busy.Url(GetParam().name) +
                                 " closed the connection, saying \\\"Port already in use\\\""));
}

// Runs each test over RFC 2217 on ser2net's telnet stack and over a raw TCP socket, naming each
// instance after its scheme.
INSTANTIATE_TEST_SUITE_P(Schemes, Ser2net,
                         ::testing::Values(Scheme{"rfc2217", "telnet(rfc2217),tcp"},
                                           Scheme{"socket", "tcp"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zr415::test
