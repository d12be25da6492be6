#include <gtest/gtest.h>

#include "core/unit/UnitStatusLine.h"

namespace zr415::unit {
namespace {

TEST(UnitStatusLine, SaysWhetherAndWhenTheUnitAnswered) {
    UnitStatusReport r;
    r.portName = "COM2";
    r.device = "/dev/ttyUSB0";
    EXPECT_EQ(UnitStatusLine(r), "COM2 (/dev/ttyUSB0): not asked yet");

    r.asked = true;
    r.hour = 9;
    r.minute = 3;
    r.second = 5;
    r.freeBytes = 16564432;
    r.totalBytes = 16777216;
    EXPECT_EQ(UnitStatusLine(r),
              "COM2 (/dev/ttyUSB0): answered at 09:03:05, 15.8 MB free of 16.0 MB");

    // A dead port is told apart from an empty unit: the figures are not shown, the reason is.
    r.status = StatusPortError;
    r.openError.reason = OpenFailure::Missing;
    r.openError.device = r.device;
    const std::string dead = UnitStatusLine(r);
    EXPECT_EQ(dead.rfind(
                  "COM2 (/dev/ttyUSB0): not answering at 09:03:05. /dev/ttyUSB0 does not exist", 0),
              0u)
        << dead;
    EXPECT_EQ(dead.find("MB"), std::string::npos);

    r.status = StatusTimeout;
    EXPECT_NE(UnitStatusLine(r).find("stopped answering"), std::string::npos);

    // Released on request: no figures and no failure, and how it comes back.
    r.released = true;
    EXPECT_EQ(UnitStatusLine(r),
              "COM2 (/dev/ttyUSB0): released at 09:03:05 for other programs; Refresh, Upload or "
              "Erase All opens it again");
}

}  // namespace
}  // namespace zr415::unit
