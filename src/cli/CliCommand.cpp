/*
 * Commands register into a function-local static vector, which exists whenever the first registrar
 * in any file runs. Each insert goes before the first name greater under strcmp, so the list stays
 * sorted. FindCommand scans it for an exact name.
 */
#include "CliCommand.h"

#include <algorithm>
#include <cstring>

namespace zr415::cli {
namespace {
std::vector<CliCommand>& Registry() {
    static std::vector<CliCommand> commands;
    return commands;
}
}  // namespace

CliRegistrar::CliRegistrar(const CliCommand& command) {
    auto& all = Registry();
    // A duplicate name lands after its equal, so FindCommand returns the one registered first.
    auto at = std::find_if(all.begin(), all.end(), [&](const CliCommand& c) {
        return std::strcmp(command.name, c.name) < 0;
    });
    all.insert(at, command);
}

const std::vector<CliCommand>& AllCommands() { return Registry(); }

const CliCommand* FindCommand(const std::string& name) {
    for (const auto& c : Registry())
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace zr415::cli
