#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/settings/FirstRunFolders.h"
#include "core/settings/SettingsFile.h"

namespace zr415::settings {

// The tool's persistent settings: first-run marker, COM port, library folders and the column
// widths of the two lists. Short-lived: create one per use; nothing is cached between objects.
class AppSettings {
public:
    // The user's store; the executable's folder comes from /proc/self/exe.
    AppSettings();
    // The first-run folders follow from the executable's folder as this user sees it then.
    AppSettings(SettingsFile store, std::string executableFolder);
    AppSettings(SettingsFile store, std::string executableFolder, FirstRunFolders firstRun);
    ~AppSettings() { CloseKey(); }

    // True on a first run, when the defaults have just been written. Loads once per object.
    bool Load();
    void CreateDefaults();

    // A stored folder that is no longer there, and what this run uses instead.
    struct FolderFallback {
        std::string valueName;    // "Library Root Directory" or "Current Library Directory"
        std::string missing;      // the folder that is stored
        std::string replacement;  // the start folder; empty for the library root: no walk
    };
    // After Load: each library folder that does not exist now takes its stand-in for this run
    // in this object (the current folder: `startFolder`; the root: none, so nothing is walked).
    // Nothing is stored: a drive unplugged or a disc not inserted today is back another day,
    // and only the user's own choice replaces a stored folder. Returns the folders replaced.
    std::vector<FolderFallback> FallBackMissingFolders(const std::string& startFolder);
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

    SettingsFile store_;
    std::string exeFolder_;
    std::optional<FirstRunFolders> firstRun_;
    bool keyOpen_ = false;
};

}  // namespace zr415::settings
