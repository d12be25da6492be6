#pragma once

#include "gui/widgets/TemplateDialog.h"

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
class ComPortDialog : public TemplateDialog {
    Q_OBJECT
public:
    ComPortDialog(PortState& ports, ShellLink& link, ShellSettings& settings,
                  msgbox::MessageHook& messages, QWidget* parent = nullptr);

    QRadioButton* Radio(int index) const { return radios_[index]; }
    // Re-reads the probe results into the radio buttons; called before each run.
    void ShowProbeResults();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnPortRadio(QRadioButton* focused);
    void OnOk();

    PortState& ports_;
    ShellLink& link_;
    ShellSettings& settings_;
    msgbox::MessageHook& messages_;
    QRadioButton* radios_[4] = {};
    QLabel* reasons_[4] = {};
};

}  // namespace zr415::gui
