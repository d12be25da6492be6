// One upload to a rack of paced simulators against the same upload to one unit alone, in the
// same run: the wall-time ratio (goal: at most 1.10), the CPU time of zr415 per unit (goal:
// under 5 % of a core at line rate) and zr415's peak memory.
//   build/bench/bench_RackUploadBench          (~50 s: one unit, then eight)
#include <benchmark/benchmark.h>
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
#include <memory>
#include <string>
#include <vector>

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
    long maxRssKiB = 0;  // the program's peak resident memory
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
    r.maxRssKiB = ru.ru_maxrss;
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
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
           "/zr415-rack-bench-" + std::to_string(getpid());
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

void BM_RackUpload256K(benchmark::State& state) {
    const auto units = static_cast<std::size_t>(state.range(0));
    const std::string big = MakeFile("D3_2L448___K_1k_", kUploadBytes);
    for (auto _ : state) {
        Run alone;
        {
            Simulator sim({"--pace"});
            alone = RunToEnd({ZR415_CLI_PATH, "--device", sim.Device(), "upload", big});
        }
        std::vector<std::unique_ptr<Simulator>> sims;
        std::vector<std::string> args{ZR415_CLI_PATH};
        for (std::size_t i = 0; i < units; ++i) {
            sims.push_back(std::make_unique<Simulator>(std::vector<std::string>{"--pace"}));
            args.insert(args.end(), {"--device", sims.back()->Device()});
        }
        args.insert(args.end(), {"upload", big});
        const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const Run rack = RunToEnd(args, devnull);
        ::close(devnull);
        if (alone.status != 0 || rack.status != 0) state.SkipWithError("upload failed");
        state.counters["units"] = static_cast<double>(units);
        state.counters["alone_wall_s"] = alone.wall;
        state.counters["rack_wall_s"] = rack.wall;
        state.counters["wall_ratio"] = rack.wall / alone.wall;
        state.counters["line_limit_s"] = kUploadBytes / kLineBytesPerSecond;
        state.counters["cpu_pct_of_core_per_unit"] =
            rack.cpu / rack.wall * 100 / static_cast<double>(units);
        state.counters["alone_cpu_pct_of_core"] = alone.cpu / alone.wall * 100;
        state.counters["rack_peak_rss_MiB"] = static_cast<double>(rack.maxRssKiB) / 1024.0;
        state.counters["alone_peak_rss_MiB"] = static_cast<double>(alone.maxRssKiB) / 1024.0;
        state.SetIterationTime(rack.wall);
    }
    std::remove(big.c_str());
    ::rmdir(BenchFolder().c_str());
}
BENCHMARK(BM_RackUpload256K)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
