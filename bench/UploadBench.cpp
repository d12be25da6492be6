// Uploading a bitstream to zr415-sim: against the line rate when paced, against `cat` when not.
//   build/bench/bench_UploadBench                      (both; the paced one takes ~25 s)
//   build/bench/bench_UploadBench --benchmark_filter=Unpaced
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/unit/UnitLink.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

constexpr std::size_t kUploadBytes = 256 * 1024;
constexpr double kLineBytesPerSecond = 11520.0;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

pid_t Spawn(const std::vector<std::string>& args, int out) {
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
};

Run RunToEnd(const std::vector<std::string>& args, int out = -1) {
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
    return r;
}

class Simulator {
public:
    explicit Simulator(std::vector<std::string> options) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        options.insert(options.begin(), ZR415_SIM_PATH);
        pid_ = Spawn(options, fds[1]);
        close(fds[1]);
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') device_ += c;
        close(fds[0]);
    }
    ~Simulator() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Device() const { return device_; }

private:
    pid_t pid_ = -1;
    std::string device_;
};

// The bench's own folder, so the files keep plain bitstream names (zr415 upload refuses others).
std::string BenchFolder() {
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zr415-bench-" +
           std::to_string(getpid());
}

std::string MakeFile(const std::string& stem, std::size_t size) {
    ::mkdir(BenchFolder().c_str(), 0700);
    std::string path = BenchFolder() + "/" + stem + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string bytes = stem;
    for (std::size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>((i * 131) >> 3);
    std::fwrite(bytes.data(), 1, size, f);
    std::fclose(f);
    return path;
}

// zr415 upload of 256 KiB to a paced simulator. The fixed cost of one file (the checks
// before the transfer, drain, ping, the unit noticing the end) is measured with a 16-byte file.
void BM_PacedUpload256K(benchmark::State& state) {
    std::string big = MakeFile("D3_2L448___K_1k_", kUploadBytes);
    std::string tiny = MakeFile("DP2_0__96__Z____", 16);
    for (auto _ : state) {
        Simulator sim({"--pace"});
        Run fixed = RunToEnd({ZR415_CLI_PATH, "--device", sim.Device(), "upload", tiny});
        Run run = RunToEnd({ZR415_CLI_PATH, "--device", sim.Device(), "upload", big});
        if (fixed.status != 0 || run.status != 0) state.SkipWithError("upload failed");
        double limit = kUploadBytes / kLineBytesPerSecond;
        state.counters["wall_s"] = run.wall;
        state.counters["line_limit_s"] = limit;
        state.counters["fixed_cost_s"] = fixed.wall;
        state.counters["over_limit_pct"] =
            (run.wall - (limit + fixed.wall)) / (limit + fixed.wall) * 100;
        state.counters["tool_cpu_pct"] = run.cpu / run.wall * 100;
        state.SetIterationTime(run.wall);
    }
    std::remove(big.c_str());
    std::remove(tiny.c_str());
    ::rmdir(BenchFolder().c_str());
}
BENCHMARK(BM_PacedUpload256K)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The byte stream of an unpaced upload (first to last block written) against `cat FILE > PTY`
// into the same simulator, in the same run; medians of interleaved repetitions.
void BM_UnpacedUpload256KVersusCat(benchmark::State& state) {
    constexpr int kRepeats = 9;
    constexpr int kCatCopies = 16;
    std::string big = MakeFile("D3_2L448___K_1k_", kUploadBytes);
    for (auto _ : state) {
        Simulator sim({});
        std::string device = sim.Device();
        std::vector<double> catRuns, toolRuns;
        for (int i = 0; i < kRepeats; ++i) {
            int fd = open(device.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            // cat copies the file kCatCopies times in one run, so its start-up hardly counts.
            std::vector<std::string> cat{"/bin/cat"};
            for (int k = 0; k < kCatCopies; ++k) cat.push_back(big);
            catRuns.push_back(RunToEnd(cat, fd).wall / kCatCopies);
            close(fd);
            usleep(300000);  // let the simulator notice the end of the junk

            zr415::unit::UnitLink link;
            link.SetPortResolver([device](int) { return device; });
            Clock::time_point first{}, last{};
            link.SetProgressHook([&](std::uint64_t sent, std::uint64_t total) {
                if (sent == 0) first = Clock::now();
                if (sent == total) last = Clock::now();
            });
            if (link.SelectPort(1, 115200) != 0 || link.SendFile(big) != 0 ||
                link.EraseAll() != 0) {
                state.SkipWithError("upload failed");
                break;
            }
            toolRuns.push_back(Seconds(last - first));
        }
        double cat = Median(catRuns);
        double tool = Median(toolRuns);
        state.counters["tool_MBps"] = kUploadBytes / tool / 1e6;
        state.counters["cat_MBps"] = kUploadBytes / cat / 1e6;
        state.counters["tool_to_cat_ratio"] = cat / tool;
        state.SetIterationTime(tool);
    }
    std::remove(big.c_str());
    ::rmdir(BenchFolder().c_str());
}
BENCHMARK(BM_UnpacedUpload256KVersusCat)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
