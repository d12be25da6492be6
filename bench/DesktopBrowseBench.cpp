// Browse of a large library folder in the desktop tool, against the core's folder scan alone,
// and a header-click sort of the listed rows. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_DesktopBrowseBench
// With --compare [RUNS] it times Browse and the core scan in alternating pairs instead (5 by
// default, after one of each to warm the cache), on the folder of 100,000 bitstreams and on a
// generated folder of 100,000 files of which about 30 % are bitstreams, and prints the medians
// and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchTree.h"
#include "core/catalogue/FolderScan.h"
#include "core/msgbox/MessageHook.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/services/FileDialogs.h"
#include "gui/uploadlist/MemoryGauge.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/BitstreamListView.h"

namespace {

using namespace zr415;

constexpr int kFiles = 100000;

// The folder of kFiles bitstream files, made once per run.
const std::string& LibraryFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/zr415-browse-XXXXXX";
        std::string dir = ::mkdtemp(pattern);
        char name[32];
        for (int i = 0; i < kFiles; ++i) {
            std::snprintf(name, sizeof name, "DP2_0__96__%05d.bin", i);
            const int fd = ::open((dir + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) {
                (void)::write(fd, "0123456789", 10);
                ::close(fd);
            }
        }
        return dir;
    }();
    return folder;
}

// The folder Browse picks: the one above unless --compare points it elsewhere.
const std::string* browsed = nullptr;
const std::string& BrowsedFolder() { return browsed ? *browsed : LibraryFolder(); }

void RemoveFolder(const std::string& dir) {
    (void)::chdir("/");  // Browse made the folder current
    std::system(("rm -rf '" + dir + "'").c_str());
}

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return 0;
}

class OneFolder : public gui::FileDialogs {
public:
    QString BrowseForFolder(QWidget*, const QString&, const QString&) override {
        return QString::fromStdString(BrowsedFolder());
    }
    QString OpenFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
};

class Silent : public msgbox::MessageHook {
public:
    int DoMessageBox(std::uint32_t, const std::string&, std::uint32_t) override { return 1; }
};

// The main window's feature controls, as the desktop tool lays them out.
struct Desktop {
    QWidget window;
    gui::FeatureWidgets w;
    OneFolder dialogs;
    Silent messages;
    std::unique_ptr<gui::DesktopFeatures> features;

    Desktop() {
        window.resize(960, 740);
        w.window = &window;
        w.libraryList = new gui::BitstreamListView(&window);
        w.libraryList->setGeometry(15, 40, 920, 180);
        w.loadedList = new gui::BitstreamListView(&window);
        w.loadedList->setGeometry(25, 540, 900, 150);
        w.uploadBox = new QListWidget(&window);
        w.uploadBox->setGeometry(380, 300, 190, 170);
        w.gauge = new gui::MemoryGauge(&window);
        w.gauge->setGeometry(760, 290, 24, 156);
        w.upload = new QPushButton(&window);
        w.remove = new QPushButton(&window);
        w.curPath = new QLabel(&window);
        w.scanning = new QLabel(&window);
        gui::FeatureServices services;
        services.messages = &messages;
        services.fileDialogs = &dialogs;
        features = std::make_unique<gui::DesktopFeatures>(w, services);
        window.show();
        QApplication::processEvents();
    }
};

void BM_CoreScan(benchmark::State& state) {
    const std::string& dir = LibraryFolder();
    for (auto _ : state) {
        auto result = catalogue::ScanFolder(dir);
        benchmark::DoNotOptimize(result.entries.data());
        if (result.entries.size() != kFiles) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_CoreScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Browse until the list is drawn: the folder dialog's answer, the scan under its progress
// window, the rows into the view and the view painted.
void BM_Browse(benchmark::State& state) {
    Desktop desktop;
    for (auto _ : state) {
        desktop.features->OnCommand(1024);
        desktop.w.libraryList->viewport()->repaint();
        if (desktop.w.libraryList->model()->rowCount() != kFiles)
            state.SkipWithError("wrong count");
    }
    state.counters["rss_mb"] = static_cast<double>(StatusKb("VmRSS:")) / 1024.0;
    state.counters["peak_rss_mb"] = static_cast<double>(StatusKb("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_Browse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One header click on the listed folder, alternating direction as the user's clicks do.
std::unique_ptr<Desktop> sortDesktop;  // kept across the columns, gone before the application

void BM_HeaderSort(benchmark::State& state) {
    if (!sortDesktop) sortDesktop = std::make_unique<Desktop>();
    Desktop& desktop = *sortDesktop;
    if (desktop.w.libraryList->model()->rowCount() != kFiles) desktop.features->OnCommand(1024);
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        emit desktop.w.libraryList->header()->sectionClicked(column);
        desktop.w.libraryList->viewport()->repaint();
    }
}
BENCHMARK(BM_HeaderSort)->Arg(0)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Times {
    double wall;  // milliseconds
    double cpu;   // the process's processor time, milliseconds
};

template <typename Work>
Times Measure(Work work) {
    const auto cpuNow = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    const double cpu = cpuNow();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(end - start).count(), cpuNow() - cpu};
}

// Browse until drawn against the core scan of the same folder, in alternating pairs.
int Compare(int runs) {
    char pattern[] = "/tmp/zr415-browse-mixed-XXXXXX";
    const std::string mixed = ::mkdtemp(pattern);
    const int mixedRows = zr415::bench::MakeFlatFolder(mixed + "/lib", 100000, 4);
    const std::string mixedFolder = mixed + "/lib";
    struct Case {
        const char* label;
        const std::string* folder;
        int rows;
    } cases[] = {{"100,000 bitstreams", &LibraryFolder(), kFiles},
                 {"100,000 files, 30 % bitstreams", &mixedFolder, mixedRows}};
    Desktop desktop;
    int status = 0;
    std::printf("%-32s %8s %8s %6s %9s %9s %6s %6s\n", "median of runs, ms", "browse", "scan",
                "ratio", "browse cpu", "scan cpu", "ratio", "target");
    for (const Case& c : cases) {
        browsed = c.folder;
        auto scan = [&] {
            auto result = catalogue::ScanFolder(*c.folder);
            if (static_cast<int>(result.entries.size()) != c.rows) status = 1;
        };
        auto browse = [&] {
            desktop.features->OnCommand(1024);
            desktop.w.libraryList->viewport()->repaint();
            if (desktop.w.libraryList->model()->rowCount() != c.rows) status = 1;
        };
        scan();
        browse();
        std::vector<double> browseWall, scanWall, browseCpu, scanCpu;
        for (int r = 0; r < runs; ++r) {
            Times b, s;
            if (r % 2 == 0) {
                s = Measure(scan);
                b = Measure(browse);
            } else {
                b = Measure(browse);
                s = Measure(scan);
            }
            browseWall.push_back(b.wall);
            scanWall.push_back(s.wall);
            browseCpu.push_back(b.cpu);
            scanCpu.push_back(s.cpu);
        }
        std::printf("%-32s %8.1f %8.1f %6.2f %9.1f %9.1f %6.2f %6.2f\n", c.label,
                    Median(browseWall), Median(scanWall), Median(browseWall) / Median(scanWall),
                    Median(browseCpu), Median(scanCpu), Median(browseCpu) / Median(scanCpu), 1.10);
    }
    browsed = nullptr;
    RemoveFolder(mixed);
    if (status != 0) std::printf("a run listed the wrong number of rows\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Browse stores the folder it picked: in a settings folder of the run's own, not the user's.
    char settings[] = "/tmp/zr415-browse-settings-XXXXXX";
    if (::mkdtemp(settings) == nullptr) return 1;
    ::setenv("XDG_CONFIG_HOME", settings, 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--compare") == 0) {
        const int status = Compare(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5);
        RemoveFolder(LibraryFolder());
        RemoveFolder(settings);
        return status;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sortDesktop.reset();
    RemoveFolder(LibraryFolder());
    RemoveFolder(settings);
    return 0;
}
