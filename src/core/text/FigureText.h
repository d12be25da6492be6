#pragma once

#include <cstdint>
#include <string>

namespace zr415::text {

// The wording of sizes, rates and times, shared by the desktop tool and the command line.

// A byte count for people: "512 B", "48.0 KB", "16.0 MB" (powers of 1024, as the unit's memory
// figures are).
std::string FormatBytes(std::uint64_t bytes);

// A rate in the unit that reads best: "11.2 KB/s"; empty when there is no rate (0 or less).
std::string FormatRate(double bytesPerSecond);

// A rate always in kilobytes, "0.5 KB/s", "0.0 KB/s": for columns whose lines are compared.
std::string KilobytesPerSecond(double bytesPerSecond);

// Whole seconds as minutes and seconds: "0:09", "16:39", "75:00".
std::string MinutesSeconds(std::uint64_t seconds);

// A duration to a tenth of a second: "20.1 s".
std::string FormatSeconds(double seconds);

}  // namespace zr415::text
