#include "CliCommand.h"

namespace zr415::cli {
namespace {
std::vector<CliCommand>& Registry() {
    static std::vector<CliCommand> commands;
    return commands;
}
}  // namespace

CliRegistrar::CliRegistrar(const CliCommand& command) { Registry().push_back(command); }

const std::vector<CliCommand>& AllCommands() { return Registry(); }

}  // namespace zr415::cli
