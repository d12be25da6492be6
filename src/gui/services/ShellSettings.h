#pragma once

#include <string>

namespace zr415::gui {

// The settings the shell reads and writes. Each call is one use of the settings store, as the
// store keeps nothing between uses.
class ShellSettings {
public:
    virtual ~ShellSettings() = default;
    // Loads the settings; true when this was a first run and the defaults were just written.
    virtual bool LoadIsFirstRun() = 0;
    virtual int StoredPortIndex() = 0;
    virtual void StorePortIndex(int index) = 0;
    virtual std::string CurrentLibraryDirectory() = 0;
};

}  // namespace zr415::gui
