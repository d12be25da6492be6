#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiFakes.h"
#include "PtyPeer.h"
#include "SimProcess.h"
#include "TestPaths.h"
#include "core/unit/UnitLink.h"
#include "gui/app/CommandIds.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/MainDialog.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/LinkPortService.h"
#include "gui/unit/PortChoice.h"
#include "gui/unit/UnitOperations.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/SharedUploadList.h"

namespace zr415::gui::test {
namespace {

// The main window on the real link: COM1 is a unit holding A and B in 16 MB, COM2 a unit holding
// C in 8 MB, COM3 a terminal where no unit answers, COM4 a device that is not there (yet).
struct PortChangeTest : ::testing::Test {
    zr415::test::TempDir dir;
    zr415::test::SimProcess unit1{{"--names", "A,B", "--total", "16M"}};
    zr415::test::SimProcess unit2{{"--names", "C", "--total", "8M"}};
    zr415::test::PtyPeer silent;
    const std::string later = dir.File("ttyLater");
    unit::UnitLink unitLink;
    LinkPortService portService{unitLink};
    FakeSettings settings;
    ScriptedResponder messages;
    NoFileDialogs files;
    PortChoice choice{portService, settings, messages};
    std::unique_ptr<MainDialog> window;

    void SetUp() override {
        ASSERT_TRUE(unit1.Started() && unit2.Started());
        portService.SetPortResolver([this](int port) -> std::string {
            switch (port) {
                case 1:
                    return unit1.DevicePath();
                case 2:
                    return unit2.DevicePath();
                case 3:
                    return silent.SlavePath();
                default:
                    return later;
            }
        });
        settings.portIndex = 0;
        choice.ValidatePortSelection();
        ASSERT_EQ(choice.CurrentPortIndex(), 0);
        MainDialogContext c;
        c.messages = &messages;
        c.link = &portService;
        c.unit = &unitLink;
        c.settings = &settings;
        c.fileDialogs = &files;
        c.ports = &choice;
        window = std::make_unique<MainDialog>(c);
        ASSERT_EQ(Ops().Refresh(true), 0);
        ASSERT_EQ(Rows(), (std::vector<std::string>{"A", "B"}));
        messages.asked.clear();
    }

    UnitOperations& Ops() { return window->Features().unitOps(); }
    std::vector<std::string> Rows() { return ModelOf(window->LoadedList()).Names(); }
    std::string Asked() {
        std::string all;
        for (const auto& m : messages.asked) all += std::to_string(m.id) + ": " + m.text + "\n";
        return all;
    }
    std::uint32_t TotalBytes() { return window->Features().uploadList().list().totalBytes; }
    std::string StatusLine() { return window->UnitStatus()->text().toStdString(); }
    std::string Prefix(int port) {
        return "COM" + std::to_string(port) + " (" + portService.DevicePath(port) + "): ";
    }
    std::vector<bool> Checks() {
        std::vector<bool> v;
        for (int c = cmd::kCom1; c <= cmd::kCom4; ++c)
            v.push_back(window->CommandAction(c)->isChecked());
        return v;
    }
    // Chooses port `index` in the Devices dialog and presses OK.
    void ChooseInDevicesDialog(int index) {
        ChooseInDevicesDialog(index, [] {});
    }
    // The same, running `beforeOk` while the dialog shows.
    void ChooseInDevicesDialog(int index, std::function<void()> beforeOk) {
        OnEachModal<ComPortDialog>(1, [index, beforeOk](ComPortDialog& d) {
            beforeOk();
            d.Radio(index)->click();
            d.findChild<QPushButton*>("control1")->click();
        });
        window->OnCommand(cmd::kPortDevices);
    }
};

// Every successful change of port shows the unit on the new port, or that none answers there;
// never the old port's names and figures.
TEST_F(PortChangeTest, APortChangeByEachPathShowsTheNewPortsUnit) {
    struct Case {
        const char* path;
        int index;
        std::vector<std::string> rows;
        std::uint32_t total;
        const char* status;
    };
    const Case cases[] = {
        {"menu", 1, {"C"}, 8u << 20, "answered at "},
        {"Devices dialog", 1, {"C"}, 8u << 20, "answered at "},
        {"menu", 2, {}, 0, "not answering at "},
        {"Devices dialog", 2, {}, 0, "not answering at "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " to COM" + std::to_string(c.index + 1));
        if (choice.CurrentPortIndex() != 0) {
            ASSERT_TRUE(choice.ChoosePort(0));
            ASSERT_EQ(Rows(), (std::vector<std::string>{"A", "B"}));
        }
        settings.stores.clear();
        if (std::string(c.path) == "menu") {
            window->CommandAction(cmd::kCom1 + c.index)->trigger();
        } else {
            ChooseInDevicesDialog(c.index);
        }
        EXPECT_TRUE(messages.asked.empty()) << Asked();
        EXPECT_EQ(choice.CurrentPortIndex(), c.index);
        EXPECT_EQ(settings.stores, std::vector<int>{c.index});
        EXPECT_EQ(Checks()[static_cast<std::size_t>(c.index)], true);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(TotalBytes(), c.total);
        EXPECT_EQ(StatusLine().rfind(Prefix(c.index + 1) + c.status, 0), 0u) << StatusLine();
    }
}

// A port that fails, chosen in the Devices dialog, is handled as in the menu: the old port is
// open again and still shows its unit, the message names the reason.
TEST_F(PortChangeTest, DevicesDialogFailureLeavesTheOldPortWorking) {
    // COM4's device is there when the dialog probes, and gone when OK opens it.
    std::filesystem::create_symlink(silent.SlavePath(), later);
    ChooseInDevicesDialog(3, [this] { std::filesystem::remove(later); });
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 1103u);
    EXPECT_EQ(messages.asked[0].text, "Sorry, could not select COM4.\r\n" +
                                          portService.OpenProblem(4) + "\r\nCOM1 stays selected.");
    EXPECT_NE(portService.OpenProblem(4).find(later), std::string::npos);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(settings.stores.empty());
    EXPECT_TRUE(unitLink.IsOpen());
    EXPECT_EQ(unitLink.PortNumber(), 1);
    EXPECT_EQ(Ops().Refresh(false), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(StatusLine().rfind(Prefix(1) + "answered at ", 0), 0u) << StatusLine();
}

// After a start with no port, the checked port opens once its device is there; the checked item
// of a port the link holds open still does nothing.
TEST_F(PortChangeTest, CheckedItemOpensItsPortOnceItsDeviceAppears) {
    FakeSettings startSettings;
    startSettings.portIndex = 3;
    PortChoice start(portService, startSettings, messages);
    window.reset();
    unitLink.ClosePort();
    // COM4 has no device; COM1..COM3 are held by another program for the start.
    unit::UnitLink holder1, holder2, holder3;
    for (auto [holder, port] : {std::pair{&holder1, 1}, {&holder2, 2}, {&holder3, 3}}) {
        holder->SetPortResolver([this, port = port](int) { return portService.DevicePath(port); });
        ASSERT_EQ(holder->SelectPort(port, 115200), 0);
    }
    start.ValidatePortSelection();
    for (auto* holder : {&holder1, &holder2, &holder3}) holder->ClosePort();
    ASSERT_EQ(start.CurrentPortIndex(), 3);
    EXPECT_EQ(unitLink.PortNumber(), 4);  // the checked port, not the last one probed
    MainDialogContext c;
    c.messages = &messages;
    c.link = &portService;
    c.unit = &unitLink;
    c.settings = &startSettings;
    c.fileDialogs = &files;
    c.ports = &start;
    window = std::make_unique<MainDialog>(c);
    EXPECT_EQ(StatusLine(), Prefix(4) + "not asked yet");

    zr415::test::SimProcess unit4({"--link", later, "--names", "D"});
    ASSERT_TRUE(unit4.Started());
    messages.asked.clear();
    QAction* com4 = window->CommandAction(cmd::kCom4);
    EXPECT_FALSE(com4->isEnabled());
    // Opening the menu probes the ports again.
    auto* menu = qobject_cast<QMenu*>(com4->parent());
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    menu->hide();
    EXPECT_TRUE(com4->isEnabled());
    com4->trigger();
    EXPECT_TRUE(messages.asked.empty()) << Asked();
    EXPECT_TRUE(portService.IsOpenOn(4));
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(startSettings.stores.empty());  // the stored port, opened again: no new choice
    EXPECT_EQ(Rows(), std::vector<std::string>{"D"});
    EXPECT_EQ(StatusLine().rfind(Prefix(4) + "answered at ", 0), 0u) << StatusLine();

    // Open on it now: choosing it again neither closes it nor asks the unit anything.
    QSignalSpy refreshed(&Ops(), &UnitOperations::Refreshed);
    window->CommandAction(cmd::kCom4)->trigger();
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_TRUE(messages.asked.empty()) << Asked();
    EXPECT_TRUE(portService.IsOpenOn(4));
    EXPECT_TRUE(window->CommandAction(cmd::kCom4)->isChecked());
}

// Release Port lets a lab script use the unit; the tool's next exchange opens the port again.
TEST_F(PortChangeTest, ReleasePortLetsTheCommandLineUseTheUnit) {
    const auto held = zr415::test::RunCli(unit1.DevicePath(), {"info"});
    EXPECT_NE(held.exitCode, 0);
    EXPECT_NE(held.err.find(" is in use by "), std::string::npos) << held.err;

    window->OnCommand(cmd::kReleasePort);
    EXPECT_FALSE(unitLink.IsOpen());
    EXPECT_EQ(StatusLine().rfind(Prefix(1) + "released at ", 0), 0u) << StatusLine();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B"}));  // the same unit, not asked since
    const auto info = zr415::test::RunCli(unit1.DevicePath(), {"info"});
    EXPECT_EQ(info.exitCode, 0) << info.err;

    EXPECT_EQ(Ops().Refresh(false), 0);
    EXPECT_TRUE(portService.IsOpenOn(1));
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_EQ(StatusLine().rfind(Prefix(1) + "answered at ", 0), 0u) << StatusLine();
    EXPECT_TRUE(window->CommandAction(cmd::kCom1)->isChecked());
}

}  // namespace
}  // namespace zr415::gui::test
