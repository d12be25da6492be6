#include "core/uploadlist/TransferProgress.h"

#include "core/text/FigureText.h"

namespace zr415::uploadlist {

std::string FileCountText(int fileNumber, int fileCount) {
    return "File " + std::to_string(fileNumber) + " of " + std::to_string(fileCount);
}

double TransferProgress::Rate() const {
    return elapsedSeconds > 0 ? static_cast<double>(sent) / elapsedSeconds : 0;
}

std::string TransferProgress::BytesText() const {
    return text::FormatBytes(sent) + " of " + text::FormatBytes(total);
}

std::string TransferProgress::RateText() const { return text::FormatRate(Rate()); }

std::string TransferProgress::TimeLeftText() const {
    if (sent >= total) return "waiting for the unit";
    const double rate = Rate();
    if (rate <= 0) return "--:-- left";
    return text::MinutesSeconds(
               static_cast<std::uint64_t>(static_cast<double>(total - sent) / rate + 0.5)) +
           " left";
}

}  // namespace zr415::uploadlist
