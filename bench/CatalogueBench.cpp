// Catalogue and list-file speed, each beside the reference command it is measured against.
// Data is generated once per run in a temporary folder and removed at exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/catalogue/FolderScan.h"
#include "core/catalogue/NameDecoder.h"
#include "core/catalogue/RowSort.h"
#include "core/catalogue/WalkDirectory.h"
#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/uploadlist/ListFileReader.h"
#include "core/uploadlist/ListFileWriter.h"

extern char** environ;

namespace {

using namespace zr415;
using catalogue::BitstreamEntry;

// Answers every message box with IDNO, so the list write and read below run without waiting on a
// user.
class Silent : public msgbox::MessageHook {
public:
    int DoMessageBox(std::uint32_t, const std::string&, std::uint32_t) override {
        return msgbox::IDNO;
    }
};

// Kept alive to the very end (never destroyed), so the exit handler can still remove it.
const std::string& Root() {
    // Built once and never freed. The handler registered inside calls Root() again at exit, when
    // this static is already set, so it gets the same path back.
    static const std::string* root = [] {
        char tmpl[] = "/tmp/zr415-catalogue-bench-XXXXXX";
        auto* dir = new std::string(::mkdtemp(tmpl));
        // Registered the first time any data set is made, so the whole temporary tree is removed
        // after every benchmark has run. Errors from the removal are ignored.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Root(), ignored);
        });
        return dir;
    }();
    return *root;
}

void Touch(const std::string& path, std::size_t size = 0) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (size) (void)::ftruncate(fd, static_cast<off_t>(size));
        ::close(fd);
    }
}

// A plausible name stem: format letter, configuration, rate, level, Hz/Chan.
std::string RandomStem(std::mt19937& rng) {
    static const char* const kStems[] = {"D3_2L448___K_1k_", "DP2_0__96__Z____",
                                         "E5.1+2__P20C_400", "D1_0_192___A_48k",
                                         "DP3_2L640__B_2k_", "E2.0____N16Y_1k_"};
    std::string s = kStems[rng() % 6];
    // Places 5 to 7 get digits and place 11 a letter, so two calls can give the same stem. Callers
    // that need unique names append a number.
    for (int i : {5, 6, 7}) s[i] = static_cast<char>('0' + rng() % 10);
    s[11] = static_cast<char>('A' + rng() % 26);
    return s;
}

// 100,000 files, 90 % of them bitstream names, with small sizes.
const std::string& FlatFolder() {
    static const std::string dir = [] {
        std::string d = Root() + "/flat";
        ::mkdir(d.c_str(), 0755);
        std::mt19937 rng(1);
        for (int i = 0; i < 100000; ++i) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%05d", i);
            // Every tenth file is a note, giving 10,000 notes and 90,000 ".bin" names, the count
            // BM_ScanFolder checks. Bitstream names are the stem's first 11 places plus the
            // five-digit index, e.g. index 42 gives "...00042.bin", so none repeat. Sizes run from
            // 100 to 1,099 bytes.
            if (i % 10 == 9)
                Touch(d + "/notes-" + suffix + ".txt", 10);
            else
                Touch(d + "/" + RandomStem(rng).substr(0, 11) + suffix + ".bin", 100 + i % 1000);
        }
        return d;
    }();
    return dir;
}

// 1,000 folders of 100 files.
const std::string& Tree() {
    static const std::string dir = [] {
        std::string d = Root() + "/tree";
        ::mkdir(d.c_str(), 0755);
        for (int f = 0; f < 1000; ++f) {
            // f / 100 gives ten top folders, 0 to 9, each holding 100 leaf folders named by f.
            // create_directories makes both levels at once.
            std::string sub = d + "/" + std::to_string(f / 100) + "/" + std::to_string(f);
            std::filesystem::create_directories(sub);
            for (int i = 0; i < 100; ++i)
                Touch(sub + "/s" + std::to_string(i) + (i % 2 ? ".bin" : ".BIN"));
        }
        return d;
    }();
    return dir;
}

// 200 files of 512 KiB, 100 MiB in all.
const std::vector<std::string>& Sources() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> v;
        std::string d = Root() + "/sources";
        ::mkdir(d.c_str(), 0755);
        // One 512 KiB buffer of pseudo-random bytes is written to all 200 files, and the seed is
        // fixed, so every run writes the same data.
        std::vector<char> data(512 * 1024);
        std::mt19937 rng(2);
        for (auto& c : data) c = static_cast<char>(rng());
        for (int i = 0; i < 200; ++i) {
            std::string p = d + "/src" + std::to_string(i) + ".bin";
            FILE* f = std::fopen(p.c_str(), "wb");
            std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
            v.push_back(p);
        }
        return v;
    }();
    return files;
}

// Spawns the command through PATH with its standard output sent to /dev/null. It returns the raw
// waitpid status, or -1 if the spawn itself failed. The callers ignore the result.
int RunCommand(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

void BM_ScanFolder(benchmark::State& state) {
    const std::string& dir = FlatFolder();
    for (auto _ : state) {
        // 90,000 of the 100,000 files are listed.
        if (catalogue::ScanFolder(dir).entries.size() != 90000) state.SkipWithError("wrong count");
    }
}
// Real time is measured because the reference benchmarks do their work in a child process, whose
// processor time the benchmark's own clock would not count.
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ScanReference_find(benchmark::State& state) {
    const std::string& dir = FlatFolder();
    for (auto _ : state)
        RunCommand({"find", dir, "-maxdepth", "1", "-type", "f", "-printf", "%s %f\n"});
}
BENCHMARK(BM_ScanReference_find)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WalkTree(benchmark::State& state) {
    const std::string root = Tree() + "/";
    for (auto _ : state) {
        catalogue::LibraryIndex index;
        // The flag stays 0, so the walk is never told to stop early.
        std::atomic<std::int32_t> abort{0};
        if (catalogue::WalkDirectory(index, root, "*.bin", abort) != 100000)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_WalkTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WalkReference_find(benchmark::State& state) {
    const std::string& root = Tree();
    // -iname matches ".bin" and ".BIN" alike, the same 100,000 files the walk must count.
    for (auto _ : state) RunCommand({"find", root, "-iname", "*.bin"});
}
BENCHMARK(BM_WalkReference_find)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WriteListFile(benchmark::State& state) {
    uploadlist::UploadList list;
    // The list is built once, outside the timed loop. Each entry carries only a file name and a
    // path.
    for (const auto& p : Sources()) {
        BitstreamEntry e{};
        catalogue::SetText(e.fileName, p.substr(p.rfind('/') + 1));
        catalogue::SetText(e.filePath, p);
        list.AppendFromListFile(e);
    }
    Silent hook;
    const std::string out = Root() + "/out.bsl";
    for (auto _ : state) {
        // A fresh target on both sides: replacing an old file adds the release of its blocks.
        state.PauseTiming();
        ::unlink(out.c_str());
        state.ResumeTiming();
        if (!uploadlist::WriteListFile(list, out, hook)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteListFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WriteReference_cat_sync(benchmark::State& state) {
    std::string script = "cat";
    for (const auto& p : Sources()) script += " " + p;
    const std::string out = Root() + "/out.cat";
    // The sync of the output file makes the reference include flushing the written data to disk.
    script += " > " + out + " && sync " + out;
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(out.c_str());
        state.ResumeTiming();
        // Run through sh so that the redirection and && are applied.
        RunCommand({"sh", "-c", script});
    }
}
BENCHMARK(BM_WriteReference_cat_sync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReadListFile10k(benchmark::State& state) {
    // Made on first use: a 10,000-entry list file whose entries all point at one 64-byte source,
    // with names numbered "E5.1+2__P20C_0.bin" upward.
    static const std::string path = [] {
        std::string d = Root() + "/small";
        ::mkdir(d.c_str(), 0755);
        std::string src = d + "/one.bin";
        Touch(src, 64);
        uploadlist::UploadList list;
        for (int i = 0; i < 10000; ++i) {
            BitstreamEntry e{};
            catalogue::SetText(e.fileName, "E5.1+2__P20C_" + std::to_string(i) + ".bin");
            catalogue::SetText(e.filePath, src);
            list.AppendFromListFile(e);
        }
        Silent hook;
        std::string p = Root() + "/10k.bsl";
        uploadlist::WriteListFile(list, p, hook);
        return p;
    }();
    Silent hook;
    for (auto _ : state) {
        // A fresh list each iteration, so entries from earlier reads do not pile up.
        uploadlist::UploadList list;
        uploadlist::ReadListFile(list, path, {"E5.1+2__P20C_999"}, hook);
        benchmark::DoNotOptimize(list.Count());
    }
}
// No fixed iteration count here, so the library chooses how many reads to time.
BENCHMARK(BM_ReadListFile10k)->Unit(benchmark::kMillisecond);

void BM_Sort100k(benchmark::State& state) {
    static const std::vector<BitstreamEntry> entries = [] {
        // 100,000 entries are decoded once and kept for every column's run. Their names are not
        // unique, so the sort also sees equal keys.
        std::vector<BitstreamEntry> v(100000);
        std::mt19937 rng(3);
        for (auto& e : v) {
            e = BitstreamEntry{};
            std::string name = RandomStem(rng) + ".bin";
            catalogue::SetText(e.fileName, name);
            catalogue::DecodeBitstreamProperties(name, e);
        }
        return v;
    }();
    // The rows point into the static vector, so they stay valid for the whole run.
    std::vector<const BitstreamEntry*> rows;
    for (const auto& e : entries) rows.push_back(&e);
    const int column = static_cast<int>(state.range(0));
    bool descending = false;
    for (auto _ : state) {
        // The direction flips each iteration, so every sort after the first starts from the
        // opposite order of the last result.
        catalogue::SortRows(rows, {column, descending});
        descending = !descending;
    }
}
// Runs once for each of the columns 0 to 7.
BENCHMARK(BM_Sort100k)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
