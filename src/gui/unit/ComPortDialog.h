#pragma once

#include <functional>

#include "gui/widgets/TemplateDialog.h"

class QComboBox;
class QRadioButton;
class QLabel;

namespace zr415::msgbox {
class MessageHook;
}

namespace zr415::gui {

class ShellLink;
class ShellSettings;
struct PortState;

// Template 145: the user picks COM1..COM4; ports that did not open are disabled and say why.
// Beside each port, the device it maps to: one of the serial devices present, or a typed path,
// stored in the Ports mapping at once and probed, so a port can be made available here. The
// dialog is wider than the template to hold the devices.
class ComPortDialog : public TemplateDialog {
    Q_OBJECT
public:
    ComPortDialog(PortState& ports, ShellLink& link, ShellSettings& settings,
                  msgbox::MessageHook& messages, QWidget* parent = nullptr);

    QRadioButton* Radio(int index) const { return radios_[index]; }
    QComboBox* Device(int index) const { return devices_[index]; }
    QLabel* Reason(int index) const { return reasons_[index]; }
    // Re-reads the probe results into the radio buttons; called before each run.
    void ShowProbeResults();
    // Maps COM`index + 1` to `device` (empty: the default), then probes it.
    void ChooseDevice(int index, const QString& device);
    // True when OK opened the chosen port.
    bool PortSelected() const { return selected_; }
    // What OK does with the port picked (its index, -1 for none): true when it opened. Without
    // one, OK opens it, stores it and makes it the selected port, or says it could not.
    void SetChooser(std::function<bool(int index)> chooser) { chooser_ = std::move(chooser); }
    // The port the radio buttons show as picked.
    int PickedIndex() const { return picked_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnPortRadio(QRadioButton* focused);
    void OnOk();
    void ShowPortStates();
    void FillDevices();

    PortState& ports_;
    ShellLink& link_;
    ShellSettings& settings_;
    msgbox::MessageHook& messages_;
    QRadioButton* radios_[4] = {};
    QLabel* reasons_[4] = {};
    QComboBox* devices_[4] = {};
    bool selected_ = false;
    // The pick stays the dialog's until OK: the port in use changes only when the pick opens.
    int picked_ = -1;
    std::function<bool(int)> chooser_;
};

}  // namespace zr415::gui
