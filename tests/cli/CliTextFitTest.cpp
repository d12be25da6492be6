// Long device names and explanations fitted into a table of 100 columns.
#include <gtest/gtest.h>

#include <sstream>

#include "CliTextFit.h"

namespace zr415::cli {
namespace {

// Text within the width is returned unchanged; longer text keeps both ends around "...", e.g. ten
// characters at width 9 give 3 + 3 + 3, and the 40-column path keeps 18 leading and 19 trailing
// characters; with no room beyond the dots the text is simply cut, as "abcdef" at 3 shows.
TEST(CliTextFit, ShortenMiddleKeepsBothEnds) {
    const struct {
        std::string text;
        std::size_t width;
        std::string expected;
    } cases[] = {
        {"/dev/ttyUSB0", 40, "/dev/ttyUSB0"},
        {"0123456789", 10, "0123456789"},
        {"0123456789", 9, "012...789"},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", 40,
         "/dev/serial/by-id/...A50285BI-if00-port0"},
        {"abcdef", 3, "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortenMiddle(c.text, c.width), c.expected) << c.text;
}

TEST(CliTextFit, WrapTextBreaksAtSpacesUnderTheIndent) {
    const std::string indent(10, ' ');
    const std::string text =
        "No permission to open /dev/ttyUSB0. Add your user to the group dialout (sudo usermod "
        "-aG dialout $USER) and log in again.";
    const std::string got = WrapText(text, 40, 60, indent);
    std::istringstream lines(got);
    std::string line, joined;
    bool first = true;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), first ? 40u : 60u) << line;
        if (!first) {
            EXPECT_EQ(line.substr(0, 10), indent);
            line.erase(0, 10);
        }
        joined += (first ? "" : " ") + line;
        first = false;
    }
    EXPECT_EQ(joined, text);  // no word lost or cut
    // Text that fits the first line gets no newline and no indent.
    EXPECT_EQ(WrapText("short", 40, 60, indent), "short");
    // A word longer than any line keeps its ends.
    EXPECT_EQ(WrapText("x /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 y", 5, 30,
                       indent),
              "x\n" + indent + "/dev/ser...f00-port0\n" + indent + "y");
}

}  // namespace
}  // namespace zr415::cli
