#pragma once

#include <QKeyCombination>
#include <vector>

class QMenuBar;
class QWidget;

namespace zr415::gui {

// Menu 128 and accelerator table 128 as data, so their texts and command numbers sit in one place.
struct MenuItemResource {
    const char* text;  // nullptr: separator
    int command;       // 0 for a popup
    std::vector<MenuItemResource> popup;
};

struct AcceleratorResource {
    QKeyCombination key;
    int command;
};

const std::vector<MenuItemResource>& MainMenuResource();
const std::vector<AcceleratorResource>& MainAcceleratorResource();

}  // namespace zr415::gui
