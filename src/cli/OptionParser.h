#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zr415::cli {

// One option a command (or the program) accepts.
struct OptionSpec {
    const char* name;                 // "--json"
    const char* shortName = nullptr;  // "-y", or none
    const char* valueName = nullptr;  // "PATH" when the option takes a value; none for a flag
    const char* help = "";
};

// The options and operands of one command line, as the parser found them.
struct ParsedArgs {
    std::vector<std::pair<std::string, std::string>>
        options;  // long name -> value ("" for flags), in order
    std::vector<std::string> operands;
    bool help = false;  // --help or -h was given

    bool Flag(const std::string& name) const;
    // The last value given for `name`, or null.
    const std::string* Value(const std::string& name) const;
    // Every value given for `name`, in order.
    std::vector<std::string> Values(const std::string& name) const;
};

enum class ParseMode {
    // Options before a command: parsing stops at the first operand (the command's name);
    // `stoppedAt` gets its index.
    Leading,
    // A command's own arguments: options may come anywhere; after "--" all are operands.
    Anywhere,
};

// "--device needs a PATH": what the user is told when a value is missing.
std::string NeedsValue(const OptionSpec& spec);

// Parses `args` against `specs`. `--opt=value` and `--opt value` are the same; --help and -h
// are always known. Returns "" on success, else the message for the user, e.g.
// "--device needs a PATH" or "unknown option '--x'".
std::string ParseArgs(const std::vector<std::string>& args, std::span<const OptionSpec> specs,
                      ParseMode mode, ParsedArgs* out, std::size_t* stoppedAt = nullptr);

}  // namespace zr415::cli
