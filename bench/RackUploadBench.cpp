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

#include "PacedUploadBench.h"

namespace {
using namespace zr415::bench;

void BM_RackUpload256K(benchmark::State& state) {
    const auto units = static_cast<std::size_t>(state.range(0));
    const std::string big = MakeFile("D3_2L448___K_1k_", kUploadBytes);
    for (auto _ : state) {
        Run alone;
        {
            Simulator sim({"--pace"});
            alone = RunToEnd({ZR415_CLI_PATH, "--device", sim.DevicePath(), "upload", big});
        }
        std::vector<std::unique_ptr<Simulator>> sims;
        std::vector<std::string> args{ZR415_CLI_PATH};
        for (std::size_t i = 0; i < units; ++i) {
            sims.push_back(std::make_unique<Simulator>(std::vector<std::string>{"--pace"}));
            args.insert(args.end(), {"--device", sims.back()->DevicePath()});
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
