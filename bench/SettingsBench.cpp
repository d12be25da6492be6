// The cost of the settings store (every write is locked, flushed and renamed), of parsing
// settings files of growing size (the time must grow in step with the size), and of reading
// the program's version data.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/settings/AppSettings.h"
#include "core/settings/RegistryPaths.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsTree.h"
#include "core/version/VersionInfo.h"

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
    settings::SettingsFile store(dir.path + "/registry.reg");
    settings::AppSettings(store, "/opt/zr415").Load();  // a realistic file size
    std::uint32_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.WriteDword(settings::kSettingsKey, "L1C0", ++i));
}
BENCHMARK(BM_WriteDword)->Unit(benchmark::kMicrosecond);

void BM_ReadColumnWidth(benchmark::State& state) {
    BenchDir dir;
    settings::SettingsFile store(dir.path + "/registry.reg");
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
        settings::AppSettings s(settings::SettingsFile(file), "/opt/zr415");
        benchmark::DoNotOptimize(s.Load());
    }
}
BENCHMARK(BM_FirstRunDefaults)->Unit(benchmark::kMicrosecond);

// A settings file of about `bytes` bytes: keys of 20 values each, in the forms the store
// writes (dwords, strings, hex), with names in varied letter case.
std::string SettingsText(std::size_t bytes) {
    std::string text = "REGEDIT4\n";
    for (int key = 0; text.size() < bytes; ++key) {
        text += "\n[HKEY_CURRENT_USER\\Software\\Varnel Labs\\Key" + std::to_string(key) + "]\n";
        for (int v = 0; v < 20 && text.size() < bytes; ++v) {
            const std::string name = "\"Value" + std::to_string(v) + (v % 2 ? "X" : "x") + "\"=";
            if (v % 3 == 0)
                text += name + "dword:0000001c\n";
            else if (v % 3 == 1)
                text += name + "\"/opt/zr415/library/folder " + std::to_string(key) + "\"\n";
            else
                text += name + "hex:41,42,43,44,00\n";
        }
    }
    return text;
}

void BM_ParseSettings(benchmark::State& state) {
    const std::string text = SettingsText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        settings::SettingsTree data;
        benchmark::DoNotOptimize(data.Parse(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseSettings)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// All values under one key: the shape that made lookups by name grow with the key's size.
void BM_ParseSettingsOneKey(benchmark::State& state) {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Varnel Labs\\MessageBoxes]\n";
    for (int v = 0; text.size() < static_cast<std::size_t>(state.range(0)); ++v)
        text += "\"" + std::to_string(v) + "\"=dword:00000006\n";
    for (auto _ : state) {
        settings::SettingsTree data;
        benchmark::DoNotOptimize(data.Parse(text));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseSettingsOneKey)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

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
