#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zr415::test {

// A zr415-sim started with the given options; stopped (SIGTERM, then SIGKILL) when destroyed.
// DevicePath() is the pseudo-terminal it answers on, empty when it failed to start.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& options = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Started() const { return !devicePath_.empty(); }
    const std::string& DevicePath() const { return devicePath_; }
    pid_t Pid() const { return pid_; }

    // True while the process has not exited.
    bool Running();
    // Stops it and returns its exit status (128 + signal when killed; -1 when never started).
    int Stop();

private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string devicePath_;
};

// A program run to its end with its output captured.
struct ProgramResult {
    int exitCode = -1;  // 128 + signal when killed by one
    std::string out;
    std::string err;
    bool timedOut = false;
};

// Runs `argv` (argv[0] a path) with `input` on its standard input; killed after `timeoutMs`.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input = {},
                         int timeoutMs = 60000);

// Runs the built zr415 with `--device device` and `args`.
ProgramResult RunCli(const std::string& device, const std::vector<std::string>& args,
                     const std::string& input = {});

}  // namespace zr415::test
