/*
 * Picks the folders a first run stores. Choose applies the rule to an executable folder, a
 * writability flag and a home folder. ForExecutableFolder gathers the last two from the running
 * system, using access(W_OK) and HomeFolder, and then calls Choose. A folder under /usr or /opt,
 * or one the user cannot write, counts as installed: the library then starts in the home folder
 * and help comes from the documentation folder under the install prefix. Otherwise library and
 * help both sit beside the executable.
 */
#include "core/settings/FirstRunFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "core/io/PathNames.h"

namespace zr415::settings {

namespace {

// Where the package installs the documentation below its prefix (CMake's DOCDIR).
constexpr const char* kDocBelowPrefix = "/share/doc/zr415";

// Matches whole path components only. "/usr" and "/usr/bin" match "/usr", but "/usrlocal" does
// not, because the character right after the prefix must be '/'.
bool IsAtOrBelow(const std::string& folder, const std::string& top) {
    return folder == top || (folder.size() > top.size() &&
                             folder.compare(0, top.size(), top) == 0 && folder[top.size()] == '/');
}

}  // namespace

bool FirstRunFolders::IsSystemFolder(const std::string& folder) {
    return IsAtOrBelow(folder, "/usr") || IsAtOrBelow(folder, "/opt");
}

std::string FirstRunFolders::InstalledDocFolder(const std::string& executableFolder) {
    std::string prefix = executableFolder;
    // For "/usr/bin" the name "bin" matches, and resizing to nameStart - 1 also drops the slash
    // before it, so the prefix becomes "/usr" and the result "/usr/share/doc/zr415". A folder with
    // any other name keeps its whole path as the prefix.
    const std::size_t nameStart = io::FileNameStart(prefix);
    if (nameStart > 0 && prefix.compare(nameStart, std::string::npos, "bin") == 0)
        prefix.resize(nameStart - 1);
    return prefix + kDocBelowPrefix;
}

FirstRunFolders FirstRunFolders::Choose(const std::string& executableFolder, bool folderWritable,
                                        const std::string& homeFolder) {
    const bool installed = IsSystemFolder(executableFolder) || !folderWritable;
    // Without a home folder there is nowhere better than the program's own.
    if (!installed || homeFolder.empty()) return {executableFolder, executableFolder + "/Help"};
    // An executable whose folder is unknown has no documentation to point at either.
    if (executableFolder.empty()) return {homeFolder, std::string()};
    return {homeFolder, InstalledDocFolder(executableFolder)};
}

FirstRunFolders FirstRunFolders::ForExecutableFolder(const std::string& executableFolder) {
    // An empty folder counts as not writable, so Choose treats it as installed and, with a home
    // folder known, returns the home folder with no help folder.
    const bool writable =
        !executableFolder.empty() && ::access(executableFolder.c_str(), W_OK) == 0;
    return Choose(executableFolder, writable, HomeFolder());
}

std::string FirstRunFolders::HomeFolder() {
    const char* home = std::getenv("HOME");
    // A relative or empty $HOME is ignored, and the password database is asked instead.
    if (home && home[0] == '/') return home;
    struct passwd pw, *found = nullptr;
    char buf[4096];
    // getpwuid_r can succeed with found left null when the user has no entry, so both are checked.
    // A pw_dir that is not absolute is refused, as $HOME is.
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

}  // namespace zr415::settings
