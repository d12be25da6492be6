#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "PtyPeer.h"
#include "ScreenFixture.h"
#include "TestPaths.h"
#include "core/settings/PortMap.h"
#include "core/settings/SettingsPortResolver.h"
#include "core/unit/UnitLink.h"
#include "gui/app/CommandIds.h"
#include "gui/services/AppSettingsService.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/LinkPortService.h"
#include "gui/unit/PortState.h"
#include "gui/widgets/ControlId.h"

namespace zr415::gui::test {
namespace {

// The real link and settings store: the Ports mapping is the one `zr415 ports` reads.
struct PortDevicesTest : ScreenFixture {
    unit::UnitLink unitLink;
    LinkPortService portService{unitLink};
    AppSettingsService store;
    zr415::test::PtyPeer peer;

    PortDevicesTest() { portService.SetPortResolver(settings::SettingsPortResolver()); }
    ~PortDevicesTest() override {
        for (int port = 1; port <= 4; ++port) settings::PortMap().SetDevicePath(port, "");
    }
};

TEST_F(PortDevicesTest, PickingADeviceStoresTheMappingAndMakesThePortAvailable) {
    PortState ports;
    ComPortDialog dialog(ports, portService, store, messages);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    const std::string pty = peer.SlavePath();

    // A typed path is tried as the box is left: its port can be chosen, nothing is stored yet.
    QComboBox* box = dialog.Device(1);
    box->setFocus();
    box->setEditText(QString::fromStdString(pty));
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(settings::PortMap().IsMapped(2));
    EXPECT_TRUE(dialog.Radio(1)->isEnabled());
    EXPECT_EQ(ports.portAvailable[1], 1);
    EXPECT_EQ(dialog.Reason(1)->text(), "available");
    EXPECT_TRUE(messages.asked.empty());

    // Not a path: said so, and Enter (OK) does not close the dialog on it.
    box->setFocus();
    box->setEditText("ttyUSB0");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(settings::PortMap().IsMapped(2));
    EXPECT_EQ(dialog.Reason(1)->text(), "not a device path");

    // The path again and Enter: OK stores the mapping and opens the chosen port.
    box->setEditText(QString::fromStdString(pty));
    dialog.Radio(1)->click();
    box->setFocus();
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings::PortMap().DevicePath(2), pty);
    EXPECT_TRUE(dialog.PortSelected());
    EXPECT_TRUE(unitLink.IsOpen());
    EXPECT_EQ(unitLink.PortNumber(), 2);

    // Emptied, the box means the legacy default: Cancel keeps the mapping, OK clears it.
    for (bool ok : {false, true}) {
        ComPortDialog again(ports, portService, store, messages);
        again.show();
        again.Device(1)->setEditText("");
        FindControl<QPushButton>(&again, ok ? 1 : 2)->click();
        EXPECT_EQ(settings::PortMap().IsMapped(2), !ok);
    }
    EXPECT_EQ(portService.DevicePath(2), "/dev/ttyS1");
}

// A picker that offers what a scan found, labelled, and stores the device's path.
class OfferingLink : public FakeLink {
public:
    std::vector<settings::DeviceChoice> present;
    std::vector<settings::DeviceChoice> PresentDevices() const override { return present; }
    int ProbePort(int port) override { return opens[port] ? 0 : -5; }
    int ProbeDevice(int, const std::string& device) override { return device.empty() ? -5 : 0; }
    std::string DevicePath(int port) const override {
        return mapped[port].empty() ? FakeLink::DevicePath(port) : mapped[port];
    }
    std::string mapped[5];
};
class RecordingSettings : public FakeSettings {
public:
    OfferingLink* link = nullptr;
    bool StorePortDevice(int port, const std::string& device) override {
        link->mapped[port] = device;
        link->opens[port] = !device.empty();
        return true;
    }
};

TEST_F(ScreenFixture, PickerOffersThePresentDevicesByName) {
    OfferingLink offering;
    offering.present = {{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0",
                         "FTDI FT232R USB UART A1 (ttyUSB0)"},
                        {"/dev/ttyACM0", "/dev/ttyACM0"}};
    RecordingSettings recording;
    recording.link = &offering;
    PortState ports;
    ComPortDialog dialog(ports, offering, recording, messages);
    dialog.show();
    QComboBox* box = dialog.Device(2);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "FTDI FT232R USB UART A1 (ttyUSB0)");
    EXPECT_EQ(box->currentText(), "/dev/ttyS2");
    EXPECT_FALSE(dialog.Radio(2)->isEnabled());
    emit box->activated(0);
    // The picked device shows as its path and its port can be chosen; OK stores it.
    const std::string path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0";
    EXPECT_EQ(box->currentText(), QString::fromStdString(path));
    EXPECT_TRUE(dialog.Radio(2)->isEnabled());
    EXPECT_EQ(offering.mapped[3], "");
    dialog.Radio(2)->click();
    FindControl<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(offering.mapped[3], path);
    // The dialog grew to hold the devices, keeping the template's height.
    EXPECT_GT(dialog.width(), dialog.units().X(160));
    EXPECT_EQ(dialog.height(), dialog.units().Y(190));
}

// A port whose device appears after start-up is available as soon as the menu opens.
TEST_F(PortDevicesTest, APortPluggedInAfterStartIsAvailableWhenTheMenuOpens) {
    zr415::test::TempDir dir;
    const std::string later = dir.File("ttyLATER");
    settings::PortMap().SetDevicePath(2, later);
    auto d = Make(&portService, &unitLink);
    QAction* com2 = d->CommandAction(cmd::kCom2);
    ASSERT_NE(com2, nullptr);
    EXPECT_FALSE(com2->isEnabled());

    std::filesystem::create_symlink(peer.SlavePath(), later);
    auto* menu = qobject_cast<QMenu*>(com2->parent());
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    menu->hide();
    EXPECT_TRUE(com2->isEnabled());
    EXPECT_EQ(com2->text(), QString::fromStdString("COM 2\t" + later));
    EXPECT_NE(d->CommandAction(cmd::kPortDevices), nullptr);
}

}  // namespace
}  // namespace zr415::gui::test
