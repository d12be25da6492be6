// The words both front ends show under a failed exchange with the unit.
#include <gtest/gtest.h>

#include <string>

#include "core/unit/LinkFailureText.h"

namespace zr415::unit {
namespace {

// Builds an OpenError with only its reason and device set, with /dev/ttyUSB0 as the default
// device, so each case adds just the fields it is about.
OpenError Error(OpenFailure reason, std::string device = "/dev/ttyUSB0") {
    OpenError e;
    e.reason = reason;
    e.device = std::move(device);
    return e;
}

// Each case pairs a status and an OpenError with the full sentence shown for it. The sentence
// names the device, the cause and what to check. Statuses other than StatusPortError come with an
// empty OpenError. A positive status (7) reads as the unit's own error code, an unknown negative
// one (-77) is quoted as a number, and StatusOk gives no text.
TEST(LinkFailureText, NamesTheDeviceTheReasonAndWhatToCheck) {
    OpenError held = Error(OpenFailure::Busy);
    held.owner = "minicom";
    held.ownerPid = 4242;
    // The same Busy failure changes its advice when the owner is zr415-ozevez: the user is told to
    // use its Release Port item instead of closing it.
    OpenError heldByDesktop = Error(OpenFailure::Busy);
    heldByDesktop.owner = "zr415-ozevez";
    heldByDesktop.ownerPid = 777;
    OpenError heldUnknown = Error(OpenFailure::Busy);
    OpenError noAccess = Error(OpenFailure::Permission);
    noAccess.group = "uucp";
    // With no group recorded, the advice falls back to the group dialout.
    OpenError noAccessNoGroup = Error(OpenFailure::Permission);
    OpenError other = Error(OpenFailure::Other);
    // In the expected sentence this text starts with a capital letter and is followed by advice
    // that names the device again.
    other.text = "cannot open /dev/ttyUSB0: Input/output error";
    // The file field matters only for StatusFileError, whose sentence names the file instead of
    // the device.
    struct Case {
        const char* what;
        UnitStatus status;
        OpenError error;
        std::string file;
        std::string expected;
    } cases[] = {
        {"missing", StatusPortError, Error(OpenFailure::Missing), "",
         "/dev/ttyUSB0 does not exist (or has no serial port behind it). Check that the ZR415's "
         "serial cable or adapter is plugged in and that the port names the right device."},
        {"held by a named program", StatusPortError, held, "",
         "/dev/ttyUSB0 is in use by minicom (process 4242). Close that program, then try again."},
        {"held by the desktop tool", StatusPortError, heldByDesktop, "",
         "/dev/ttyUSB0 is in use by zr415-ozevez (process 777). Choose Settings > Release Port "
         "in zr415-ozevez, then try again."},
        {"held by an unknown program", StatusPortError, heldUnknown, "",
         "/dev/ttyUSB0 is in use by another program. Close the program that uses it, then try "
         "again."},
        {"no permission, group known", StatusPortError, noAccess, "",
         "No permission to open /dev/ttyUSB0. Add your user to the group uucp (sudo usermod -aG "
         "uucp $USER) and log in again."},
        {"no permission, group unknown", StatusPortError, noAccessNoGroup, "",
         "No permission to open /dev/ttyUSB0. Add your user to the group dialout (sudo usermod "
         "-aG dialout $USER) and log in again."},
        {"not a tty", StatusPortError, Error(OpenFailure::NotSerial), "",
         "/dev/ttyUSB0 is not a serial device. Choose the serial port the ZR415 is connected "
         "to."},
        {"hang-up", StatusPortError, Error(OpenFailure::HungUp), "",
         "/dev/ttyUSB0 hung up (was the cable or adapter unplugged?). Check the cable and adapter, "
         "then try again."},
        {"other open failure", StatusPortError, other, "",
         "Cannot open /dev/ttyUSB0: Input/output error. Check that /dev/ttyUSB0 is the serial "
         "port the ZR415 is connected to."},
        {"stopped answering",
         StatusTimeout,
         {},
         "",
         "The ZR415 on /dev/ttyUSB0 stopped answering. Check that it is connected, switched on, "
         "and in the Firmware Upgrade mode."},
        {"foreign byte",
         StatusBadReply,
         {},
         "",
         "The ZR415 on /dev/ttyUSB0 answered with an unexpected byte. Check that this is the "
         "port the ZR415 is connected to and that the unit is in the Firmware Upgrade mode."},
        {"short transfer",
         StatusFailed,
         {},
         "",
         "The transfer to the ZR415 on /dev/ttyUSB0 was incomplete or its reply could not be "
         "read. Check the cable to the ZR415 and try again."},
        {"unreadable file",
         StatusFileError,
         {},
         "/lib/a.bin",
         "/lib/a.bin cannot be opened. Check that it exists and that you may read it."},
        {"unit's own code",
         7,
         {},
         "",
         "The ZR415 on /dev/ttyUSB0 reported error 7. Check that it is in the Firmware Upgrade "
         "mode and has room for the bitstream; erasing the unit may help."},
        {"list reply end byte",
         -77,
         {},
         "",
         "The ZR415 on /dev/ttyUSB0 gave an answer that could not be read (status -77). Check "
         "that it is connected and in the Firmware Upgrade mode."},
        {"success", StatusOk, {}, "", ""},
    };
    // Every case passes the same caller device; a case's own device, if any, comes in through its
    // OpenError.
    for (const Case& c : cases)
        EXPECT_EQ(LinkFailureText(c.status, c.error, "/dev/ttyUSB0", c.file), c.expected) << c.what;
}

// The open error names the device that was tried; it wins over the caller's idea of it, which
// may be the mapping of a port that changed meanwhile.
TEST(LinkFailureText, OpenErrorDeviceWinsAndAMissingDeviceStillReads) {
    // The device in the OpenError (/tmp/x) appears in the sentence, not the caller's /dev/a.
    EXPECT_EQ(LinkFailureText(StatusPortError, Error(OpenFailure::NotSerial, "/tmp/x"), "/dev/a"),
              "/tmp/x is not a serial device. Choose the serial port the ZR415 is connected to.");
    // With no device known, the "on <device>" phrase is dropped instead of being left blank.
    EXPECT_EQ(LinkFailureText(StatusTimeout, {}, ""),
              "The ZR415 stopped answering. Check that it is connected, switched on, and in the "
              "Firmware Upgrade mode.");
    // A unit that never sent a byte since the port opened did not stop: it is not answering.
    EXPECT_EQ(LinkFailureText(StatusTimeout, {}, "/dev/ttyUSB0", "", std::nullopt, false),
              "The ZR415 on /dev/ttyUSB0 is not answering. Check that it is connected, switched "
              "on, and in the Firmware Upgrade mode.");
    // A port mapped to no device at all.
    EXPECT_EQ(LinkFailureText(StatusPortError, Error(OpenFailure::Missing, ""), ""),
              "No serial device is assigned to this port. Choose the device the ZR415 is "
              "connected to.");
    // A -5 without a recorded reason (a link that was never set up) still names the device.
    EXPECT_EQ(LinkFailureText(StatusPortError, {}, "/dev/ttyS0"),
              "/dev/ttyS0 cannot be opened. Check that /dev/ttyS0 is the serial port the ZR415 "
              "is connected to.");
}

// OpenFailureBrief gives a short phrase for each reason, for use in a port list. None gives an
// empty phrase, and a Busy owner adds "by <owner>" when known. A missing group again reads as
// dialout, and BadSettings has its own wording.
TEST(LinkFailureText, BriefWordsForAPortList) {
    OpenError held = Error(OpenFailure::Busy);
    held.owner = "screen";
    OpenError noAccess = Error(OpenFailure::Permission);
    struct Case {
        OpenError error;
        std::string expected;
    } cases[] = {
        {Error(OpenFailure::None), ""},
        {Error(OpenFailure::Missing), "not present"},
        {held, "in use by screen"},
        {Error(OpenFailure::Busy), "in use"},
        {noAccess, "no permission (group dialout)"},
        {Error(OpenFailure::NotSerial), "not a serial port"},
        {Error(OpenFailure::BadSettings), "cannot be set up"},
        {Error(OpenFailure::HungUp), "hung up"},
        {Error(OpenFailure::Other), "cannot be opened"},
    };
    // Only the reason and the optional owner or group differ between cases; the device plays no
    // part in the brief words.
    for (const Case& c : cases) EXPECT_EQ(OpenFailureBrief(c.error), c.expected);
}

}  // namespace
}  // namespace zr415::unit
