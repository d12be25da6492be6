#pragma once

namespace zr415::gui {

// The application's COM port state: the chosen port and which of COM1..COM4 opened in the
// last probe.
struct PortState {
    int selectedPortIndex = 0;  // 0 = COM1 .. 3 = COM4; -1: none chosen
    int availablePortCount = 0;
    int portAvailable[4] = {0, 0, 0, 0};
};

}  // namespace zr415::gui
