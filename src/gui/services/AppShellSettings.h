#pragma once

#include "gui/services/ShellSettings.h"

namespace zr415::gui {

// The shell's settings in the user's settings store; each call is one short-lived AppSettings.
class AppShellSettings : public ShellSettings {
public:
    bool LoadIsFirstRun() override;
    int StoredPortIndex() override;
    void StorePortIndex(int index) override;
    std::string CurrentLibraryDirectory() override;
    std::vector<settings::AppSettings::FolderFallback> FallBackMissingFolders(
        const std::string& startFolder) override;
    bool StoredWindowSize(int* width, int* height) override;
    void StoreWindowSize(int width, int height) override;
    bool StorePortDevice(int port, const std::string& device) override;
};

}  // namespace zr415::gui
