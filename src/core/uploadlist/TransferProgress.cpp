/*
 * Builds the progress wording shared by the upload window and the command line. Rate is derived
 * from the sent byte count and the elapsed time, and the byte, rate and time-left texts are
 * composed from it through the string table.
 */
#include "core/uploadlist/TransferProgress.h"

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/text/FigureText.h"

namespace zr415::uploadlist {

std::string FileCountText(int fileNumber, int fileCount) {
    return res::Text(res::sid::kFileOfFiles,
                     {std::to_string(fileNumber), std::to_string(fileCount)});
}

double TransferProgress::Rate() const {
    // A zero or negative elapsed time yields 0, so a rate is never formed by dividing by zero.
    return elapsedSeconds > 0 ? static_cast<double>(sent) / elapsedSeconds : 0;
}

std::string TransferProgress::BytesText() const {
    return res::Text(res::sid::kBytesOfTotal, {text::FormatBytes(sent), text::FormatBytes(total)});
}

std::string TransferProgress::RateText() const { return text::FormatRate(Rate()); }

std::string TransferProgress::TimeLeftText() const {
    // Tested before any subtraction, so `total - sent` below never wraps; a total of 0 also lands
    // here.
    if (sent >= total) return res::Text(res::sid::kWaitingForUnit);
    const double rate = Rate();
    if (rate <= 0) return res::Text(res::sid::kTimeLeftUnknown);
    // Rounded to the nearest second: 1000 bytes left at 300 B/s gives 3.33 + 0.5, truncated to 3.
    return res::Text(res::sid::kTimeLeft, {text::MinutesSeconds(static_cast<std::uint64_t>(
                                              static_cast<double>(total - sent) / rate + 0.5))});
}

}  // namespace zr415::uploadlist
