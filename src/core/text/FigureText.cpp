/*
 * Formats sizes, rates and durations as short strings, using snprintf into fixed buffers.
 */
#include "core/text/FigureText.h"

#include <cstdio>

namespace zr415::text {

std::string FormatBytes(std::uint64_t bytes) {
    char buf[48];
    // Below 1024 the count is exact, for example "512 B".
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

std::string FormatRate(double bytesPerSecond) {
    // Written as !(x > 0) so that NaN also gives an empty string.
    if (!(bytesPerSecond > 0)) return {};
    // Rounds to whole bytes first: 11468.8 becomes 11469, which prints as "11.2 KB/s".
    return FormatBytes(static_cast<std::uint64_t>(bytesPerSecond + 0.5)) + "/s";
}

std::string KilobytesPerSecond(double bytesPerSecond) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f KB/s", bytesPerSecond / 1024.0);
    return buf;
}

std::string MinutesSeconds(std::uint64_t seconds) {
    char buf[48];
    // Minutes have no cap at 59, so 4500 seconds gives 75:00.
    std::snprintf(buf, sizeof buf, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
    return buf;
}

std::string FormatSeconds(double seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f s", seconds);
    return buf;
}

}  // namespace zr415::text
