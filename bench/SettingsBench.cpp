// The cost of the settings store (every write is locked, flushed and renamed) and of reading
// the program's version data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/AppSettings.h"
#include "settings/RegistryPaths.h"
#include "settings/RegistryStore.h"
#include "version/VersionInfo.h"

using namespace zr415;

namespace {

struct BenchDir {
    std::string path;
    BenchDir() {
        char tmpl[] = "/tmp/zr415-settings-bench-XXXXXX";
        path = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void BM_WriteDword(benchmark::State& state) {
    BenchDir dir;
    settings::RegistryStore store(dir.path + "/registry.reg");
    settings::AppSettings(store, "/opt/zr415").Load();  // a realistic file size
    std::uint32_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.WriteDword(settings::kSettingsKey, "L1C0", ++i));
}
BENCHMARK(BM_WriteDword)->Unit(benchmark::kMicrosecond);

void BM_ReadColumnWidth(benchmark::State& state) {
    BenchDir dir;
    settings::RegistryStore store(dir.path + "/registry.reg");
    settings::AppSettings s(store, "/opt/zr415");
    s.Load();
    for (auto _ : state) benchmark::DoNotOptimize(s.ReadColumnWidth(2, 7));
}
BENCHMARK(BM_ReadColumnWidth)->Unit(benchmark::kMicrosecond);

void BM_FirstRunDefaults(benchmark::State& state) {
    BenchDir dir;
    const std::string file = dir.path + "/registry.reg";
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(file.c_str());
        state.ResumeTiming();
        settings::AppSettings s(settings::RegistryStore(file), "/opt/zr415");
        benchmark::DoNotOptimize(s.Load());
    }
}
BENCHMARK(BM_FirstRunDefaults)->Unit(benchmark::kMicrosecond);

void BM_VersionInfoLoad(benchmark::State& state) {
    const char* cli = ZR415_CLI_PATH;
    for (auto _ : state) {
        version::VersionInfo info;
        benchmark::DoNotOptimize(info.LoadFile(cli));
        benchmark::DoNotOptimize(info.GetString("ProductName"));
    }
}
BENCHMARK(BM_VersionInfoLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
