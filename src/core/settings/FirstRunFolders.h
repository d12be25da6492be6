#pragma once

#include <string>

namespace zr415::settings {

// The folders a first run stores. A program run from its build or unpacked folder keeps its
// library and help beside it; one installed by a package (under /usr or /opt) or in a folder
// the user cannot write would otherwise offer /usr/bin as a library, so it starts in the
// user's home folder and finds its help in the installed documentation.
struct FirstRunFolders {
    std::string library;  // "Library Root Directory" and "Current Library Directory"
    std::string help;     // "Help Directory"

    // The rule itself, for an executable in `executableFolder`.
    static FirstRunFolders Choose(const std::string& executableFolder, bool folderWritable,
                                  const std::string& homeFolder);
    // The rule for an executable in `executableFolder` as this user sees it now.
    static FirstRunFolders ForExecutableFolder(const std::string& executableFolder);

    // Under /usr or /opt, where packages install programs.
    static bool IsSystemFolder(const std::string& folder);
    // Where an installation rooted above `executableFolder` keeps its documentation:
    // <prefix>/share/doc/zr415, the prefix being the folder above a "bin" folder.
    static std::string InstalledDocFolder(const std::string& executableFolder);
    // $HOME when it is an absolute path, else the user's entry in the password database;
    // empty when neither is known.
    static std::string HomeFolder();
};

}  // namespace zr415::settings
