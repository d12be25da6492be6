#pragma once

#include <functional>
#include <string>

#include "gui/widgets/FontScaledDialog.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class QLabel;

namespace zr415::msgbox {
class MessageHook;
}

namespace zr415::gui {

class PortService;
class SettingsService;
struct PortState;

// Template 145: the user picks COM1..COM4; ports that did not open are disabled and say why.
// Beside each port, the device it maps to: one of the serial devices present, or a typed path.
// A changed device is probed at once, so a port can be made available here, and is stored in
// the Ports mapping on OK; Cancel leaves the mapping as it was. Enter in a device box is OK.
// The dialog is wider than the template to hold the devices.
class ComPortDialog : public FontScaledDialog {
    Q_OBJECT
public:
    ComPortDialog(PortState& ports, PortService& link, SettingsService& settings,
                  msgbox::MessageHook& messages, QWidget* parent = nullptr);
    // The device boxes go after this object: a box losing its focus then must not call back.
    ~ComPortDialog() override;

    QRadioButton* Radio(int index) const { return radios_[index]; }
    QComboBox* Device(int index) const { return devices_[index]; }
    QLabel* Reason(int index) const { return reasons_[index]; }
    // Re-reads the probe results into the radio buttons; called before each run.
    void ShowProbeResults();
    // Takes `device` (empty: the default) for COM`index + 1` until OK or Cancel, and probes it.
    void ChooseDevice(int index, const QString& device);
    // True when OK opened the chosen port.
    bool PortSelected() const { return selected_; }
    // What OK does with the port picked (its index, -1 for none): true when it opened. Without
    // one, OK opens it, stores it and makes it the selected port, or says it could not.
    void SetChooser(std::function<bool(int index)> chooser) { chooser_ = std::move(chooser); }
    // The port the radio buttons show as picked.
    int PickedIndex() const { return picked_; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnPortRadio(QRadioButton* focused);
    void OnOk();
    // Stores the devices changed since the dialog opened; false (and the reason shown beside
    // the port) when one cannot be stored.
    bool StoreDevices();
    void ShowPortStates();
    void FillDevices();
    // The path a box stands for: the device picked by its label, or the text typed.
    QString BoxPath(int index) const;
    // The device COM`index + 1` has while the dialog is open: the one taken, else the mapped one.
    std::string ShownDevice(int index) const;

    PortState& ports_;
    PortService& link_;
    SettingsService& settings_;
    msgbox::MessageHook& messages_;
    QRadioButton* radios_[4] = {};
    QLabel* reasons_[4] = {};
    QComboBox* devices_[4] = {};
    QPushButton* ok_ = nullptr;
    // Devices taken since the dialog opened, stored on OK.
    bool changed_[4] = {false, false, false, false};
    std::string taken_[4];
    // What the last probe of the stored mapping found, for Cancel to put back.
    int storedAvailable_[4] = {0, 0, 0, 0};
    bool selected_ = false;
    // The pick stays the dialog's until OK: the port in use changes only when the pick opens.
    int picked_ = -1;
    std::function<bool(int)> chooser_;
};

}  // namespace zr415::gui
