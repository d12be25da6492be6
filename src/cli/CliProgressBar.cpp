/*
 * Draws one transfer's progress as a single line on standard error, rewritten in place with a
 * carriage return and erase-to-end-of-line. Start records the name and start time of each
 * transfer. Update redraws at most every 100 ms, and Finish erases the line if one was drawn.
 * ProgressLine builds the text and can be used on its own.
 */
#include "CliProgressBar.h"

#include <unistd.h>

#include <cstdio>

#include "core/text/FigureText.h"
#include "core/uploadlist/TransferProgress.h"

namespace zr415::cli {
namespace {
constexpr int kBarWidth = 24;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}  // namespace

std::string ProgressLine(const std::string& name, std::uint64_t sent, std::uint64_t total,
                         double elapsedSeconds) {
    // Integer arithmetic rounds down: 512 of 2048 bytes gives 6 of 24 marks and 25%. A total of 0
    // shows a full bar and 100%.
    int filled = total ? static_cast<int>(sent * kBarWidth / total) : kBarWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    unsigned percent = total ? static_cast<unsigned>(sent * 100 / total) : 100;
    // The time left is worded as in the desktop tool's upload window; the bytes are exact and
    // the rate stays in KB/s, so the figures keep their place while the line is redrawn.
    const uploadlist::TransferProgress progress{sent, total, elapsedSeconds};
    char buf[512];
    std::snprintf(
        buf, sizeof buf, "%s [%s] %3u%% %llu/%llu B %s %s", name.c_str(), bar.c_str(), percent,
        static_cast<unsigned long long>(sent), static_cast<unsigned long long>(total),
        text::KilobytesPerSecond(progress.Rate()).c_str(), progress.TimeLeftText().c_str());
    return buf;
}

// This is decided once, at construction, so every drawing call depends on standard error being a
// terminal at that time.
CliProgressBar::CliProgressBar() : enabled_(::isatty(STDERR_FILENO) == 1) {}

void CliProgressBar::Start(const std::string& name) {
    name_ = name;
    start_ = std::chrono::steady_clock::now();
    // Cleared so the throttle compares the new transfer's first update with the clock's epoch, not
    // with the previous transfer's last draw.
    lastDraw_ = {};
    drawn_ = false;
}

void CliProgressBar::Update(std::uint64_t sent, std::uint64_t total) {
    if (!enabled_) return;
    auto now = std::chrono::steady_clock::now();
    // The update where sent reaches total is always drawn, so the line never stays short of 100%
    // because of the throttle.
    if (sent < total && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    double elapsed = std::chrono::duration<double>(now - start_).count();
    std::fprintf(stderr, "\r\033[K%s", ProgressLine(name_, sent, total, elapsed).c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void CliProgressBar::Finish() {
    // The line is erased only if something was drawn, so a transfer that never showed a line
    // leaves no escape codes behind.
    if (enabled_ && drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
}

}  // namespace zr415::cli
