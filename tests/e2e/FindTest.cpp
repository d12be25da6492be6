// zr415 find against simulators: their terminals are mapped to COM ports in a private settings
// folder or named with --device, since a scan of the machine never sees /dev/pts.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"

extern "C" char** environ;

namespace zr415::test {
namespace {
using ::testing::HasSubstr;

// Points the programs this test runs at a settings folder of their own.
class PrivateSettings {
public:
    explicit PrivateSettings(const std::string& dir) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old, had_ = true;
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    ~PrivateSettings() {
        if (had_)
            ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::string old_;
    bool had_ = false;
};

// The JSON object find printed for `device` (one a line), or "".
std::string EntryFor(const std::string& out, const std::string& device) {
    const std::size_t at = out.find("{\"device\": \"" + device + "\"");
    if (at == std::string::npos) return {};
    return out.substr(at, out.find('\n', at) - at);
}

TEST(Find, NamesTheSimulatorsThatAreUpAndAHeldPortAsHeld) {
    TempDir dir;
    PrivateSettings settings(dir.path());
    std::vector<std::unique_ptr<SimProcess>> sims;
    for (const char* total : {"65536", "131072", "262144", "65536", "65536"})
        sims.push_back(std::make_unique<SimProcess>(std::vector<std::string>{"--total", total}));
    for (const auto& s : sims) ASSERT_TRUE(s->Started());
    // COM1 and COM2 in the settings, the third named, the fourth held by a terminal program
    // (a sleep that never takes a lock), the fifth stopped.
    for (int i : {0, 1}) {
        const std::string set = "COM" + std::to_string(i + 1) + "=" + sims[i]->DevicePath();
        ASSERT_EQ(RunProgram({CliPath(), "ports", "--set", set}).exitCode, 0);
    }
    pid_t holder = -1;
    {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, sims[3]->DevicePath().c_str(), O_RDWR | O_NOCTTY,
                                         0);
        char sleep[] = "/bin/sleep", secs[] = "60";
        char* argv[] = {sleep, secs, nullptr};
        ASSERT_EQ(posix_spawn(&holder, argv[0], &fa, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        for (int i = 0; i < 200; ++i) {
            if (ReadFile("/proc/" + std::to_string(holder) + "/comm") == "sleep\n") break;
            ::usleep(5000);
        }
    }
    const std::string gone = sims[4]->DevicePath();
    sims[4]->Stop();

    const ProgramResult r = RunProgram({CliPath(), "--device", sims[2]->DevicePath(), "--device",
                                        sims[3]->DevicePath(), "--device", gone, "find", "--json"});
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(EntryFor(r.out, sims[0]->DevicePath()),
                HasSubstr("\"comPorts\": [\"COM1\"], \"state\": \"unit\", \"freeBytes\": 65536, "
                          "\"totalBytes\": 65536"));
    EXPECT_THAT(EntryFor(r.out, sims[1]->DevicePath()),
                HasSubstr("\"comPorts\": [\"COM2\"], \"state\": \"unit\", \"freeBytes\": 131072"));
    EXPECT_THAT(EntryFor(r.out, sims[2]->DevicePath()),
                HasSubstr("\"comPorts\": [], \"state\": \"unit\", \"freeBytes\": 262144"));
    EXPECT_THAT(EntryFor(r.out, sims[3]->DevicePath()),
                HasSubstr("\"state\": \"held\", \"heldBy\": [{\"pid\": " + std::to_string(holder) +
                          ", \"command\": \"sleep\"}]"));
    EXPECT_THAT(EntryFor(r.out, gone), HasSubstr("\"state\": \"cannot open\""));
    // Exactly the three that are up and free answer among the simulators' terminals.
    const std::regex unit("\\{\"device\": \"/dev/pts/[0-9]+\"[^}]*\"state\": \"unit\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), unit),
                            std::sregex_iterator()),
              3);

    // The text form names the held port's holder, and each unit with its COM port.
    const ProgramResult text = RunProgram({CliPath(), "find"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_THAT(text.out, ::testing::ContainsRegex(sims[0]->DevicePath() + " +COM1 +unit +65536 of "
                                                                           "65536 bytes free"));
    EXPECT_THAT(text.out, HasSubstr(" found on "));
}

}  // namespace
}  // namespace zr415::test
