// `zr415 walk` and `zr415 scan` against bare listers that print the same paths in the same
// order, each a whole process with its output thrown away (/dev/null), on generated folders
// in a warm cache. Every pair runs in alternating order (ours first, then the bare one first)
// so that a drift of the shared machine weighs on both. Printed: the medians of the wall
// times and their ratio (the figure the target is for), the median of the pair-by-pair
// ratios, and the medians of the processor times (user + system), which a loaded machine
// disturbs less.
//   bench_listing [--runs N] [--data DIR] [--zr415 PATH]
// --data keeps the generated folders in DIR for the next run (made when missing); without
// it they go to a temporary folder removed at exit. --zr415 times another build of zr415 (an
// older one, to compare) in place of this build's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../BenchTree.h"

extern char** environ;

namespace {

using Args = std::vector<std::string>;

struct Timing {
    double wall = -1;  // milliseconds; negative when the run did not start or did not exit with 0
    double cpu = -1;   // user + system, milliseconds
};

// Runs `args` with standard output to `out`.
Timing Run(const Args& args, const char* out = "/dev/null") {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return {};
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Both sides must list the same: a faster bare lister that printed less would prove nothing.
bool SameListing(const Args& ours, const Args& bare, bool table, const std::string& tmp) {
    const std::string a = tmp + "/ours.out", b = tmp + "/bare.out";
    if (Run(ours, a.c_str()).wall < 0 || Run(bare, b.c_str()).wall < 0) return false;
    std::vector<std::string> x = Lines(a), y = Lines(b);
    if (table) {
        // The table's heading line, then the name column; the bare scanner's "NAME SIZE".
        if (x.empty()) return false;
        x.erase(x.begin());
        for (auto& l : x) l = l.substr(0, l.find(' '));
        for (auto& l : y) l = l.substr(0, l.find(' '));
    }
    std::remove(a.c_str());
    std::remove(b.c_str());
    return !x.empty() && x == y;
}

struct Pair {
    std::string label;
    Args ours, bare;
    bool table;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string data, cli = ZR415_CLI_PATH;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            data = argv[++i];
        else if (std::strcmp(argv[i], "--zr415") == 0 && i + 1 < argc)
            cli = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--data DIR] [--zr415 PATH]\n", argv[0]);
            return 2;
        }
    }
    const bool keep = !data.empty();
    if (!keep) {
        char tmpl[] = "/tmp/zr415-listing-bench-XXXXXX";
        if (::mkdtemp(tmpl) == nullptr) return 1;
        data = tmpl;
    }
    ::mkdir(data.c_str(), 0755);
    const std::string stamp = data + "/.generated-1";
    if (::access(stamp.c_str(), F_OK) != 0) {
        std::fprintf(stderr, "generating folders in %s ...\n", data.c_str());
        zr415::bench::MakeTree(data + "/tree10k", 10000, 1);
        zr415::bench::MakeTree(data + "/tree100k", 100000, 2);
        zr415::bench::MakeFlatFolder(data + "/flat10k", 10000, 3);
        zr415::bench::MakeFlatFolder(data + "/flat100k", 100000, 4);
        std::ofstream(stamp) << "complete\n";
    }
    const std::string walker = BARE_WALKER_PATH, scanner = BARE_SCANNER_PATH;
    const std::vector<Pair> pairs = {
        {"walk 10,000 files, 100 a folder",
         {cli, "walk", data + "/tree10k"},
         {walker, data + "/tree10k"},
         false},
        {"walk 100,000 files, 100 a folder",
         {cli, "walk", data + "/tree100k"},
         {walker, data + "/tree100k"},
         false},
        {"scan 10,000 files in one folder",
         {cli, "scan", data + "/flat10k"},
         {scanner, data + "/flat10k"},
         true},
        {"scan 100,000 files in one folder",
         {cli, "scan", data + "/flat100k"},
         {scanner, data + "/flat100k"},
         true},
    };
    int status = 0;
    std::printf("%-34s %8s %8s %6s %6s %8s %8s %6s %6s\n", "median of runs, ms", "ours", "bare",
                "ratio", "pairs", "ours cpu", "bare cpu", "ratio", "target");
    for (const Pair& p : pairs) {
        if (!SameListing(p.ours, p.bare, p.table, data)) {
            std::printf("%-34s the two sides do not list the same\n", p.label.c_str());
            status = 1;
            continue;
        }
        Run(p.ours);  // a warm cache for both
        Run(p.bare);
        std::vector<double> ours, bare, pairRatios, oursCpu, bareCpu;
        for (int r = 0; r < runs; ++r) {
            Timing a, b;
            if (r % 2 == 0) {
                a = Run(p.ours);
                b = Run(p.bare);
            } else {
                b = Run(p.bare);
                a = Run(p.ours);
            }
            if (a.wall < 0 || b.wall < 0) {
                status = 1;
                break;
            }
            ours.push_back(a.wall);
            bare.push_back(b.wall);
            pairRatios.push_back(a.wall / b.wall);
            oursCpu.push_back(a.cpu);
            bareCpu.push_back(b.cpu);
        }
        if (ours.empty()) {
            std::printf("%-34s failed to run\n", p.label.c_str());
            continue;
        }
        std::printf("%-34s %8.1f %8.1f %6.2f %6.2f %8.1f %8.1f %6.2f %6.2f\n", p.label.c_str(),
                    Median(ours), Median(bare), Median(ours) / Median(bare), Median(pairRatios),
                    Median(oursCpu), Median(bareCpu), Median(oursCpu) / Median(bareCpu), 1.10);
    }
    if (!keep) std::filesystem::remove_all(data);
    return status;
}
