#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/settings/FirstRunFolders.h"
#include "core/settings/RegistryStore.h"

namespace zr415::settings {

// The tool's persistent settings: first-run marker, COM port, library folders and the column
// widths of the two lists. Short-lived: create one per use; nothing is cached between objects.
class AppSettings {
public:
    // The user's store; the executable's folder comes from /proc/self/exe.
    AppSettings();
    // The first-run folders follow from the executable's folder as this user sees it then.
    AppSettings(RegistryStore store, std::string executableFolder);
    AppSettings(RegistryStore store, std::string executableFolder, FirstRunFolders firstRun);
    ~AppSettings() { CloseKey(); }

    // True on a first run, when the defaults have just been written. Loads once per object.
    bool Load();
    void CreateDefaults();

    // A stored folder that is no longer there, and the first-run value it went back to.
    struct FolderFallback {
        std::string valueName;    // "Library Root Directory" or "Current Library Directory"
        std::string missing;      // the folder that was stored
        std::string replacement;  // the executable's folder, now stored instead
    };
    // After Load: each library folder that no longer exists goes back to its first-run value
    // (and is stored so), leaving the other one alone, so one unplugged drive does not cost the
    // user both choices. Returns what was changed, for telling the user.
    std::vector<FolderFallback> FallBackMissingFolders();
    void SetPortIndex(int index);
    void SetCurrentLibraryDirectory(const std::string& folder);
    void SetLibraryRootDirectory(const std::string& folder);
    void WriteColumnWidth(int list, int column, int width);
    int ReadColumnWidth(int list, int column);
    void CloseKey() { keyOpen_ = false; }

    // -1 ("none chosen") until read, so a failed read leads the port check to pick a port.
    int portIndex = -1;
    std::string helpDirectory;
    std::string libraryRootDirectory;
    std::string currentLibraryDirectory;

    static int DefaultColumnWidth(int list, int column);
    static std::string ExecutableFolder();

private:
    bool OpenKey();

    RegistryStore store_;
    std::string exeFolder_;
    std::optional<FirstRunFolders> firstRun_;
    bool keyOpen_ = false;
};

}  // namespace zr415::settings
