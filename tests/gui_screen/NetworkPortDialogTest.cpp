// A port on a serial server in the COM port dialog, on the real link and a real ser2net in
// front of the simulator: typed as a URL, probed, shown like a device path, and opened.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ScreenFixture.h"
#include "Ser2netProcess.h"
#include "SimProcess.h"
#include "TestPaths.h"
#include "core/settings/PortMap.h"
#include "core/settings/SettingsPortResolver.h"
#include "core/unit/UnitLink.h"
#include "gui/services/AppSettingsService.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/LinkPortService.h"
#include "gui/unit/PortState.h"
#include "gui/widgets/ControlId.h"

namespace zr415::gui::test {
namespace {

struct NetworkPortDialogTest : ScreenFixture {
    unit::UnitLink unitLink;
    LinkPortService portService{unitLink};
    AppSettingsService store;

    NetworkPortDialogTest() { portService.SetPortResolver(settings::SettingsPortResolver()); }
    ~NetworkPortDialogTest() override {
        for (int port = 1; port <= 4; ++port) settings::PortMap().SetDevicePath(port, "");
    }
};

TEST_F(NetworkPortDialogTest, AUrlTypedInADeviceBoxIsProbedAndOpened) {
    zr415::test::TempDir dir;
    zr415::test::SimProcess sim({"--names", "D3_2L448___K_1k_"});
    ASSERT_TRUE(sim.Started());
    zr415::test::Ser2netProcess server("telnet(rfc2217),tcp", sim.DevicePath(), dir.path());
    ASSERT_NE(server.Port(), 0) << server.Problem();
    zr415::test::TempDir goneDir;
    zr415::test::Ser2netProcess gone("tcp", sim.DevicePath(), goneDir.path());
    const std::string nothing = gone.Url("socket");
    gone.Stop();

    PortState ports;
    ComPortDialog dialog(ports, portService, store, messages);
    dialog.show();
    QApplication::processEvents();
    struct Case {
        int index;
        std::string url;
        bool available;
        QString reason;
    } cases[] = {
        {2, server.Url("rfc2217"), true, "available"},
        {3, nothing, false, "nothing listening"},
    };
    for (const auto& c : cases) {
        QComboBox* box = dialog.Device(c.index);
        box->setEditText(QString::fromStdString(c.url));
        box->lineEdit()->setFocus();
        // Leaving the box tries the device; OK stores it.
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(box->currentText().toStdString(), c.url);
        EXPECT_EQ(dialog.Radio(c.index)->isEnabled(), c.available) << c.url;
        EXPECT_EQ(dialog.Reason(c.index)->text(), c.reason) << c.url;
        EXPECT_TRUE(dialog.Radio(c.index)->toolTip().startsWith(QString::fromStdString(c.url)));
    }
    EXPECT_TRUE(dialog.Radio(3)->toolTip().contains("Nothing listens at"));
    // A malformed URL is not stored.
    dialog.Device(1)->setEditText("rfc2217://127.0.0.1");
    dialog.Device(1)->lineEdit()->setFocus();
    QTest::keyClick(dialog.Device(1)->lineEdit(), Qt::Key_Tab);
    EXPECT_FALSE(settings::PortMap().IsMapped(2));
    EXPECT_EQ(dialog.Reason(1)->text(), "not a device path");
    // OK is refused while a box holds no device path: emptied, the box means the default.
    dialog.Device(1)->setEditText("");
    dialog.Device(1)->lineEdit()->setFocus();
    QTest::keyClick(dialog.Device(1)->lineEdit(), Qt::Key_Tab);

    dialog.Radio(2)->click();
    FindControl<QPushButton>(&dialog, 1)->click();  // OK
    EXPECT_TRUE(dialog.PortSelected());
    EXPECT_EQ(settings::PortMap().DevicePath(3), server.Url("rfc2217"));
    EXPECT_FALSE(settings::PortMap().IsMapped(2));
    ASSERT_TRUE(unitLink.IsOpen());
    EXPECT_EQ(unitLink.DevicePath(), server.Url("rfc2217"));
    EXPECT_EQ(unitLink.Ping(), 0);
    // Opened again while the link holds it: still available, not "in use".
    dialog.hide();
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.Reason(2)->text(), "available");
}

}  // namespace
}  // namespace zr415::gui::test
