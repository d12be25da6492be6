#pragma once

#include <span>
#include <string>

#include "CliCommand.h"

namespace zr415::cli {

// One exit status and what it means.
struct ExitStatusRow {
    int status;
    const char* meaning;
};
std::span<const ExitStatusRow> ExitStatuses();

// The options that come before the command.
std::span<const OptionSpec> GlobalOptionSpecs();

// The command's synopsis without the program name: "upload [--dry-run] FILE|LIST.bsl...".
std::string Synopsis(const CliCommand& command);

// `zr415 help` and `zr415 --help`: usage, options, commands, exit statuses.
std::string MainHelp();
// `zr415 help NAME` and `zr415 NAME --help`; NAME may be a group ("bsl") for all its commands.
// Empty when there is no such command.
std::string CommandHelp(const std::string& name);
// The manual page in troff -man form, from the same texts as the help.
std::string ManPage();

}  // namespace zr415::cli
