#include <gtest/gtest.h>

#include "core/text/FigureText.h"

namespace zr415::text {
namespace {

TEST(FigureText, BytesInTheUnitThatReadsBest) {
    struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {49152, "48.0 KB"},
        {1048575, "1.0 MB"},  // never "1024.0 KB"
        {16777216, "16.0 MB"},
        {16564432, "15.8 MB"},
        {0xFFFFFFFFull, "4.0 GB"},
        {0xFFFFFFFFFFFFFFFFull, "16777216.0 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatBytes(c.bytes), c.text) << c.bytes;
}

// The two rate wordings part below a kilobyte a second and where there is no rate yet.
TEST(FigureText, RatesInTheBestUnitAndInKilobytes) {
    struct {
        double rate;
        const char* best;
        const char* kilobytes;
    } cases[] = {
        {0, "", "0.0 KB/s"},
        {512, "512 B/s", "0.5 KB/s"},
        {11520, "11.2 KB/s", "11.2 KB/s"},
        {2.5 * 1024 * 1024, "2.5 MB/s", "2560.0 KB/s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatRate(c.rate), c.best) << c.rate;
        EXPECT_EQ(KilobytesPerSecond(c.rate), c.kilobytes) << c.rate;
    }
}

TEST(FigureText, TimesInMinutesAndInSeconds) {
    EXPECT_EQ(MinutesSeconds(0), "0:00");
    EXPECT_EQ(MinutesSeconds(999), "16:39");
    EXPECT_EQ(MinutesSeconds(4500), "75:00");  // no hours: the minutes go on counting
    EXPECT_EQ(FormatSeconds(20.14), "20.1 s");
}

}  // namespace
}  // namespace zr415::text
