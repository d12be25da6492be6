#pragma once

#include <functional>

class QWidget;

namespace zr415::msgbox {
class MessageHook;
}

namespace zr415::gui {

class ComPortDialog;
class ShellLink;
class ShellSettings;
struct PortState;

// Decides which COM port the link uses at start-up: the first-run dialog loop, and at later
// starts the repair of a stored port that no longer opens.
class PortSelection {
public:
    PortSelection(PortState& ports, ShellLink& link, ShellSettings& settings,
                  msgbox::MessageHook& messages);

    // Tries COM1..COM4 in turn; fills portAvailable and adds to availablePortCount.
    void ProbePorts();
    // First start: probe, then the COM port dialog until the user chooses or confirms choosing
    // later.
    void FirstRunPortSetup();
    // Later starts, or after the user declined to choose: probe, repair the choice, open it.
    void ValidatePortSelection();

private:
    PortState& ports_;
    ShellLink& link_;
    ShellSettings& settings_;
    msgbox::MessageHook& messages_;
};

}  // namespace zr415::gui
