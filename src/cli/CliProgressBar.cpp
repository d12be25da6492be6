#include "CliProgressBar.h"

#include <unistd.h>

#include <cstdio>

#include "core/uploadlist/TransferProgress.h"

namespace zr415::cli {
namespace {
constexpr int kBarWidth = 24;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}  // namespace

std::string ProgressLine(const std::string& name, std::uint64_t sent, std::uint64_t total,
                         double elapsedSeconds) {
    int filled = total ? static_cast<int>(sent * kBarWidth / total) : kBarWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    unsigned percent = total ? static_cast<unsigned>(sent * 100 / total) : 100;
    // The figures and the time left are worded as in the desktop tool's upload window.
    const uploadlist::TransferProgress progress{sent, total, elapsedSeconds};
    const double rate = progress.Rate();
    const std::string left = progress.TimeLeftText();
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s [%s] %3u%% %llu/%llu B %.1f KB/s %s", name.c_str(),
                  bar.c_str(), percent, static_cast<unsigned long long>(sent),
                  static_cast<unsigned long long>(total), rate / 1024.0, left.c_str());
    return buf;
}

CliProgressBar::CliProgressBar() : enabled_(::isatty(STDERR_FILENO) == 1) {}

void CliProgressBar::Start(const std::string& name) {
    name_ = name;
    start_ = std::chrono::steady_clock::now();
    lastDraw_ = {};
    drawn_ = false;
}

void CliProgressBar::Update(std::uint64_t sent, std::uint64_t total) {
    if (!enabled_) return;
    auto now = std::chrono::steady_clock::now();
    if (sent < total && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    double elapsed = std::chrono::duration<double>(now - start_).count();
    std::fprintf(stderr, "\r\033[K%s", ProgressLine(name_, sent, total, elapsed).c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void CliProgressBar::Finish() {
    if (enabled_ && drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
}

}  // namespace zr415::cli
