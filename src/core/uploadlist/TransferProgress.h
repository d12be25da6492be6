#pragma once

#include <cstdint>
#include <string>

namespace zr415::uploadlist {

// "File n of m".
std::string FileCountText(int fileNumber, int fileCount);

// Where a transfer stands, and its wording (core/text/FigureText.h): the upload window and the
// command line show the same figures.
struct TransferProgress {
    std::uint64_t sent = 0;
    std::uint64_t total = 0;
    double elapsedSeconds = 0;

    // Bytes per second so far; 0 before anything could be measured.
    double Rate() const;
    // "1.2 MB of 3.4 MB".
    std::string BytesText() const;
    // "11.3 KB/s", or empty before a rate is known.
    std::string RateText() const;
    // "0:42 left"; "--:-- left" before a rate is known; once every byte is with the port, the
    // unit still has to take the last ones: "waiting for the unit".
    std::string TimeLeftText() const;
};

}  // namespace zr415::uploadlist
