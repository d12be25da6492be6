#pragma once

#include <string>

#include "settings/RegistryStore.h"

namespace zr415::settings {

// The tool's persistent settings: first-run marker, COM port, library folders and the column
// widths of the two lists. Short-lived: create one per use; nothing is cached between objects.
class AppSettings {
public:
    // The user's store; the executable's folder comes from /proc/self/exe.
    AppSettings();
    AppSettings(RegistryStore store, std::string executableFolder);
    ~AppSettings() { CloseKey(); }

    // True on a first run, when the defaults have just been written. Loads once per object.
    bool Load();
    void CreateDefaults();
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
    bool keyOpen_ = false;
};

}  // namespace zr415::settings
