/*
 * Checks the progress texts for a transfer given as bytes sent, bytes in all and seconds elapsed.
 * Sizes use units of 1024, and the rate is bytes over seconds. Time left is remaining bytes over
 * that rate, with dashes while no time has passed and a waiting text once everything is sent.
 */
#include <gtest/gtest.h>

#include "core/uploadlist/TransferProgress.h"

namespace zr415::uploadlist {
namespace {

TEST(TransferProgress, TextsAtEachStageOfAPacedTransfer) {
    struct {
        TransferProgress p;
        const char *bytes, *rate, *left;
    } cases[] = {
        {{0, 115200, 0}, "0 B of 112.5 KB", "", "--:-- left"},
        {{11520, 115200, 1.0}, "11.2 KB of 112.5 KB", "11.2 KB/s", "0:09 left"},
        {{11520, 11520000, 1.0}, "11.2 KB of 11.0 MB", "11.2 KB/s", "16:39 left"},
        {{115200, 115200, 10.0}, "112.5 KB of 112.5 KB", "11.2 KB/s", "waiting for the unit"},
        {{0, 0, 0}, "0 B of 0 B", "", "waiting for the unit"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.p.BytesText(), c.bytes);
        EXPECT_EQ(c.p.RateText(), c.rate);
        EXPECT_EQ(c.p.TimeLeftText(), c.left);
    }
    EXPECT_EQ(FileCountText(2, 5), "File 2 of 5");
}

}  // namespace
}  // namespace zr415::uploadlist
