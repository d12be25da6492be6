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

#include "PacedUploadBench.h"
#include "core/unit/UnitLink.h"

namespace {
using namespace zr415::bench;

// zr415 upload of 256 KiB to a paced simulator. The fixed cost of one file (the checks
// before the transfer, drain, ping, the unit noticing the end) is measured with a 16-byte file.
void BM_PacedUpload256K(benchmark::State& state) {
    std::string big = MakeFile("D3_2L448___K_1k_", kUploadBytes);
    std::string tiny = MakeFile("DP2_0__96__Z____", 16);
    for (auto _ : state) {
        Simulator sim({"--pace"});
        Run fixed = RunToEnd({ZR415_CLI_PATH, "--device", sim.DevicePath(), "upload", tiny});
        Run run = RunToEnd({ZR415_CLI_PATH, "--device", sim.DevicePath(), "upload", big});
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
        Simulator sim;
        std::string device = sim.DevicePath();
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
