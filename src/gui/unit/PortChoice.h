#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>

#include "gui/unit/PortState.h"

class QMenu;
class QWidget;

namespace zr415::msgbox {
class MessageHook;
}

namespace zr415::gui {

class ComPortDialog;
class PortService;
class SettingsService;

// Which COM port the link uses, from start-up to the end of the run: the first-run dialog, the
// start-up check of the stored port, the port menu's items, the Devices dialog, releasing the
// port, and the messages of each. It holds the one port state; the main window only places the
// menu and refreshes the unit when the port changes.
class PortChoice : public QObject {
    Q_OBJECT
public:
    PortChoice(PortService& link, SettingsService& settings, msgbox::MessageHook& messages,
               QObject* parent = nullptr);

    // The chosen port (the checked item) and which ports opened when last probed.
    const PortState& State() const { return state_; }
    // Tests and tools set up a state without probing.
    PortState& State() { return state_; }
    int CurrentPortIndex() const { return state_.selectedPortIndex; }

    // --- start-up ---
    // Tries COM1..COM4 in turn; fills the available flags and adds to the count.
    void ProbePorts();
    // First start: probe, then the COM port dialog until the user chooses or confirms choosing
    // later.
    void FirstRunPortSetup();
    // Later starts, or after the user declined to choose: probe, then open the stored port, or
    // for this run the first one that opens. The stored choice is kept (its device may be back
    // next time) unless it names no port at all.
    void ValidatePortSelection();

    // --- while the main window runs ---
    // Takes over the items COM 1..COM 4 of `menu`: their checks, greying and devices, probed
    // again whenever the menu opens. Adds a separator and "Devices..." and returns that item;
    // its command is the caller's to wire to OpenDevicesDialog.
    QAction* AttachMenu(QMenu* menu, QAction* const (&portItems)[4]);
    // A port menu item chosen. The checked item does nothing while the link is open on its
    // port, and opens it again otherwise. Another port that fails leaves the link on the port it
    // had. True when the link is open on the port afterwards.
    bool ChoosePort(int index);
    // Settings > Communication Setup > Devices...: the COM port dialog over `parent`; its OK
    // chooses the port as the menu does.
    void OpenDevicesDialog(QWidget* parent);
    // Closes the port so another program may use it; the next exchange opens it again.
    void ReleasePort();

signals:
    // The link speaks on another port now, or lost the one it had: what the window shows of the
    // unit must be read again.
    void PortChanged();
    // The port was closed on request.
    void PortReleased();

private:
    // Puts the check on the current port's item alone.
    void SyncChecks();
    // Greys the items whose port did not open, probing again first when `probe`, and shows
    // each item's device.
    void UpdateMenu(bool probe);

    PortService& link_;
    SettingsService& settings_;
    msgbox::MessageHook& messages_;
    PortState state_;
    // The items of the window's menu, which may go before this object does.
    QPointer<QAction> items_[4];
};

}  // namespace zr415::gui
