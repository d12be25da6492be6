#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "OptionParser.h"

namespace zr415::cli {

// One unit the command line names: COMn through the port mapping, or a device string.
struct UnitTarget {
    int port = 0;        // --port N; 0 when a device is named
    std::string device;  // --device PATH (or a line of --devices FILE), kept as given
};

// Options that come before the command name and apply to every command.
struct GlobalOptions {
    int port = 0;           // --port N: COMn through the port mapping; 0 when not given
    std::string device;     // --device PATH: a device used directly
    std::string tracePath;  // --trace FILE: hex log of every byte sent and received
    // Every unit named, in order, when more than one is (a rack); port and device are then unset.
    std::vector<UnitTarget> units;
};

// Exit statuses, the same for every command; the help and the manual list them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

using CommandFunction = int (*)(const GlobalOptions&, const ParsedArgs& args);

inline constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

struct CliCommand {
    const char* name;      // "upload", or "bsl create" for a command of a group
    const char* operands;  // what follows the options in the synopsis, e.g. "FILE..."
    const char* summary;   // one line for the list of commands
    CommandFunction run;
    std::vector<OptionSpec> options = {};
    const char* example = "";  // one whole command line
    std::size_t minOperands = 0;
    std::size_t maxOperands = kAnyCount;
    bool manyUnits = false;  // takes several --device/--port or --devices FILE
};

// Each command file registers its commands with a static CliRegistrar, so command groups
// live in their own files and the dispatcher needs no list of them.
struct CliRegistrar {
    explicit CliRegistrar(const CliCommand& command);
};

// Every command, sorted by name so the help lists them the same way whatever the link order.
const std::vector<CliCommand>& AllCommands();
// The command called `name` ("bsl create" for a group's), or null.
const CliCommand* FindCommand(const std::string& name);

}  // namespace zr415::cli
