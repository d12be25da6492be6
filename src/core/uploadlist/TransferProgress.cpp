#include "core/uploadlist/TransferProgress.h"

#include <cstdio>

namespace zr415::uploadlist {

std::string FormatBytes(std::uint64_t bytes) {
    char buf[48];
    if (bytes < 1024) {
        std::snprintf(buf, sizeof buf, "%llu B", static_cast<unsigned long long>(bytes));
        return buf;
    }
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // Moves up before the value would round to "1024.0" of the smaller unit.
    while (value >= 1023.95 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    std::snprintf(buf, sizeof buf, "%.1f %s", value, kUnits[unit]);
    return buf;
}

std::string FileCountText(int fileNumber, int fileCount) {
    return "File " + std::to_string(fileNumber) + " of " + std::to_string(fileCount);
}

double TransferProgress::Rate() const {
    return elapsedSeconds > 0 ? static_cast<double>(sent) / elapsedSeconds : 0;
}

std::string TransferProgress::BytesText() const {
    return FormatBytes(sent) + " of " + FormatBytes(total);
}

std::string TransferProgress::RateText() const {
    const double rate = Rate();
    return rate > 0 ? FormatBytes(static_cast<std::uint64_t>(rate + 0.5)) + "/s" : std::string();
}

std::string TransferProgress::TimeLeftText() const {
    if (sent >= total) return "waiting for the unit";
    const double rate = Rate();
    if (rate <= 0) return "--:-- left";
    const auto s = static_cast<unsigned long long>(static_cast<double>(total - sent) / rate + 0.5);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%llu:%02llu left", s / 60, s % 60);
    return buf;
}

}  // namespace zr415::uploadlist
