/*
 * Tests LinkPortService over a real UnitLink whose ports resolve to pseudo-terminals, missing
 * paths or simulated units. The first test covers the start-up check: PortChoice replaces a stored
 * port that no longer opens, keeps the stored index and records a reason for each port. The second
 * test switches ports from the MainDialog menu: a switch that fails leaves the old port working,
 * and the same switch succeeds once its device appears. In both tests FakeSettings and a
 * ScriptedResponder stand in for settings and messages, and the responder records each message so
 * the test can check its id and text.
 */
#include <gtest/gtest.h>

#include "GuiFakes.h"
#include "PtyPeer.h"
#include "SimProcess.h"
#include "TestPaths.h"
#include "gui/app/CommandIds.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/MainDialog.h"
#include "gui/unit/LinkPortService.h"
#include "gui/unit/PortChoice.h"
#include "gui/unit/PortState.h"
#include "gui/unit/UnitOperations.h"
#include "gui/widgets/BitstreamListModel.h"

namespace zr415::gui::test {
namespace {

// The start-up port check on the real link: COM1 and COM3 are pseudo-terminals, COM2 has no
// device, COM4 is held by another program.
TEST(LinkPortService, StoredPortThatNoLongerOpensIsReplacedAndTheReasonsAreKept) {
    // COM2 resolves to a path under `dir` that is never created, so opening it fails with a reason
    // that names that path.
    zr415::test::PtyPeer com1, com3, com4;
    zr415::test::TempDir dir;
    const std::string missing = dir.File("ttyGone");
    // A second link opens COM4's device first, so the link under test finds COM4 in use rather
    // than missing.
    unit::UnitLink holder;
    holder.SetPortResolver([&](int) { return com4.SlavePath(); });
    ASSERT_EQ(holder.SelectPort(4, 115200), 0);

    unit::UnitLink link;
    LinkPortService portService(link);
    // Any port number outside 1..4 resolves to an empty device path.
    portService.SetPortResolver([&](int port) -> std::string {
        switch (port) {
            case 1:
                return com1.SlavePath();
            case 2:
                return missing;
            case 3:
                return com3.SlavePath();
            case 4:
                return com4.SlavePath();
            default:
                return {};
        }
    });
    FakeSettings settings;
    // The stored index is zero-based, so 1 stores COM2, whose device is missing, and validation
    // has to choose another port.
    settings.portIndex = 1;
    ScriptedResponder messages;
    PortChoice choice(portService, settings, messages);
    choice.ValidatePortSelection();
    const PortState& ports = choice.State();

    // COM1 and COM3 opened, COM2 does not exist and COM4 is held by `holder`, hence 1, 0, 1, 0.
    EXPECT_EQ((std::vector<int>(ports.portAvailable, ports.portAvailable + 4)),
              (std::vector<int>{1, 0, 1, 0}));
    ASSERT_EQ(messages.asked.size(), 1u);
    // The reason inside the message comes from the service itself, so this text stays correct if
    // OpenProblem's wording changes.
    EXPECT_EQ(messages.asked[0].text,
              "The previously selected COM2 port is no longer\r\navailable.  Changed selection to "
              "COM1\r\n" +
                  portService.OpenProblem(2) +
                  "\r\nCOM2 stays the stored choice for the next start.");
    EXPECT_NE(portService.OpenProblem(2).find(missing), std::string::npos);
    EXPECT_EQ(settings.portIndex, 1);  // kept: the device may be back next time
    // The replacement port is the first one that opened: the link is open on COM1.
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.PortName(), "COM1");
    EXPECT_EQ(portService.DevicePath(2), missing);
    EXPECT_NE(portService.OpenProblem(2).find(missing), std::string::npos);
    EXPECT_NE(portService.OpenProblem(4).find("in use"), std::string::npos);
    EXPECT_EQ(portService.OpenProblem(1), "");
    EXPECT_EQ(portService.OpenProblemBrief(2), "not present");
    // rfind with position 0 equal to 0 means the brief reason starts with "in use".
    EXPECT_EQ(portService.OpenProblemBrief(4).rfind("in use", 0), 0u);
}

// Settings > Communication Setup on the real link: a port without a device leaves the tool on
// the port it had, working, and can be chosen again once its device is there.
TEST(LinkPortService, FailedPortSwitchKeepsTheOldPortWorking) {
    zr415::test::TempDir dir;
    // The simulated unit reports two names, so a working refresh on COM1 shows two loaded rows.
    zr415::test::SimProcess unit1({"--names", "A,B"});
    ASSERT_TRUE(unit1.Started());
    // This path does not exist yet; unit2 later creates it with --link, which is what lets the
    // second switch succeed.
    const std::string com2 = dir.File("ttyLater");
    unit::UnitLink link;
    LinkPortService portService(link);
    portService.SetPortResolver([&](int port) { return port == 1 ? unit1.DevicePath() : com2; });
    ASSERT_EQ(portService.SelectPort(1, 115200), 0);
    FakeSettings settings;
    ScriptedResponder messages;
    NoFileDialogs files;
    PortChoice choice(portService, settings, messages);
    // COM1 is set as selected and both ports as available, so the COM2 action reaches the link
    // instead of being refused as unavailable.
    choice.State().selectedPortIndex = 0;
    choice.State().portAvailable[0] = choice.State().portAvailable[1] = 1;
    MainDialogContext c;
    c.messages = &messages;
    c.link = &portService;
    c.unit = &link;
    c.settings = &settings;
    c.fileDialogs = &files;
    c.ports = &choice;
    MainDialog d(c);

    d.CommandAction(cmd::kCom2)->trigger();
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 1103u);
    EXPECT_EQ(messages.asked[0].text,
              "Sorry, could not select COM2.\r\n" + com2 +
                  " does not exist (or has no serial port behind it). Check that the ZR415's "
                  "serial cable or adapter is plugged in and that the port names the right "
                  "device.\r\nCOM1 stays selected.");
    // The old port still works after the failed switch: COM1 stays checked, a refresh returns 0
    // and the unit's two names are listed.
    EXPECT_TRUE(d.CommandAction(cmd::kCom1)->isChecked());
    EXPECT_EQ(d.Features().unitOps().Refresh(false), 0);
    EXPECT_EQ(ModelOf(d.LoadedList()).rowCount(), 2);

    // With a unit behind com2 that reports one name, the same action now switches without a
    // message and the refresh lists one row.
    zr415::test::SimProcess unit2({"--link", com2, "--names", "C"});
    ASSERT_TRUE(unit2.Started());
    messages.asked.clear();
    d.CommandAction(cmd::kCom2)->trigger();
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_TRUE(d.CommandAction(cmd::kCom2)->isChecked());
    EXPECT_FALSE(d.CommandAction(cmd::kCom1)->isChecked());
    EXPECT_EQ(d.Features().unitOps().Refresh(false), 0);
    EXPECT_EQ(ModelOf(d.LoadedList()).rowCount(), 1);
}

}  // namespace
}  // namespace zr415::gui::test
