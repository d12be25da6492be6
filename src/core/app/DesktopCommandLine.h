#pragma once

#include <string>
#include <vector>

namespace zr415::app {

// The desktop tool's command line, read before the toolkit starts, so --help and --version
// need no display. The toolkit's own options (-platform, -style, ...) are kept for it; "--"
// ends the options; one list file may be named to open.
struct DesktopCommandLine {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    // The program name followed by the toolkit's options as given, for the toolkit.
    std::vector<std::string> toolkitArgs;
    // The list file to open; empty when none was named.
    std::string listFile;
    // With Action::Usage: what was wrong, in a sentence.
    std::string error;
};

// `args` is the whole command line, program name first.
DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& args);

// What --help prints (and a usage mistake prints after its error).
std::string DesktopUsage();

// Why the list file at `path` cannot be opened for reading; empty when it can.
std::string ListFileProblem(const std::string& path);

}  // namespace zr415::app
