/*
 * Drives PortChoice, which owns its PortState, through first-run setup, validation of a stored
 * port and keyboard choice in ComPortDialog, using a fake link, fake settings and a scripted
 * message responder. Each test sets which port numbers open in the fake link, scripts the answers
 * to any messages, and lets OnEachModal act on the dialog while it runs modally. It then checks
 * the message ids asked, what the settings stored and which port the link opened. Port numbers are
 * one above the radio and setting indexes, so radio 2 is COM3 and opens link port 3.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "GuiFakes.h"
#include "core/msgbox/MessageStyle.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/PortChoice.h"
#include "gui/unit/PortState.h"

namespace zr415::gui::test {
namespace {

using msgbox::IDCANCEL;
using msgbox::IDOK;

// Members are initialised in declaration order, so the three fakes exist before selection is built
// from them, and ports can bind to selection's state only once selection exists.
struct PortSelectionTest : ::testing::Test {
    FakeLink link;
    FakeSettings settings;
    ScriptedResponder messages;
    PortChoice selection{link, settings, messages};
    PortState& ports = selection.State();

    // Message ids in the order they were asked, so a test checks both which messages appeared and
    // their sequence.
    std::vector<std::uint32_t> MessageIds() const {
        std::vector<std::uint32_t> ids;
        for (const auto& m : messages.asked) ids.push_back(m.id);
        return ids;
    }
};

TEST_F(PortSelectionTest, FirstRunWithoutPortsShowsDisabledRadiosThenConfirmsAndReportsNoPorts) {
    std::vector<bool> enabled;
    // No port opens in a fresh fake link, so every radio should be disabled; control2 is the
    // Cancel button.
    OnEachModal<ComPortDialog>(1, [&](ComPortDialog& d) {
        for (int i = 0; i < 4; ++i) enabled.push_back(d.Radio(i)->isEnabled());
        d.findChild<QPushButton*>("control2")->click();
    });
    // Both answers are OK: one for the OK/Cancel confirmation that follows the Cancel, one for the
    // message after it, which leaves no port chosen in settings or state and none opened.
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
    // COM3 and COM4 open. The first run checks COM3 and cancels; the confirmation is answered
    // Cancel, so the dialog comes back with COM3 still checked, and OK there stores index 2 and
    // opens port 3.
    link.opens[2] = link.opens[3] = true;
    int runs = 0;
    bool com3StillChecked = false;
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
    // COM2 and COM4 open. The dialog is closed by reject rather than a button; after the one
    // message, answered OK, the first port that opens, COM2 at index 1, is used.
    link.opens[2] = link.opens[4] = true;
    OnEachModal<ComPortDialog>(1, [&](ComPortDialog& d) {
        EXPECT_TRUE(d.Radio(0)->isChecked());  // COM 1 checked although it did not open
        EXPECT_FALSE(d.Radio(0)->isEnabled());
        EXPECT_TRUE(d.Radio(1)->isEnabled());
        d.reject();
    });
    messages.answers = {IDOK};
    selection.FirstRunPortSetup();

    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{121});
    // "None chosen" stays stored: the first free port is this run's, not the user's pick.
    EXPECT_EQ(settings.stores, (std::vector<int>{-1}));
    EXPECT_EQ(ports.selectedPortIndex, 1);
    EXPECT_EQ(link.openPort, 2);
}

TEST_F(PortSelectionTest, OkOnAPortThatFailsReportsAndStoresNothing) {
    // Nothing opens, so OK on the default COM1 ends in a single message and no settings write.
    OnEachModal<ComPortDialog>(
        1, [&](ComPortDialog& d) { d.findChild<QPushButton*>("control1")->click(); });
    selection.FirstRunPortSetup();
    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{120});
    EXPECT_TRUE(settings.stores.empty());
}

// A stored port whose device is away is replaced for this run only, with the reason; a stored
// value that names no port is repaired in the store.
TEST_F(PortSelectionTest, ValidationReplacesAStoredPortThatNoLongerOpensForThisRun) {
    // Each case builds its own fakes and PortChoice, so no state carries from one case to the
    // next.
    struct Case {
        int stored;
        std::vector<int> free;  // port numbers that open
        const char* expectedText;
        int expectedIndex;
        int expectedStored;
    };
    // Stored 1 and 3 name real ports (COM2, COM4): the text adds the link's reason and the stored
    // value stays. Stored 7 and 2147483647 name no port: there is no reason line and the store
    // becomes the replacement index. The last case prints stored plus one as 2147483648, without
    // wrapping an int.
    const Case cases[] = {
        {1,
         {1, 3},
         "The previously selected COM2 port is no longer\r\navailable.  Changed selection to "
         "COM1\r\nThe device does not exist.\r\nCOM2 stays the stored choice for the next start.",
         0, 1},
        {3,
         {2},
         "The previously selected COM4 port is no longer\r\navailable.  Changed selection to "
         "COM2\r\nThe device does not exist.\r\nCOM4 stays the stored choice for the next start.",
         1, 3},
        {7,
         {3},
         "The previously selected COM8 port is no longer\r\navailable.  Changed selection to COM3",
         2, 2},
        {2147483647,
         {4},
         "The previously selected COM2147483648 port is no longer\r\navailable.  Changed selection "
         "to COM4",
         3, 3},
    };
    for (const Case& c : cases) {
        FakeLink l;
        FakeSettings s;
        ScriptedResponder m;
        for (int port : c.free) l.opens[port] = true;
        s.portIndex = c.stored;
        PortChoice choice(l, s, m);
        choice.ValidatePortSelection();
        ASSERT_EQ(m.asked.size(), 1u) << c.stored;
        // Id 0 marks a message given by its text alone.
        EXPECT_EQ(m.asked[0].id, 0u);
        EXPECT_EQ(m.asked[0].text, c.expectedText);
        EXPECT_EQ(s.portIndex, c.expectedStored) << c.stored;
        EXPECT_EQ(choice.CurrentPortIndex(), c.expectedIndex);
        // The link ends on the replacement, whose port number is its index plus one.
        EXPECT_EQ(l.openPort, c.expectedIndex + 1);
    }
}

// With no port at all, the link names the stored port rather than the last one probed, so the
// window speaks of the checked port.
TEST_F(PortSelectionTest, ValidationWithoutPortsLeavesTheLinkOnTheStoredPort) {
    settings.portIndex = 1;
    selection.ValidatePortSelection();
    EXPECT_EQ(MessageIds(), std::vector<std::uint32_t>{57603});
    // With stored index 1 and nothing open, the link probes ports 1 to 4 and is then set back to
    // port 2, the stored one; nothing is written.
    EXPECT_EQ(link.selected, (std::vector<int>{1, 2, 3, 4, 2}));
    EXPECT_EQ(selection.CurrentPortIndex(), 1);
    EXPECT_TRUE(settings.stores.empty());
}

TEST_F(PortSelectionTest, ValidationKeepsAWorkingPortAndCountsAvailablePorts) {
    link.opens[2] = link.opens[3] = true;
    settings.portIndex = 2;
    ports.availablePortCount = 9;  // reset by the validation
    selection.ValidatePortSelection();
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_TRUE(settings.stores.empty());
    // The count becomes 2 because COM3 and COM4 opened.
    EXPECT_EQ(ports.availablePortCount, 2);
    EXPECT_EQ(link.openPort, 3);
    // Probing selects ports 1 to 4 in turn; the final 3 is the kept stored port, COM3.
    EXPECT_EQ(link.selected, (std::vector<int>{1, 2, 3, 4, 3}));
}

TEST_F(PortSelectionTest, EnterOnARadioChoosesThatPortWithoutClosing) {
    link.opens[2] = link.opens[3] = true;
    // ProbePorts fills the state the dialog reads, so COM2 and COM3 are enabled. Enter on COM2's
    // radio picks it while the dialog stays open, and COM1's tooltip names its device and why it
    // failed.
    selection.ProbePorts();
    ComPortDialog dialog(ports, link, settings, messages);
    dialog.show();
    dialog.Radio(1)->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.Radio(1), &enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.PickedIndex(), 1);
    EXPECT_TRUE(dialog.Radio(1)->isChecked());
    EXPECT_NE(dialog.Radio(0)->toolTip().indexOf("/dev/ttyS0"), -1);
    EXPECT_NE(dialog.Radio(0)->toolTip().indexOf("does not exist"), -1);
}

}  // namespace
}  // namespace zr415::gui::test
