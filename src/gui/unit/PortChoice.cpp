#include "gui/unit/PortChoice.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <array>
#include <cstdint>
#include <string>

#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/LineSettings.h"
#include "core/unit/UnitStatus.h"
#include "gui/services/PortService.h"
#include "gui/services/SettingsService.h"
#include "gui/unit/ComPortDialog.h"

namespace zr415::gui {

namespace {
constexpr int kBaud = unit::kUnitBaud;

bool IsPortIndex(int index) { return index >= 0 && index <= 3; }

}  // namespace

PortChoice::PortChoice(PortService& link, SettingsService& settings, msgbox::MessageHook& messages,
                       QObject* parent)
    : QObject(parent), link_(link), settings_(settings), messages_(messages) {}

void PortChoice::ProbePorts() {
    // Network ports first, side by side: one by one, servers that do not answer would hold
    // the start-up for the connect bound each.
    const std::array<int, 4> network = link_.ProbeNetworkPorts();
    for (int port = 1; port <= 4; ++port) {
        const int probed = network[port - 1];
        const bool opened = probed != PortService::kNotProbed
                                ? probed == unit::StatusOk
                                : link_.SelectPort(port, kBaud) == unit::StatusOk;
        state_.portAvailable[port - 1] = opened ? 1 : 0;
        if (opened) ++state_.availablePortCount;
    }
}

void PortChoice::FirstRunPortSetup() {
    ComPortDialog dialog(state_, link_, settings_, messages_);
    ProbePorts();
    dialog.ShowProbeResults();
    for (;;) {
        if (dialog.exec() == QDialog::Accepted) return;
        if (messages_.DoMessageBox(res::sid::kConfirmNoPort, res::Text(res::sid::kConfirmNoPort),
                                   msgbox::MB_OKCANCEL) == msgbox::IDOK) {
            settings_.StorePortIndex(-1);
            state_.selectedPortIndex = -1;
            ValidatePortSelection();
            return;
        }
    }
}

void PortChoice::ValidatePortSelection() {
    state_.selectedPortIndex = settings_.StoredPortIndex();
    state_.availablePortCount = 0;
    ProbePorts();
    const int stored = state_.selectedPortIndex;
    if (state_.availablePortCount == 0) {
        messages_.DoMessageBox(res::sid::kNoPorts, res::Text(res::sid::kNoPorts), msgbox::MB_OK);
        // The probe left the link on COM4: it names the checked port instead, so the window and
        // the next exchange speak of that one, and it opens once its device is there.
        if (IsPortIndex(stored)) link_.SelectPort(stored + 1, kBaud);
        return;
    }
    if (!IsPortIndex(stored) || state_.portAvailable[stored] == 0) {
        int first = 0;
        while (state_.portAvailable[first] == 0) ++first;
        state_.selectedPortIndex = first;
        if (stored != -1) {
            std::string message = res::Text(
                res::sid::kPortNoLongerAvailable,
                // A damaged store can hold any 32-bit value; widen before adding.
                {std::to_string(static_cast<long long>(stored) + 1), std::to_string(first + 1)});
            if (IsPortIndex(stored)) {
                const std::string reason = link_.OpenProblem(stored + 1);
                if (!reason.empty()) message += "\r\n" + reason;
                message +=
                    "\r\n" + res::Text(res::sid::kPortStaysStored, {std::to_string(stored + 1)});
            }
            messages_.DoMessageBox(0, message, msgbox::MB_OK);
        }
        // A device that is away today may be back tomorrow: only a value that names no port
        // at all is replaced in the store. "None chosen" stays so.
        if (stored != -1 && !IsPortIndex(stored)) settings_.StorePortIndex(first);
    }
    link_.SelectPort(state_.selectedPortIndex + 1, kBaud);
}

QAction* PortChoice::AttachMenu(QMenu* menu, QAction* const (&portItems)[4]) {
    for (int i = 0; i < 4; ++i) {
        items_[i] = portItems[i];
        if (items_[i]) items_[i]->setCheckable(true);
    }
    // Probed again on every opening: a port plugged in since start-up can be chosen.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateMenu(true); });
    menu->addSeparator();
    QAction* devices = menu->addAction(QStringLiteral("&Devices..."));
    SyncChecks();
    UpdateMenu(false);
    return devices;
}

void PortChoice::SyncChecks() {
    for (int i = 0; i < 4; ++i)
        if (items_[i]) items_[i]->setChecked(i == state_.selectedPortIndex);
}

void PortChoice::UpdateMenu(bool probe) {
    // Network ports side by side, so servers that do not answer hold the menu once, not four times.
    std::array<int, 4> network = {PortService::kNotProbed, PortService::kNotProbed,
                                  PortService::kNotProbed, PortService::kNotProbed};
    if (probe) network = link_.ProbeNetworkPorts();
    for (int i = 0; i < 4; ++i) {
        if (probe) {
            const int status =
                network[i] != PortService::kNotProbed ? network[i] : link_.ProbePort(i + 1);
            if (status != PortService::kNotProbed)
                state_.portAvailable[i] = status == unit::StatusOk ? 1 : 0;
        }
        QAction* a = items_[i];
        if (!a) continue;
        a->setEnabled(state_.portAvailable[i] != 0);
        // The device shows where menus show keys.
        const QString device = QString::fromStdString(link_.DevicePath(i + 1));
        a->setText(QStringLiteral("COM %1").arg(i + 1) +
                   (device.isEmpty() ? QString() : QStringLiteral("\t") + device));
    }
}

bool PortChoice::ChoosePort(int index) {
    // A checkable item flips its own mark when chosen; the mark follows the current port only.
    SyncChecks();
    if (!IsPortIndex(index)) {
        messages_.DoMessageBox(res::sid::kPortNotSelected, res::Text(res::sid::kPortNotSelected),
                               msgbox::MB_OK);
        return false;
    }
    const int current = state_.selectedPortIndex;
    if (index == current && link_.IsOpenOn(index + 1)) return true;
    if (link_.SelectPort(index + 1, kBaud) == unit::StatusOk) {
        state_.selectedPortIndex = index;
        state_.portAvailable[index] = 1;
        SyncChecks();
        // Opening the checked port again is no new choice: a stored port that is away today
        // stays stored while this run uses another.
        if (index != current) settings_.StorePortIndex(index);
        emit PortChanged();
        return true;
    }
    const std::string reason = link_.OpenProblem(index + 1);
    std::uint32_t id = res::sid::kPortFailed;
    std::string text;
    // The unit of a port the link no longer reaches is not shown as if it were still there.
    bool lost = current == index;
    if (!IsPortIndex(current) || current == index) {
        // No other port to go back to; the link names this one, closed, and the item stays
        // choosable for a later try.
        text = res::Text(id, {std::to_string(index + 1), reason});
    } else if (link_.SelectPort(current + 1, kBaud) == unit::StatusOk) {
        // The switch closed the port in use: it is open again, so a failed choice leaves the
        // tool working on the port it had.
        id = res::sid::kPortFailedOldKept;
        text = res::Text(id, {std::to_string(index + 1), reason, std::to_string(current + 1)});
    } else {
        id = res::sid::kPortFailedOldLost;
        text = res::Text(id, {std::to_string(index + 1), reason, std::to_string(current + 1),
                              link_.OpenProblem(current + 1)});
        state_.selectedPortIndex = -1;
        SyncChecks();
        lost = true;
    }
    messages_.DoMessageBox(id, text, msgbox::MB_OK);
    if (lost) emit PortChanged();
    return false;
}

void PortChoice::OpenDevicesDialog(QWidget* parent) {
    ComPortDialog dialog(state_, link_, settings_, messages_, parent);
    // OK stores the devices first, so a port in use mapped anew is opened again by its choice.
    dialog.SetChooser([this](int index) { return ChoosePort(index); });
    dialog.exec();
    SyncChecks();
    UpdateMenu(false);
}

void PortChoice::ReleasePort() {
    link_.ReleasePort();
    emit PortReleased();
}

}  // namespace zr415::gui
