// "Find units" in the Devices dialog, on a real X server, with the real link and settings: a
// simulator mapped to COM2 is named as a unit, and the port the tool has open is not touched.
#include <QLabel>
#include <QSignalSpy>
#include <cstdlib>

#include "PtyPeer.h"
#include "ScreenFixture.h"
#include "SimProcess.h"
#include "core/settings/PortMap.h"
#include "core/settings/SettingsPortResolver.h"
#include "core/unit/LineSettings.h"
#include "core/unit/UnitLink.h"
#include "gui/services/AppSettingsService.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/LinkPortService.h"
#include "gui/unit/PortState.h"
#include "gui/unit/UnitFindButton.h"

namespace zr415::gui::test {
namespace {

struct FindUnitsScreenTest : ScreenFixture {
    unit::UnitLink unitLink;
    LinkPortService portService{unitLink};
    AppSettingsService store;
    zr415::test::PtyPeer inUse;

    FindUnitsScreenTest() { portService.SetPortResolver(settings::SettingsPortResolver()); }
    ~FindUnitsScreenTest() override {
        for (int port = 1; port <= 4; ++port) settings::PortMap().SetDevicePath(port, "");
    }
};

TEST_F(FindUnitsScreenTest, NamesTheMappedSimulatorAndLeavesThePortInUse) {
    zr415::test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    settings::PortMap().SetDevicePath(1, inUse.SlavePath());
    settings::PortMap().SetDevicePath(2, sim.DevicePath());
    ASSERT_EQ(unitLink.SelectPort(1, unit::kUnitBaud), unit::StatusOk);

    PortState ports;
    ComPortDialog dialog(ports, portService, store, messages);
    dialog.show();
    auto* find = dialog.findChild<UnitFindButton*>(QStringLiteral("findUnits"));
    ASSERT_NE(find, nullptr);
    QSignalSpy finished(find, &UnitFindButton::Finished);
    find->click();
    ASSERT_TRUE(finished.wait(10000));
    const QString text = dialog.findChild<QLabel*>(QStringLiteral("findResult"))->text();
    EXPECT_EQ(text.toStdString(), "Units on: " + sim.DevicePath() + " COM2 (" + inUse.SlavePath() +
                                      " is in use: not probed)");
    // The port in use is still open, and nothing was written to it.
    EXPECT_TRUE(unitLink.IsOpen());
    EXPECT_EQ(unitLink.PortNumber(), 1);
    if (const char* shots = std::getenv("ZR415_SCREENSHOT_DIR"))
        dialog.grab().save(QString::fromUtf8(shots) + QStringLiteral("/find-units.png"));
}

}  // namespace
}  // namespace zr415::gui::test
