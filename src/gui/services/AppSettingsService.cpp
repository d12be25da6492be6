/*
 * Implements the settings service over the user's settings file. Most reads build an AppSettings,
 * call Load and pick out one field; most writes build one and call its setter without loading.
 * Remembered message-box answers and port devices go through their own core stores, and the main
 * window size is read and written as two numbers in the settings key directly.
 */
#include "gui/services/AppSettingsService.h"

#include "core/msgbox/RememberedAnswers.h"
#include "core/settings/AppSettings.h"
#include "core/settings/PortMap.h"
#include "core/settings/RegistryPaths.h"
#include "core/settings/SettingsFile.h"

namespace zr415::gui {

namespace {
// One of the stored folders, read afresh.
std::string StoredFolder(std::string settings::AppSettings::*folder) {
    settings::AppSettings s;
    s.Load();
    return s.*folder;
}
}  // namespace

bool AppSettingsService::LoadIsFirstRun() {
    settings::AppSettings s;
    // Load's result is itself the answer: true on a first run, when defaults were written.
    return s.Load();
}

int AppSettingsService::StoredPortIndex() {
    settings::AppSettings s;
    s.Load();
    return s.portIndex;
}

void AppSettingsService::StorePortIndex(int index) {
    settings::AppSettings s;
    // Written through the setter without loading first.
    s.SetPortIndex(index);
}

std::string AppSettingsService::CurrentLibraryDirectory() {
    return StoredFolder(&settings::AppSettings::currentLibraryDirectory);
}

void AppSettingsService::StoreCurrentLibraryDirectory(const std::string& folder) {
    settings::AppSettings s;
    s.SetCurrentLibraryDirectory(folder);
}

std::string AppSettingsService::LibraryRootDirectory() {
    return StoredFolder(&settings::AppSettings::libraryRootDirectory);
}

void AppSettingsService::StoreLibraryRootDirectory(const std::string& folder) {
    settings::AppSettings s;
    s.SetLibraryRootDirectory(folder);
}

std::string AppSettingsService::HelpDirectory() {
    return StoredFolder(&settings::AppSettings::helpDirectory);
}

int AppSettingsService::RememberedAnswer(std::uint32_t style, const std::string& valueName) {
    // A temporary store per call; -1 back means the box must be shown.
    return msgbox::RememberedAnswers().Lookup(style, valueName);
}

void AppSettingsService::RememberAnswer(std::uint32_t style, const std::string& valueName,
                                        bool checked, int answer) {
    msgbox::RememberedAnswers().Store(style, valueName, checked, answer);
}

SettingsService::ColumnWidthList AppSettingsService::ColumnWidths(int list) {
    settings::AppSettings s;
    ColumnWidthList widths;
    // Each of the kColumns columns is read one by one from list `list`.
    for (int c = 0; c < kColumns; ++c) widths[c] = s.ReadColumnWidth(list, c);
    return widths;
}

void AppSettingsService::StoreColumnWidths(int list, const ColumnWidthList& widths) {
    settings::AppSettings s;
    for (int c = 0; c < kColumns; ++c) s.WriteColumnWidth(list, c, widths[c]);
}

std::vector<settings::AppSettings::FolderFallback> AppSettingsService::FallBackMissingFolders(
    const std::string& startFolder) {
    settings::AppSettings s;
    s.Load();
    return s.FallBackMissingFolders(startFolder);
}

namespace {
// Beside the tool's other settings; sizes beyond any screen are taken as damage.
constexpr const char* kWindowWidth = "Main Window Width";
constexpr const char* kWindowHeight = "Main Window Height";
// The largest width or height accepted on reading; anything above it is taken as damage.
constexpr std::uint32_t kLargestWindow = 32767;
}  // namespace

bool AppSettingsService::StoredWindowSize(int* width, int* height) {
    const settings::SettingsFile store = settings::SettingsFile::ForUser();
    std::uint32_t w = 0, h = 0;
    // Either value missing, zero or above 32767 returns false and leaves *width and *height
    // untouched.
    if (!store.ReadDword(settings::kSettingsKey, kWindowWidth, &w) ||
        !store.ReadDword(settings::kSettingsKey, kWindowHeight, &h) || w == 0 || h == 0 ||
        w > kLargestWindow || h > kLargestWindow) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

void AppSettingsService::StoreWindowSize(int width, int height) {
    // Sizes of zero or below are not stored, so the previous size remains.
    if (width <= 0 || height <= 0) return;
    settings::SettingsFile store = settings::SettingsFile::ForUser();
    store.WriteDword(settings::kSettingsKey, kWindowWidth, static_cast<std::uint32_t>(width));
    store.WriteDword(settings::kSettingsKey, kWindowHeight, static_cast<std::uint32_t>(height));
}

bool AppSettingsService::StorePortDevice(int port, const std::string& device) {
    // The PortMap's result is returned as it is; false means the mapping was not stored.
    return settings::PortMap().SetDevicePath(port, device);
}

}  // namespace zr415::gui
