#pragma once
// What the whole-process upload benchmarks share: the simulator and zr415 as child processes,
// their wall and CPU time and peak memory, and the bitstream files they send.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "core/unit/LineSettings.h"

extern char** environ;

namespace zr415::bench {

using Clock = std::chrono::steady_clock;

inline constexpr std::size_t kUploadBytes = 256 * 1024;
inline constexpr double kLineBytesPerSecond = unit::kLineBytesPerSecond;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline pid_t Spawn(const std::vector<std::string>& args, int out) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (out >= 0) posix_spawn_file_actions_adddup2(&fa, out, 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Runs a program to its end; its exit status, wall time and CPU time (user + system).
struct Run {
    int status = -1;
    double wall = 0;
    double cpu = 0;
    long maxRssKiB = 0;  // the program's peak resident memory
};

inline Run RunToEnd(const std::vector<std::string>& args, int out = -1) {
    Run r;
    auto start = Clock::now();
    pid_t pid = Spawn(args, out);
    if (pid < 0) return r;
    int status = 0;
    rusage ru{};
    while (wait4(pid, &status, 0, &ru) < 0) {
    }
    r.wall = Seconds(Clock::now() - start);
    r.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.maxRssKiB = ru.ru_maxrss;
    return r;
}

// The simulator the benchmarks upload to: the tests' own child process.
using Simulator = test::SimProcess;

// The bench's own folder, so the files keep plain bitstream names (zr415 upload refuses others).
inline std::string BenchFolder() {
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zr415-bench-" +
           std::to_string(getpid());
}

inline std::string MakeFile(const std::string& stem, std::size_t size) {
    ::mkdir(BenchFolder().c_str(), 0700);
    std::string path = BenchFolder() + "/" + stem + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string bytes = stem;
    for (std::size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>((i * 131) >> 3);
    std::fwrite(bytes.data(), 1, size, f);
    std::fclose(f);
    return path;
}

}  // namespace zr415::bench
