/*
 * Holds the main menu and the accelerator table as function-local static vectors, built on the
 * first call and returned by reference afterwards. A menu entry with null text is a separator, and
 * one with command 0 is a popup whose items sit in its own popup vector, so the Settings menu
 * nests a Communication Setup popup.
 */
#include "gui/app/MenuResource.h"

#include "gui/app/CommandIds.h"

namespace zr415::gui {

const std::vector<MenuItemResource>& MainMenuResource() {
    // Text after a tab names the item's key. Save As and Release Port have none.
    static const std::vector<MenuItemResource> menu = {
        {"&File",
         0,
         {
             {"&New\tCtrl+N", cmd::kFileNew, {}},
             {"&Open...\tCtrl+O", cmd::kFileOpen, {}},
             {nullptr, 0, {}},
             {"&Save..\tCtrl+S", cmd::kFileSave, {}},
             {"Save &As...", cmd::kFileSaveAs, {}},
             {nullptr, 0, {}},
             {"E&xit\tAlt+F4", cmd::kFileExit, {}},
         }},
        {"&Settings",
         0,
         {
             {"&Communication Setup",
              0,
              {
                  {"COM 1", cmd::kCom1, {}},
                  {"COM 2", cmd::kCom2, {}},
                  {"COM 3", cmd::kCom3, {}},
                  {"COM 4", cmd::kCom4, {}},
              }},
             {"&Release Port", cmd::kReleasePort, {}},
             {"&Library Root...", cmd::kLibraryRoot, {}},
         }},
        {"&Help", 0, {{"&About...", cmd::kAbout, {}}}},
    };
    return menu;
}

// Ctrl+A and Delete appear only here and in no menu item. Alt+F4 maps to kAltF4, a different
// number from the Exit item's kFileExit.
const std::vector<AcceleratorResource>& MainAcceleratorResource() {
    static const std::vector<AcceleratorResource> table = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_A), cmd::kSelectAll},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_N), cmd::kFileNew},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_O), cmd::kFileOpen},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_S), cmd::kFileSave},
        {QKeyCombination(Qt::NoModifier, Qt::Key_Delete), cmd::kRemove},
        {QKeyCombination(Qt::AltModifier, Qt::Key_F4), cmd::kAltF4},
    };
    return table;
}

}  // namespace zr415::gui
