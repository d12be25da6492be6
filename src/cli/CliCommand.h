#pragma once

#include <string>
#include <vector>

namespace zr415::cli {

// Options that come before the command name and apply to every command.
struct GlobalOptions {
    int port = 0;            // --port N: COMn through the port mapping; 0 when not given
    std::string device;      // --device PATH: a device used directly
    bool deviceGiven = false;  // --device was given, even as an empty word
    std::string tracePath;   // --trace FILE: hex log of every byte sent and received
};

using CommandFunction = int (*)(const GlobalOptions&, const std::vector<std::string>& args);

struct CliCommand {
    const char* name;
    const char* usage;    // arguments after the name, for --help
    const char* summary;  // one line for --help
    CommandFunction run;
};

// Each command file registers its commands with a static CliRegistrar, so command groups
// live in their own files and the dispatcher needs no list of them.
struct CliRegistrar {
    explicit CliRegistrar(const CliCommand& command);
};

const std::vector<CliCommand>& AllCommands();

}  // namespace zr415::cli
