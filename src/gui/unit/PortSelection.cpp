/*
 * Picks the COM port at start-up. It probes COM1..COM4 into the shared PortState, runs the COM
 * port dialog on first start, and on later starts opens the stored port or else the first one that
 * opened. FirstRunPortSetup hands over to ValidatePortSelection when the user confirms choosing no
 * port.
 */
#include "gui/unit/PortSelection.h"

#include <QDialog>
#include <cstdio>

#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/LineSettings.h"
#include "core/unit/UnitStatus.h"
#include "gui/services/ShellLink.h"
#include "gui/services/ShellSettings.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/PortState.h"

namespace zr415::gui {

namespace {
// Every open in this file uses this baud.
constexpr int kBaud = unit::kUnitBaud;
using res::sid::kConfirmNoPort;
using res::sid::kNoPorts;
}  // namespace

PortSelection::PortSelection(PortState& ports, ShellLink& link, ShellSettings& settings,
                             msgbox::MessageHook& messages)
    : ports_(ports), link_(link), settings_(settings), messages_(messages) {}

// The available count is only added to here; ValidatePortSelection sets it to zero first.
void PortSelection::ProbePorts() {
    // Network ports first, side by side: one by one, servers that do not answer would hold
    // the start-up for the connect bound each.
    const std::array<int, 4> network = link_.ProbeNetworkPorts();
    for (int port = 1; port <= 4; ++port) {
        const int probed = network[port - 1];
        // Ports that are not network ports are tested by a real open, so the link is left on the
        // last such port tried.
        const bool opened = probed != ShellLink::kNotProbed
                                ? probed == unit::StatusOk
                                : link_.SelectPort(port, kBaud) == unit::StatusOk;
        ports_.portAvailable[port - 1] = opened ? 1 : 0;
        if (opened) ++ports_.availablePortCount;
    }
}

// The dialog is built before the probe, and ShowProbeResults then reads the probe's results into
// it.
void PortSelection::FirstRunPortSetup() {
    ComPortDialog dialog(ports_, link_, settings_, messages_);
    ProbePorts();
    dialog.ShowProbeResults();
    // Cancel asks for confirmation; Cancel on that box shows the dialog again.
    for (;;) {
        const int result = dialog.exec();
        if (result == QDialog::Accepted) return;
        if (messages_.DoMessageBox(kConfirmNoPort, res::LoadString(kConfirmNoPort),
                                   msgbox::MB_OKCANCEL) == msgbox::IDOK) {
            // With -1 selected, ValidatePortSelection shows no lost-port message, picks the first
            // port that opened and stores it.
            settings_.StorePortIndex(-1);
            ports_.selectedPortIndex = -1;
            ValidatePortSelection();
            return;
        }
    }
}

void PortSelection::ValidatePortSelection() {
    ports_.selectedPortIndex = settings_.StoredPortIndex();
    ports_.availablePortCount = 0;
    ProbePorts();
    // If no port opened, the selection stays as stored and the link is not opened again.
    if (ports_.availablePortCount == 0) {
        messages_.DoMessageBox(kNoPorts, res::LoadString(kNoPorts), msgbox::MB_OK);
        return;
    }
    const int stored = ports_.selectedPortIndex;
    // The range is checked before portAvailable is read, so a damaged index counts as unavailable.
    if (stored < 0 || stored > 3 || ports_.portAvailable[stored] == 0) {
        int first = 0;
        while (ports_.portAvailable[first] == 0) ++first;
        ports_.selectedPortIndex = first;
        if (stored != -1) {
            char text[128];
            // For example, stored 7 and first 0 give COM8 and COM1.
            std::snprintf(text, sizeof text,
                          "The previously selected COM%lld port is no longer\r\navailable.  "
                          "Changed selection to COM%d",
                          // A damaged store can hold any 32-bit value; widen before adding.
                          static_cast<long long>(stored) + 1, first + 1);
            messages_.DoMessageBox(0, text, msgbox::MB_OK);
        }
        // The stored choice is replaced whenever it was not available.
        settings_.StorePortIndex(first);
    }
    // An index of 0..3 becomes port number 1..4.
    link_.SelectPort(ports_.selectedPortIndex + 1, kBaud);
}

}  // namespace zr415::gui
