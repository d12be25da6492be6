/*
 * Drives the desktop window's unit status label through a real link. Behind a port service sits
 * either a simulated unit process or a device path that does not exist, and the service's resolver
 * maps port 1 to that path. Each Refresh(true) on the window's unit operations updates the label.
 * The tests check the "COM1 (device): " prefix and the text that follows a good or a failed
 * answer.
 */
#include <QLabel>
#include <QRegularExpression>

#include "ScreenFixture.h"
#include "SimProcess.h"
#include "core/unit/UnitLink.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/unit/LinkPortService.h"
#include "gui/unit/UnitOperations.h"

namespace zr415::gui::test {
namespace {

// The status line names the port and its device and says whether the unit answered: after a
// good Refresh its time and memory, after a failed one why, never an empty-looking unit.
TEST_F(ScreenFixture, StatusLineAfterAGoodAndAFailedRefresh) {
    // The simulator reports 16777216 bytes total and 16564432 free: divided by 1048576 these are
    // 16.0 and about 15.8, as the pattern below expects.
    auto sim = std::make_unique<zr415::test::SimProcess>(
        std::vector<std::string>{"--total", "16777216", "--free", "16564432"});
    ASSERT_TRUE(sim->Started());
    const std::string device = sim->DevicePath();
    unit::UnitLink unitLink;
    LinkPortService portService(unitLink);
    // Only port 1 resolves to the simulator's device; any other port gets an empty path.
    portService.SetPortResolver([device](int port) { return port == 1 ? device : std::string(); });
    ASSERT_EQ(portService.SelectPort(1, 115200), 0);
    auto d = Make(&portService, &unitLink);
    const QString prefix = QString::fromStdString("COM1 (" + device + "): ");
    EXPECT_EQ(d->UnitStatus()->text(), prefix + "not asked yet");

    ASSERT_EQ(d->Features().unitOps().Refresh(true), 0);
    const QRegularExpression answered(QRegularExpression::escape(prefix) +
                                      R"(answered at \d\d:\d\d:\d\d, 15\.8 MB free of 16\.0 MB$)");
    EXPECT_TRUE(answered.match(d->UnitStatus()->text()).hasMatch())
        << d->UnitStatus()->text().toStdString();

    // With the simulator destroyed, nothing answers on the device, so this Refresh must fail and
    // the label must say why.
    sim.reset();  // the unit goes away
    EXPECT_NE(d->Features().unitOps().Refresh(true), 0);
    const QString failed = d->UnitStatus()->text();
    EXPECT_TRUE(failed.startsWith(prefix + "not answering at ")) << failed.toStdString();
    EXPECT_FALSE(failed.contains("free of")) << failed.toStdString();
    EXPECT_TRUE(failed.contains("Check")) << failed.toStdString();  // what to do about it
}

TEST_F(ScreenFixture, StatusLineForAPortWhoseDeviceIsMissing) {
    unit::UnitLink unitLink;
    LinkPortService portService(unitLink);
    portService.SetPortResolver([](int) { return std::string("/nonexistent/ttyUSB9"); });
    portService.SelectPort(1, 115200);
    auto d = Make(&portService, &unitLink);
    EXPECT_NE(d->Features().unitOps().Refresh(true), 0);
    const QString text = d->UnitStatus()->text();
    EXPECT_TRUE(text.startsWith("COM1 (/nonexistent/ttyUSB9): not answering at "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("/nonexistent/ttyUSB9 does not exist")) << text.toStdString();
    // The tooltip carries the whole status text.
    EXPECT_EQ(d->UnitStatus()->toolTip(), text);
}

}  // namespace
}  // namespace zr415::gui::test
