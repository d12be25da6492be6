/*
 * Exercises PortSelection, which works on a PortState handed in from outside, and ComPortDialog's
 * key and device handling, against a fake link, fake settings and a scripted message responder.
 * The first tests drive first-run setup and validation of the stored port, checking message ids,
 * settings writes and the port the link opened. The last two build the dialog directly, press keys
 * or type device paths, and check what closes, what each device box shows and what is stored.
 * Radio and setting indexes start at 0 and port numbers at 1, so index 2 is COM3.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "GuiFakes.h"
#include "core/msgbox/MessageStyle.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/PortSelection.h"
#include "gui/unit/PortState.h"

namespace zr415::gui::test {
namespace {

using msgbox::IDCANCEL;
using msgbox::IDOK;

struct PortSelectionTest : ::testing::Test {
    FakeLink link;
    FakeSettings settings;
    ScriptedResponder messages;
    PortState ports;
    // ports is declared before selection, so it is already constructed when selection is built
    // with it.
    PortSelection selection{ports, link, settings, messages};

    // Ids of the asked messages in asking order, for checking both presence and sequence.
    std::vector<std::uint32_t> MessageIds() const {
        std::vector<std::uint32_t> ids;
        for (const auto& m : messages.asked) ids.push_back(m.id);
        return ids;
    }
};

TEST_F(PortSelectionTest, FirstRunWithoutPortsShowsDisabledRadiosThenConfirmsAndReportsNoPorts) {
    std::vector<bool> enabled;
    // No port opens, so all four radios should be disabled; control2 is Cancel.
    OnEachModal<ComPortDialog>(1, [&](ComPortDialog& d) {
        for (int i = 0; i < 4; ++i) enabled.push_back(d.Radio(i)->isEnabled());
        d.findChild<QPushButton*>("control2")->click();
    });
    // The OK/Cancel confirmation after Cancel and the message that follows are both answered OK,
    // leaving no port chosen and none opened.
    messages.answers = {IDOK, IDOK};
    selection.FirstRunPortSetup();

    EXPECT_EQ(enabled, std::vector<bool>(4, false));
    ASSERT_EQ(MessageIds(), (std::vector<std::uint32_t>{121, 57603}));
    EXPECT_EQ(messages.asked[0].style, msgbox::MB_OKCANCEL);
    EXPECT_EQ(settings.portIndex, -1);
    EXPECT_EQ(ports.selectedPortIndex, -1);
    EXPECT_EQ(link.openPort, 0);
}

TEST_F(PortSelectionTest, CancellingTheConfirmationShowsTheDialogAgainAsTheUserLeftIt) {
    link.opens[2] = link.opens[3] = true;
    int runs = 0;
    bool com3StillChecked = false;
    // Checking COM3 and cancelling, then answering Cancel to the confirmation, brings the dialog
    // back as it was left; OK there stores index 2 and opens port 3.
    OnEachModal<ComPortDialog>(2, [&](ComPortDialog& d) {
        if (++runs == 1) {
            d.Radio(2)->click();
            d.findChild<QPushButton*>("control2")->click();
        } else {
            com3StillChecked = d.Radio(2)->isChecked();
            d.findChild<QPushButton*>("control1")->click();
        }
    });
    messages.answers = {IDCANCEL};
    selection.FirstRunPortSetup();

    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(com3StillChecked);
    EXPECT_EQ(settings.portIndex, 2);
    EXPECT_EQ(link.openPort, 3);
}

TEST_F(PortSelectionTest, DeclineThenOkTakesFirstFreePortWithoutChangedMessage) {
    link.opens[2] = link.opens[4] = true;
    OnEachModal<ComPortDialog>(1, [&](ComPortDialog& d) {
        // Radio 0 is checked by default even when it is disabled; reject closes without a button.
        EXPECT_TRUE(d.Radio(0)->isChecked());  // COM 1 checked although it did not open
        EXPECT_FALSE(d.Radio(0)->isEnabled());
        EXPECT_TRUE(d.Radio(1)->isEnabled());
        d.reject();
    });
    messages.answers = {IDOK};
    selection.FirstRunPortSetup();

    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{121});
    // Two writes: -1 for the declined dialog, then 1 for COM2, the first port that opens.
    EXPECT_EQ(settings.stores, (std::vector<int>{-1, 1}));
    EXPECT_EQ(ports.selectedPortIndex, 1);
    EXPECT_EQ(link.openPort, 2);
}

TEST_F(PortSelectionTest, OkOnAPortThatFailsReportsAndStoresNothing) {
    // With nothing open, OK on the default COM1 fails: one message and no settings write.
    OnEachModal<ComPortDialog>(
        1, [&](ComPortDialog& d) { d.findChild<QPushButton*>("control1")->click(); });
    selection.FirstRunPortSetup();
    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{120});
    EXPECT_TRUE(settings.stores.empty());
}

TEST_F(PortSelectionTest, ValidationRepairsAStoredPortThatNoLongerOpens) {
    struct Case {
        int stored;
        std::vector<int> free;  // port numbers that open
        const char* expectedText;
        int expectedIndex;
    };
    // Stored COM2, COM8 and an index far past the four ports are each replaced by the first open
    // port, and the store is repaired to that index. Stored 2147483647 is printed as
    // COM2147483648, one above, without wrapping an int.
    const Case cases[] = {
        {1,
         {1, 3},
         "The previously selected COM2 port is no longer\r\navailable.  Changed selection to COM1",
         0},
        {7,
         {3},
         "The previously selected COM8 port is no longer\r\navailable.  Changed selection to COM3",
         2},
        {2147483647,
         {4},
         "The previously selected COM2147483648 port is no longer\r\navailable.  Changed selection "
         "to COM4",
         3},
    };
    for (const Case& c : cases) {
        FakeLink l;
        FakeSettings s;
        ScriptedResponder m;
        PortState p;
        for (int port : c.free) l.opens[port] = true;
        s.portIndex = c.stored;
        // A temporary PortSelection for each case; the results are read from p, s and l, which
        // outlive it.
        PortSelection(p, l, s, m).ValidatePortSelection();
        ASSERT_EQ(m.asked.size(), 1u) << c.stored;
        EXPECT_EQ(m.asked[0].id, 0u);
        EXPECT_EQ(m.asked[0].text, c.expectedText);
        EXPECT_EQ(s.portIndex, c.expectedIndex);
        EXPECT_EQ(p.selectedPortIndex, c.expectedIndex);
        // The link ends on the replacement, whose port number is its index plus one.
        EXPECT_EQ(l.openPort, c.expectedIndex + 1);
    }
}

TEST_F(PortSelectionTest, ValidationKeepsAWorkingPortAndCountsAvailablePorts) {
    link.opens[2] = link.opens[3] = true;
    settings.portIndex = 2;
    ports.availablePortCount = 9;  // reset by the validation
    // COM3 is stored and opens, so there is no message and no write. The preset count of 9 is
    // replaced by the 2 ports that opened.
    selection.ValidatePortSelection();
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_TRUE(settings.stores.empty());
    EXPECT_EQ(ports.availablePortCount, 2);
    EXPECT_EQ(link.openPort, 3);
    // Probing selects ports 1 to 4 in turn, and the last entry, 3, is the kept port.
    EXPECT_EQ(link.selected, (std::vector<int>{1, 2, 3, 4, 3}));
}

TEST_F(PortSelectionTest, EnterOnARadioChoosesThatPortWithoutClosing) {
    link.opens[2] = link.opens[3] = true;
    // ProbePorts fills ports, which the dialog reads to enable radios. Enter on COM2's radio sets
    // the selection in ports but leaves the dialog open; COM1's tooltip carries its device and
    // failure reason.
    selection.ProbePorts();
    ComPortDialog dialog(ports, link, settings, messages);
    dialog.show();
    dialog.Radio(1)->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.Radio(1), &enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ports.selectedPortIndex, 1);
    EXPECT_TRUE(dialog.Radio(1)->isChecked());
    EXPECT_NE(dialog.Radio(0)->toolTip().indexOf("/dev/ttyS0"), -1);
    EXPECT_NE(dialog.Radio(0)->toolTip().indexOf("does not exist"), -1);
}

// Enter wherever the focus is, in the first-run dialog (no owner) and in the one the menu opens
// (owned by the window): what closes, which texts change, what is stored. COM1 and COM2 open;
// /dev/ttyUSB7 is a device that opens once a port is pointed at it.
TEST(ComPortDialogKeys, EnterInEveryPlaceOfBothDialogs) {
    // Open means the dialog stayed visible after Enter; Ok and Cancel name how it closed.
    enum class Ends { Open, Ok, Cancel };
    struct Case {
        const char* what;
        const char* focus;  // object name of the control Enter is pressed on
        const char* typed;  // typed into the focused box first; null: nothing typed
        Ends ends;
        std::map<int, std::string> stored;  // devices stored, by port
        std::vector<int> portStores;        // "GUI Serial Port Index" writes
        int selected;
    } cases[] = {
        {"box COM1", "deviceCOM1", nullptr, Ends::Ok, {}, {0}, 0},
        {"box COM2", "deviceCOM2", nullptr, Ends::Ok, {}, {0}, 0},
        {"box COM3", "deviceCOM3", nullptr, Ends::Ok, {}, {0}, 0},
        {"box COM4", "deviceCOM4", nullptr, Ends::Ok, {}, {0}, 0},
        {"typed device", "deviceCOM3", "/dev/ttyUSB7", Ends::Ok, {{3, "/dev/ttyUSB7"}}, {0}, 0},
        {"typed non-path", "deviceCOM2", "ttyUSB7", Ends::Open, {}, {}, 0},
        {"radio COM2", "control1054", nullptr, Ends::Open, {}, {}, 1},
        {"OK", "control1", nullptr, Ends::Ok, {}, {0}, 0},
        {"Cancel", "control2", nullptr, Ends::Cancel, {}, {}, 0},
    };
    // Every case runs for the first-run dialog, which has no owner, and for the menu's, owned by a
    // plain widget. Enter in any device box or on OK closes accepted and writes index 0, with a
    // typed path stored for its port. A typed name that is not a path keeps the dialog open with a
    // reason for COM2. Enter on COM2's radio only selects it, and Enter on Cancel closes rejected
    // and writes nothing.
    for (bool fromMenu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fromMenu ? " (menu)" : " (first run)"));
            FakeLink link;
            link.opens[1] = link.opens[2] = true;
            link.working = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB7"};
            // The only device present: the item Enter used to put into every box.
            link.present = {{"/dev/ttyS0", "/dev/ttyS0"}};
            FakeSettings settings;
            ScriptedResponder messages;
            PortState ports;
            // Availability of COM1 and COM2 is set by hand instead of by probing, matching the
            // ports the link opens.
            ports.portAvailable[0] = ports.portAvailable[1] = 1;
            QWidget owner;
            ComPortDialog d(ports, link, settings, messages, fromMenu ? &owner : nullptr);
            d.show();
            // The dialog is made the active window so focus and key clicks reach its controls.
            QApplication::setActiveWindow(&d);
            auto* target = d.findChild<QWidget*>(QLatin1String(c.focus));
            ASSERT_NE(target, nullptr);
            target->setFocus();
            if (c.typed) {
                auto* box = qobject_cast<QComboBox*>(target);
                // Selecting all first makes the typed text replace the box's current device
                // instead of adding to it.
                box->lineEdit()->selectAll();
                QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

            const bool open = d.isVisible();
            EXPECT_EQ(open, c.ends == Ends::Open);
            if (!open) {
                // A rejected dialog's result is 0.
                EXPECT_EQ(d.result(), c.ends == Ends::Ok ? QDialog::Accepted : 0);
            }
            for (int i = 0; i < 4; ++i) {
                // The box that was typed into shows the typed text, and every other box keeps the
                // default /dev/ttyS device for its index. The C string is compared with a
                // std::string, so this compares text.
                const std::string expected =
                    c.typed && c.focus == "deviceCOM" + std::to_string(i + 1)
                        ? c.typed
                        : "/dev/ttyS" + std::to_string(i);
                EXPECT_EQ(d.Device(i)->currentText().toStdString(), expected) << i;
            }
            EXPECT_EQ(settings.storedDevices, c.stored);
            EXPECT_EQ(settings.stores, c.portStores);
            EXPECT_EQ(ports.selectedPortIndex, c.selected);
            if (std::string(c.what) == "typed non-path") {
                EXPECT_EQ(d.Reason(1)->text(), "not a device path");
            }
        }
    }
}

// A device typed or picked is tried at once (its port becomes choosable) but kept only by OK:
// Cancel leaves the mapping, the boxes and the ports' states as they were.
TEST(ComPortDialogKeys, DeviceTakesEffectOnOkAndCancelLeavesTheMapping) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        FakeLink link;
        link.opens[1] = true;
        link.working = {"/dev/ttyS0", "/dev/ttyUSB7"};
        link.present = {{"/dev/ttyUSB7", "USB adapter 7"}};
        FakeSettings settings;
        ScriptedResponder messages;
        PortState ports;
        ports.portAvailable[0] = 1;
        ComPortDialog d(ports, link, settings, messages);
        d.show();
        QApplication::setActiveWindow(&d);
        // COM3 picked from the list by its label, COM4 typed and left with Tab.
        d.Device(2)->setFocus();
        // Choosing entry 0 of COM3's list and emitting activated acts like picking it by mouse.
        // The box then shows the device path, not the label.
        d.Device(2)->setCurrentIndex(0);
        emit d.Device(2)->activated(0);
        d.Device(3)->setFocus();
        d.Device(3)->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/dev/ttyUSB7"));
        // Tab leaves the COM4 box, which takes the typed path. Both ports become choosable at
        // once, but nothing is stored yet.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(d.Radio(2)->isEnabled());
        EXPECT_TRUE(d.Radio(3)->isEnabled());
        EXPECT_TRUE(settings.storedDevices.empty());
        EXPECT_EQ(d.Device(2)->currentText(), "/dev/ttyUSB7");

        if (ok) {
            d.Radio(2)->click();
            // Port 3 is made to open before OK, since OK on a port that fails reports and stores
            // nothing.
            link.opens[3] = true;
            d.findChild<QPushButton*>("control1")->click();
            // OK stores the devices of both boxes by port number, and index 2 for COM3.
            EXPECT_EQ(settings.storedDevices,
                      (std::map<int, std::string>{{3, "/dev/ttyUSB7"}, {4, "/dev/ttyUSB7"}}));
            EXPECT_EQ(settings.stores, std::vector<int>{2});
        } else {
            d.findChild<QPushButton*>("control2")->click();
            EXPECT_TRUE(settings.storedDevices.empty());
            // Cancel restores the default devices and makes COM3 and COM4 unavailable again.
            EXPECT_EQ(d.Device(2)->currentText(), "/dev/ttyS2");
            EXPECT_EQ(d.Device(3)->currentText(), "/dev/ttyS3");
            EXPECT_EQ(ports.portAvailable[2], 0);
            EXPECT_EQ(ports.portAvailable[3], 0);
            EXPECT_FALSE(d.Radio(2)->isEnabled());
        }
    }
}

}  // namespace
}  // namespace zr415::gui::test
