#include "gui/unit/ComPortDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/settings/PortMap.h"
#include "core/unit/LineSettings.h"
#include "core/unit/PortResolver.h"
#include "core/unit/UnitStatus.h"
#include "gui/services/PortService.h"
#include "gui/services/SettingsService.h"
#include "gui/unit/PortState.h"
#include "gui/unit/UnitFindButton.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TransparentBitmapStatic.h"

namespace zr415::gui {

namespace {
constexpr int kBaud = unit::kUnitBaud;
constexpr int kFirstRadio = 1053;
// Template 145 is 160 units wide; the device boxes and their states need the rest.
constexpr int kWidthUnits = 300;

QString Text(std::uint32_t id) { return QString::fromStdString(res::Text(id)); }
}  // namespace

ComPortDialog::ComPortDialog(PortState& ports, PortService& link, SettingsService& settings,
                             msgbox::MessageHook& messages, QWidget* parent)
    : FontScaledDialog(parent, QStringLiteral("ZR415 COM Port Selection"), kWidthUnits, 190,
                       WithCloseBox),
      ports_(ports),
      link_(link),
      settings_(settings),
      messages_(messages) {
    auto* logo = new TransparentBitmapStatic(this);
    Place(logo, 1057, 10, 6, 123, 31);
    logo->SetBitmapResource(kBitmapSmallLogo);
    logo->move((width() - logo->width()) / 2, logo->y());

    AddText(1058, Text(res::sid::kComPortPrompt), 10, 44, 140, 26);
    for (int i = 0; i < 4; ++i) {
        radios_[i] = new QRadioButton(QStringLiteral("COM %1").arg(i + 1), this);
        // One group of four: the buttons share this parent, so Qt keeps them exclusive.
        radios_[i]->setAutoExclusive(true);
        Place(radios_[i], kFirstRadio + i, 16, 74 + 16 * i, 36, 12);
        connect(radios_[i], &QRadioButton::clicked, this, [this, i] { OnPortRadio(radios_[i]); });
        devices_[i] = new QComboBox(this);
        devices_[i]->setEditable(true);
        devices_[i]->setInsertPolicy(QComboBox::NoInsert);
        devices_[i]->setObjectName(QStringLiteral("deviceCOM%1").arg(i + 1));
        Place(devices_[i], -1, 54, 73 + 16 * i, 150, 13);
        // A picked device shows as its path, which is what the mapping stores.
        connect(devices_[i], &QComboBox::activated, this, [this, i](int item) {
            const QString path = devices_[i]->itemData(item).toString();
            devices_[i]->setEditText(path);
            ChooseDevice(i, path);
        });
        connect(devices_[i]->lineEdit(), &QLineEdit::editingFinished, this,
                [this, i] { ChooseDevice(i, BoxPath(i)); });
        // Enter must reach neither the box (it would put its first item in place of the text)
        // nor the line edit: it is the dialog's OK.
        devices_[i]->installEventFilter(this);
        devices_[i]->lineEdit()->installEventFilter(this);
        reasons_[i] = AddText(-1, QString(), 208, 74 + 16 * i + 1, 86, 12);
        reasons_[i]->setWordWrap(false);
        reasons_[i]->setEnabled(false);
    }
    AddText(1060, Text(res::sid::kComPortLater), 10, 142, 140, 18);
    ok_ = AddButton(1, QStringLiteral("OK"), 24, 166, 50, 14);
    QPushButton* cancel = AddButton(2, QStringLiteral("Cancel"), 86, 166, 50, 14);
    ok_->setDefault(true);
    // Which devices have a unit on them, without touching the port in use.
    QLabel* found = AddText(-1, QString(), 150, 142, 144, 20);
    found->setObjectName(QStringLiteral("findResult"));
    found->setWordWrap(true);
    auto* find = new UnitFindButton(this, {std::begin(devices_), std::end(devices_)}, found,
                                    [this] { return link_.DeviceInUse(); });
    Place(find, -1, 214, 166, 60, 14);
    connect(ok_, &QPushButton::clicked, this, &ComPortDialog::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ShowProbeResults();
}

ComPortDialog::~ComPortDialog() {
    for (QComboBox* box : devices_) {
        box->removeEventFilter(this);
        box->lineEdit()->removeEventFilter(this);
        box->lineEdit()->disconnect(this);
        box->disconnect(this);
    }
}

void ComPortDialog::showEvent(QShowEvent* event) {
    // Probed again on every opening: a port plugged in since start-up is available now.
    bool probed = false;
    const std::array<int, 4> network = link_.ProbeNetworkPorts();
    for (int i = 0; i < 4; ++i) {
        const int status =
            network[i] != PortService::kNotProbed ? network[i] : link_.ProbePort(i + 1);
        if (status != PortService::kNotProbed) {
            ports_.portAvailable[i] = status == unit::StatusOk ? 1 : 0;
            probed = true;
        }
        storedAvailable_[i] = ports_.portAvailable[i];
    }
    if (probed) ShowPortStates();
    FontScaledDialog::showEvent(event);
}

void ComPortDialog::FillDevices() {
    const std::vector<settings::DeviceChoice> present = link_.PresentDevices();
    for (int i = 0; i < 4; ++i) {
        changed_[i] = false;
        taken_[i].clear();
        QComboBox* box = devices_[i];
        const QSignalBlocker quiet(box);
        box->clear();
        for (const settings::DeviceChoice& c : present) {
            box->addItem(QString::fromStdString(c.label), QString::fromStdString(c.path));
        }
        const std::string device = link_.DevicePath(i + 1);
        box->setEditText(device == res::Text(res::sid::kNoDevice) ? QString()
                                                                  : QString::fromStdString(device));
    }
}

QString ComPortDialog::BoxPath(int index) const {
    const QComboBox* box = devices_[index];
    const QString text = box->currentText().trimmed();
    // A device picked from the list may show its label; what counts is its path.
    const int item = box->findText(text, Qt::MatchExactly);
    if (item >= 0 && !box->itemData(item).toString().isEmpty())
        return box->itemData(item).toString();
    return text;
}

std::string ComPortDialog::ShownDevice(int index) const {
    if (changed_[index])
        return taken_[index].empty() ? unit::DefaultPortDevice(index + 1) : taken_[index];
    return link_.DevicePath(index + 1);
}

void ComPortDialog::ChooseDevice(int index, const QString& device) {
    if (index < 0 || index > 3) return;
    const std::string path = device.toStdString();
    // An empty box is the port's default device.
    if ((path.empty() ? unit::DefaultPortDevice(index + 1) : path) == ShownDevice(index)) return;
    if (!path.empty() && !settings::PortMap::IsValidDevicePath(path)) {
        reasons_[index]->setText(Text(res::sid::kNotADevicePath));
        reasons_[index]->setToolTip(Text(res::sid::kNotADevicePathTip));
        return;
    }
    changed_[index] = true;
    taken_[index] = path;
    // Probed as the port would open with it, without storing it: Cancel must leave the mapping.
    const int status = link_.ProbeDevice(index + 1, ShownDevice(index));
    if (status != PortService::kNotProbed)
        ports_.portAvailable[index] = status == unit::StatusOk ? 1 : 0;
    ShowPortStates();
}

bool ComPortDialog::StoreDevices() {
    for (int i = 0; i < 4; ++i) {
        // A box left with an edit not yet taken (no focus change since) counts too.
        ChooseDevice(i, BoxPath(i));
        const QString path = BoxPath(i);
        if (!path.isEmpty() && !settings::PortMap::IsValidDevicePath(path.toStdString())) {
            devices_[i]->setFocus();
            return false;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (!changed_[i]) continue;
        if (!settings_.StorePortDevice(i + 1, taken_[i])) {
            reasons_[i]->setText(Text(res::sid::kDeviceNotStored));
            reasons_[i]->setToolTip(Text(res::sid::kDeviceNotStoredTip));
            devices_[i]->setFocus();
            return false;
        }
        changed_[i] = false;
    }
    return true;
}

void ComPortDialog::reject() {
    // Nothing typed or picked is kept: the boxes and the ports' states are the stored ones.
    for (int i = 0; i < 4; ++i) {
        if (changed_[i]) ports_.portAvailable[i] = storedAvailable_[i];
    }
    FillDevices();
    ShowPortStates();
    FontScaledDialog::reject();
}

void ComPortDialog::ShowProbeResults() {
    FillDevices();
    ShowPortStates();
    QRadioButton* firstAvailable = nullptr;
    for (int i = 0; i < 4; ++i) {
        if (ports_.portAvailable[i] != 0 && !firstAvailable) firstAvailable = radios_[i];
    }
    // The selected port's button is checked even when that port did not open.
    picked_ = ports_.selectedPortIndex;
    for (int i = 0; i < 4; ++i) {
        // An exclusive button refuses to be unchecked, which an index of -1 needs.
        radios_[i]->setAutoExclusive(false);
        radios_[i]->setChecked(i == picked_);
        radios_[i]->setAutoExclusive(true);
    }
    if (firstAvailable) firstAvailable->setFocus();
}

void ComPortDialog::ShowPortStates() {
    for (int i = 0; i < 4; ++i) {
        const bool available = ports_.portAvailable[i] != 0;
        radios_[i]->setEnabled(available);
        const QString device = QString::fromStdString(ShownDevice(i));
        const QString problem =
            available ? QString() : QString::fromStdString(link_.OpenProblem(i + 1));
        radios_[i]->setToolTip(problem.isEmpty() ? device
                                                 : device + QStringLiteral("\n") + problem);
        reasons_[i]->setToolTip(radios_[i]->toolTip());
        const QString brief =
            available ? QString() : QString::fromStdString(link_.OpenProblemBrief(i + 1));
        const QString shown = available         ? Text(res::sid::kPortAvailable)
                              : brief.isEmpty() ? device
                                                : brief;
        reasons_[i]->setText(
            reasons_[i]->fontMetrics().elidedText(shown, Qt::ElideMiddle, reasons_[i]->width()));
    }
}

bool ComPortDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (QComboBox* box : devices_) {
                if (watched != box && watched != box->lineEdit()) continue;
                // An open list takes Enter to pick its item.
                if (box->view() && box->view()->isVisible()) return false;
                ok_->click();
                return true;
            }
        }
    }
    return FontScaledDialog::eventFilter(watched, event);
}

void ComPortDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter on a port button chooses that port; it does not close the dialog.
        for (QRadioButton* r : radios_) {
            if (r == focusWidget()) {
                OnPortRadio(r);
                event->accept();
                return;
            }
        }
    }
    // A focused push button takes Enter itself; elsewhere Enter is OK.
    FontScaledDialog::keyPressEvent(event);
}

void ComPortDialog::OnPortRadio(QRadioButton* focused) {
    for (int i = 0; i < 4; ++i) {
        if (radios_[i] != focused) continue;
        if (i != picked_) picked_ = i;
        for (int j = 0; j < 4; ++j) radios_[j]->setChecked(j == i);
    }
}

void ComPortDialog::OnOk() {
    if (!StoreDevices()) return;
    if (chooser_) {
        selected_ = chooser_(picked_);
        accept();
        return;
    }
    // The link names the picked port whether or not it opened, and so does the selection.
    ports_.selectedPortIndex = picked_;
    selected_ = link_.SelectPort(picked_ + 1, kBaud) == unit::StatusOk;
    if (selected_) {
        settings_.StorePortIndex(picked_);
    } else {
        messages_.DoMessageBox(res::sid::kPortNotSelected, res::Text(res::sid::kPortNotSelected),
                               msgbox::MB_OK);
    }
    accept();
}

}  // namespace zr415::gui
