/*
 * Checks ParseLineSettings against a table of good and bad "key=value" strings, and checks that
 * FormatLineSettings writes the same canonical form.
 */
#include <gtest/gtest.h>

#include "core/unit/LineSettings.h"

namespace zr415::unit {
namespace {

// Keys ignore case and order, the parity letter comes back in upper case, and only baud is
// required, with the rest defaulting to N, 8, 1. Repeated, unknown or valueless keys are rejected,
// as are non-integer values, 9 data bits, and a baud too large for an int.
TEST(LineSettings, ParsesWellFormedAndRejectsMalformed) {
    const struct {
        const char* text;
        bool ok;
        int baud;
        char parity;
        int data, stop;
    } cases[] = {
        {"baud=115200 parity=N data=8 stop=1", true, 115200, 'N', 8, 1},
        {"BAUD=9600 Parity=e Data=7 Stop=2", true, 9600, 'E', 7, 2},
        {"stop=1 data=8 parity=O baud=19200", true, 19200, 'O', 8, 1},
        {"baud=57600", true, 57600, 'N', 8, 1},
        {"", false, 0, 0, 0, 0},
        {"parity=N data=8 stop=1", false, 0, 0, 0, 0},
        {"baud=115200 parity=X", false, 0, 0, 0, 0},
        {"baud=-5", false, 0, 0, 0, 0},
        {"baud=12x", false, 0, 0, 0, 0},
        {"baud=9600 baud=9600", false, 0, 0, 0, 0},
        {"baud=9600 data=9", false, 0, 0, 0, 0},
        {"baud=9600 stop=1.5", false, 0, 0, 0, 0},
        {"baud=9600 speed=2", false, 0, 0, 0, 0},
        {"baud=9600 parity", false, 0, 0, 0, 0},
        {"baud=99999999999", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LineSettings ls;
        ASSERT_EQ(ParseLineSettings(c.text, &ls), c.ok);
        // After a rejected parse the fields are not checked.
        if (!c.ok) continue;
        EXPECT_EQ(ls.baud, c.baud);
        EXPECT_EQ(ls.parity, c.parity);
        EXPECT_EQ(ls.dataBits, c.data);
        EXPECT_EQ(ls.stopBits, c.stop);
    }
    // Formatting from a baud alone fills in the same defaults that parsing uses.
    EXPECT_EQ(FormatLineSettings(115200), "baud=115200 parity=N data=8 stop=1");
}

}  // namespace
}  // namespace zr415::unit
