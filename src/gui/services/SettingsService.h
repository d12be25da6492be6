#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/AppSettings.h"

namespace zr415::gui {

// The settings the desktop tool reads and writes. Each call is one use of the settings store, as
// the store keeps nothing between uses.
class SettingsService {
public:
    static constexpr int kColumns = 8;
    using ColumnWidthList = std::array<int, kColumns>;

    virtual ~SettingsService() = default;
    // Loads the settings; true when this was a first run and the defaults were just written.
    virtual bool LoadIsFirstRun() = 0;
    virtual int StoredPortIndex() = 0;
    virtual void StorePortIndex(int index) = 0;
    virtual std::string CurrentLibraryDirectory() = 0;
    virtual void StoreCurrentLibraryDirectory(const std::string& folder) { (void)folder; }
    virtual std::string LibraryRootDirectory() { return {}; }
    virtual void StoreLibraryRootDirectory(const std::string& folder) { (void)folder; }
    // Where the message box's Help button looks for index.html; empty: no help.
    virtual std::string HelpDirectory() { return {}; }
    // The answer a message box of `style` named `valueName` was told to remember, or -1 when the
    // box must be shown.
    virtual int RememberedAnswer(std::uint32_t style, const std::string& valueName) {
        (void)style;
        (void)valueName;
        return -1;
    }
    // Keeps `answer` when the style has a remember bit and the box was `checked`.
    virtual void RememberAnswer(std::uint32_t style, const std::string& valueName, bool checked,
                                int answer) {
        (void)style;
        (void)valueName;
        (void)checked;
        (void)answer;
    }
    // The stored widths of the eight columns of list `list` (1 library, 2 unit); a width not
    // stored is its default.
    virtual ColumnWidthList ColumnWidths(int list) {
        ColumnWidthList widths;
        for (int c = 0; c < kColumns; ++c)
            widths[c] = settings::AppSettings::DefaultColumnWidth(list, c);
        return widths;
    }
    virtual void StoreColumnWidths(int list, const ColumnWidthList& widths) {
        (void)list;
        (void)widths;
    }
    // Stored library folders that are gone, and what this run uses instead; nothing is stored.
    virtual std::vector<settings::AppSettings::FolderFallback> FallBackMissingFolders(
        const std::string& startFolder) {
        (void)startFolder;
        return {};
    }
    // The main window's size when it last closed, in pixels; false when none was kept.
    virtual bool StoredWindowSize(int* width, int* height) {
        (void)width;
        (void)height;
        return false;
    }
    virtual void StoreWindowSize(int width, int height) {
        (void)width;
        (void)height;
    }
    // The device COM`port` (1..4) is mapped to; an empty path restores the default. False when
    // the mapping could not be stored.
    virtual bool StorePortDevice(int port, const std::string& device) {
        (void)port;
        (void)device;
        return false;
    }
};

}  // namespace zr415::gui
