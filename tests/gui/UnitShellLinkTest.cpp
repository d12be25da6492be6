/*
 * Checks, with real pseudo-terminals, that PortSelection's start-up validation marks which of four
 * ports open. A stored port that no longer opens is moved to the first one that does, and the user
 * is told once. UnitShellLink keeps each port's device path and its open failure as a full reason
 * and a brief one.
 */
#include <gtest/gtest.h>

#include "GuiFakes.h"
#include "PtyPeer.h"
#include "TestPaths.h"
#include "gui/unit/PortSelection.h"
#include "gui/unit/PortState.h"
#include "gui/unit/UnitShellLink.h"

namespace zr415::gui::test {
namespace {

// The start-up port check on the real link: COM1 and COM3 are pseudo-terminals, COM2 has no
// device, COM4 is held by another program.
TEST(UnitShellLink, StoredPortThatNoLongerOpensIsReplacedAndTheReasonsAreKept) {
    zr415::test::PtyPeer com1, com3, com4;
    zr415::test::TempDir dir;
    const std::string missing = dir.File("ttyGone");
    // A second link holds COM4 open, so the link under test gets an "in use" failure there rather
    // than a missing device.
    unit::UnitLink holder;
    holder.SetPortResolver([&](int) { return com4.SlavePath(); });
    ASSERT_EQ(holder.SelectPort(4, 115200), 0);

    unit::UnitLink link;
    UnitShellLink shell(link);
    shell.SetPortResolver([&](int port) -> std::string {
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
    // portIndex counts from 0: 1 is COM2, the missing device, which is why the message names COM2
    // and the index falls back to 0, COM1.
    settings.portIndex = 1;
    ScriptedResponder messages;
    PortState ports;
    PortSelection(ports, shell, settings, messages).ValidatePortSelection();

    // One flag per port, in COM1 to COM4 order; COM2 and COM4 are both 0, though they fail for
    // different reasons.
    EXPECT_EQ((std::vector<int>(ports.portAvailable, ports.portAvailable + 4)),
              (std::vector<int>{1, 0, 1, 0}));
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(
        messages.asked[0].text,
        "The previously selected COM2 port is no longer\r\navailable.  Changed selection to COM1");
    EXPECT_EQ(settings.portIndex, 0);
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.PortName(), "COM1");
    EXPECT_EQ(shell.DevicePath(2), missing);
    EXPECT_NE(shell.OpenProblem(2).find(missing), std::string::npos);
    EXPECT_NE(shell.OpenProblem(4).find("in use"), std::string::npos);
    EXPECT_EQ(shell.OpenProblem(1), "");
    EXPECT_EQ(shell.OpenProblemBrief(2), "not present");
    // rfind from position 0 only matches at the start, so this checks that the brief text begins
    // with "in use".
    EXPECT_EQ(shell.OpenProblemBrief(4).rfind("in use", 0), 0u);
}

}  // namespace
}  // namespace zr415::gui::test
