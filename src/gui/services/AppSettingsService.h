/*
 * Binds the settings service to the settings store of the desktop tool by overriding every virtual
 * of SettingsService, including those whose base versions do nothing or return defaults. Each
 * method stands alone, so calls may come in any order.
 */
#pragma once

#include "gui/services/SettingsService.h"

namespace zr415::gui {

// The desktop tool's settings in the user's settings file; each call is one short-lived
// AppSettings.
class AppSettingsService : public SettingsService {
public:
    bool LoadIsFirstRun() override;
    int StoredPortIndex() override;
    void StorePortIndex(int index) override;
    std::string CurrentLibraryDirectory() override;
    void StoreCurrentLibraryDirectory(const std::string& folder) override;
    std::string LibraryRootDirectory() override;
    void StoreLibraryRootDirectory(const std::string& folder) override;
    std::string HelpDirectory() override;
    // Overrides the base's -1 so remembered message-box answers come from the store.
    int RememberedAnswer(std::uint32_t style, const std::string& valueName) override;
    void RememberAnswer(std::uint32_t style, const std::string& valueName, bool checked,
                        int answer) override;
    ColumnWidthList ColumnWidths(int list) override;
    void StoreColumnWidths(int list, const ColumnWidthList& widths) override;
    std::vector<settings::AppSettings::FolderFallback> FallBackMissingFolders(
        const std::string& startFolder) override;
    bool StoredWindowSize(int* width, int* height) override;
    void StoreWindowSize(int width, int height) override;
    bool StorePortDevice(int port, const std::string& device) override;
};

}  // namespace zr415::gui
