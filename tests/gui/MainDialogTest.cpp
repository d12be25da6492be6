/*
 * Drives the main dialog against fakes for the link, settings, message prompts and file dialogs,
 * checking its COM-port menu, keyboard handling, control placement, start-up ping and exit. Each
 * window is built through Make, which pairs it with its own PortChoice whose selected index and
 * per-port availability are set before the dialog is constructed, so the menu reflects them from
 * the start. Port changes are triggered through the dialog's command actions. The tests then read
 * the menu checks, the indices stored in the fake settings, the select calls recorded by the fake
 * link and the prompts captured by the responder.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "GuiFakes.h"
#include "gui/app/CommandIds.h"
#include "gui/app/MainDialog.h"
#include "gui/unit/PortChoice.h"
#include "gui/widgets/ControlId.h"
#include "gui/widgets/EmptyTextListView.h"

namespace zr415::gui::test {
namespace {

// Windows from repeated Make calls share one fake link, settings object and responder, so each
// test reads a single record of selects, stores and prompts across all its windows.
struct MainDialogTest : ::testing::Test {
    FakeLink link;
    FakeSettings settings;
    ScriptedResponder messages;
    NoFileDialogs files;
    // Availability per zero-based port index, COM1 to COM4; the 0 makes COM2 unavailable, so its
    // menu item is greyed.
    int available[4] = {1, 0, 1, 1};
    // Each PortChoice lives as long as the fixture because the dialog context holds only a raw
    // pointer to it.
    std::vector<std::unique_ptr<PortChoice>> choices;  // one per window

    std::unique_ptr<MainDialog> Make(int currentPort) {
        MainDialogContext c;
        c.messages = &messages;
        c.link = &link;
        c.settings = &settings;
        c.fileDialogs = &files;
        choices.push_back(std::make_unique<PortChoice>(link, settings, messages));
        c.ports = choices.back().get();
        // Set before the dialog is built so the menu starts with the right check and enabled
        // items; -1 means no port is selected.
        c.ports->State().selectedPortIndex = currentPort;
        for (int i = 0; i < 4; ++i) c.ports->State().portAvailable[i] = available[i];
        return std::make_unique<MainDialog>(c);
    }

    // Reads COM1..COM4 in order; the loop assumes the four command ids are consecutive.
    static std::vector<bool> Checks(MainDialog& d) {
        std::vector<bool> v;
        for (int c = cmd::kCom1; c <= cmd::kCom4; ++c) v.push_back(d.CommandAction(c)->isChecked());
        return v;
    }
};

TEST_F(MainDialogTest, PortMenuGreysUnavailablePortsAndChecksTheCurrentOne) {
    auto d = Make(2);
    std::vector<bool> enabled;
    for (int c = cmd::kCom1; c <= cmd::kCom4; ++c)
        enabled.push_back(d->CommandAction(c)->isEnabled());
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, true}));
    // Index 2 is COM3, so only its item is checked.
    EXPECT_EQ(Checks(*d), (std::vector<bool>{false, false, true, false}));

    auto none = Make(-1);
    EXPECT_EQ(Checks(*none), std::vector<bool>(4, false));
}

TEST_F(MainDialogTest, SelectComPortMovesTheCheckOnSuccessAndKeepsItOnFailure) {
    auto d = Make(0);
    // opens is keyed by port number, 1 for COM1, unlike the zero-based indices; only COM4 will
    // open, so the COM3 attempt below fails.
    link.opens[4] = true;
    d->CommandAction(cmd::kCom4)->trigger();
    EXPECT_EQ(Checks(*d), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(d->CurrentPortIndex(), 3);
    // A successful change stores the new index, 3, exactly once.
    EXPECT_EQ(settings.stores, std::vector<int>{3});
    EXPECT_TRUE(messages.asked.empty());

    // COM3 was free at start-up but fails now: the link goes back to COM4, which keeps its
    // mark; the message names the port, the reason and the port kept.
    d->CommandAction(cmd::kCom3)->trigger();
    EXPECT_EQ(Checks(*d), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(d->CurrentPortIndex(), 3);
    EXPECT_EQ(settings.stores, std::vector<int>{3});
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 1103u);
    EXPECT_EQ(messages.asked[0].text,
              "Sorry, could not select COM3.\r\nThe device does not exist.\r\nCOM4 stays "
              "selected.");
    // The last select call reopened COM4 after the COM3 attempt.
    EXPECT_EQ(link.selected.back(), 4);
    EXPECT_EQ(link.openPort, 4);

    // The checked item does nothing, even though its port would now fail.
    link.opens[4] = false;
    // Comparing the select count before and after shows that triggering the checked item never
    // reaches the link.
    const auto selects = link.selected.size();
    d->CommandAction(cmd::kCom4)->trigger();
    EXPECT_EQ(link.selected.size(), selects);
    EXPECT_EQ(Checks(*d), (std::vector<bool>{false, false, false, true}));

    // Neither COM3 nor COM4 opens: no port is checked, and the message says both.
    messages.asked.clear();
    d->CommandAction(cmd::kCom3)->trigger();
    EXPECT_EQ(Checks(*d), std::vector<bool>(4, false));
    // With both attempts failed the dialog holds no port, index -1.
    EXPECT_EQ(d->CurrentPortIndex(), -1);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 1104u);
    EXPECT_EQ(messages.asked[0].text,
              "Sorry, could not select COM3.\r\nThe device does not exist.\r\nCOM4 could not be "
              "opened again either:\r\nThe device does not exist.\r\nNo COM port is selected.");

    // With no port in use there is none to go back to: the port and the reason only.
    auto none = Make(-1);
    messages.asked.clear();
    // This window shares the fake link, where opens[1] is still false, so COM1 fails.
    none->CommandAction(cmd::kCom1)->trigger();
    EXPECT_EQ(Checks(*none), std::vector<bool>(4, false));
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 1112u);
    EXPECT_EQ(messages.asked[0].text,
              "Sorry, could not select COM1.\r\nThe device does not exist.");

    // The failed item stays choosable: once its port opens, choosing it again works.
    link.opens[3] = true;
    // The earlier failure did not grey COM3 in the first window.
    EXPECT_TRUE(d->CommandAction(cmd::kCom3)->isEnabled());
    d->CommandAction(cmd::kCom3)->trigger();
    EXPECT_EQ(Checks(*d), (std::vector<bool>{false, false, true, false}));
    // Settings receive only successful choices: 3 from the first change, then 2 for COM3.
    EXPECT_EQ(settings.stores, (std::vector<int>{3, 2}));
}

TEST_F(MainDialogTest, KeysEscapeEnterAndAccelerators) {
    auto d = Make(0);
    d->show();
    // The first argument of each recorded emission is the dispatched command id.
    QSignalSpy commands(d.get(), &MainDialog::CommandDispatched);
    auto* uploadList = FindControl<QListWidget>(d.get(), cmd::kUploadList);
    auto* library = FindControl<EmptyTextListView>(d.get(), cmd::kLibraryList);
    ASSERT_TRUE(uploadList && library);

    // Escape and Return in either list must neither close the dialog nor dispatch a command.
    for (QWidget* target : {static_cast<QWidget*>(library), static_cast<QWidget*>(uploadList)}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_EQ(commands.count(), 0);

    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int command;
    };
    for (const Key& k : {Key{Qt::Key_Delete, Qt::NoModifier, cmd::kRemove},
                         Key{Qt::Key_A, Qt::ControlModifier, cmd::kSelectAll},
                         Key{Qt::Key_N, Qt::ControlModifier, cmd::kFileNew},
                         Key{Qt::Key_O, Qt::ControlModifier, cmd::kFileOpen},
                         Key{Qt::Key_S, Qt::ControlModifier, cmd::kFileSave}}) {
        commands.clear();
        // Every accelerator is sent to the upload list, so each must work while a list holds the
        // focus.
        QTest::keyClick(uploadList, k.key, k.mods);
        // Exactly one dispatch per key; the streamed id names the failing case.
        ASSERT_EQ(commands.count(), 1) << k.command;
        EXPECT_EQ(commands[0][0].toInt(), k.command);
    }
    EXPECT_TRUE(d->isVisible());
}

TEST_F(MainDialogTest, ControlsSitAtTheirDialogUnitRectangles) {
    auto d = Make(0);
    struct Expect {
        int id;
        int x, y, w, h;
    };
    // Expected rectangles are in dialog units and converted with the dialog's own font units, so
    // the check holds for any font.
    const FontUnits& u = d->units();
    for (const Expect& e :
         {Expect{cmd::kBrowse, 10, 5, 50, 14}, Expect{cmd::kLibraryList, 10, 23, 463, 92},
          Expect{cmd::kUploadList, 192, 149, 94, 84}, Expect{cmd::kGauge, 380, 142, 12, 78},
          Expect{cmd::kLoadedList, 15, 269, 452, 73}, Expect{cmd::kEraseAll, 68, 252, 50, 14}}) {
        QWidget* w = FindControl<QWidget>(d->Client(), e.id);
        ASSERT_NE(w, nullptr) << e.id;
        EXPECT_EQ(w->geometry(), u.Rect(e.x, e.y, e.w, e.h)) << e.id;
    }
    EXPECT_EQ(d->Client()->size(), u.Size(483, 367));
    EXPECT_FALSE(FindControl<QPushButton>(d.get(), cmd::kRemove)->isEnabled());
    EXPECT_FALSE(FindControl<QPushButton>(d.get(), cmd::kUpload)->isEnabled());
    EXPECT_EQ(d->LibraryList()->EmptyText(), "There are no bitstreams in the selected directory.");
    EXPECT_EQ(d->LoadedList()->EmptyText(), "No Items");
    EXPECT_TRUE(d->windowTitle().startsWith("ZR415 Zidavuzuz Ozevez"))
        << d->windowTitle().toStdString();
}

TEST_F(MainDialogTest, PingsTheUnitOnlyAfterTheFirstPaint) {
    // Lets COM1, the port Make(0) selects, open so the ping can reach the unit.
    link.opens[1] = true;
    auto d = Make(0);
    EXPECT_EQ(link.pings, 0);
    QSignalSpy done(d.get(), &MainDialog::StartupWorkFinished);
    d->show();
    // Still no ping right after show() returns: the start-up work runs later, from the event loop.
    EXPECT_EQ(link.pings, 0);
    // Waits up to 30 seconds for the start-up work to report that it has finished.
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(link.pings, 1);
}

TEST_F(MainDialogTest, ExitClosesTheWindow) {
    auto d = Make(0);
    d->show();
    d->CommandAction(cmd::kFileExit)->trigger();
    EXPECT_FALSE(d->isVisible());
}

}  // namespace
}  // namespace zr415::gui::test
