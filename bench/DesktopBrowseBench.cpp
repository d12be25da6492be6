// Browse of a large library folder in the desktop tool, against the core's folder scan alone,
// and a header-click sort of the listed rows. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_DesktopBrowseBench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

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

void RemoveLibraryFolder() {
    const std::string& dir = LibraryFolder();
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
        return QString::fromStdString(LibraryFolder());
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
        if (desktop.features->libraryModel().rowCount() != kFiles)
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
    if (desktop.features->libraryModel().rowCount() != kFiles) desktop.features->OnCommand(1024);
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        emit desktop.w.libraryList->header()->sectionClicked(column);
        desktop.w.libraryList->viewport()->repaint();
    }
}
BENCHMARK(BM_HeaderSort)->Arg(0)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sortDesktop.reset();
    RemoveLibraryFolder();
    return 0;
}
