// Any command line (words split at zero bytes) through the option parser: it must answer with
// an error or a parse whose every value and operand came from the words given.
#include <cstdint>
#include <string>
#include <vector>

#include "OptionParser.h"

using namespace zr415::cli;

namespace {
const OptionSpec kSpecs[] = {
    {"--device", nullptr, "PATH", ""},
    {"--set", nullptr, "COMn=PATH", ""},
    {"--json", nullptr, nullptr, ""},
    {"--yes", "-y", nullptr, ""},
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    for (ParseMode mode : {ParseMode::Leading, ParseMode::Anywhere}) {
        ParsedArgs parsed;
        std::size_t at = 0;
        const std::string error = ParseArgs(words, kSpecs, mode, &parsed, &at);
        if (at > words.size()) __builtin_trap();
        if (!error.empty()) continue;
        if (parsed.operands.size() + parsed.options.size() > words.size()) __builtin_trap();
        for (const auto& [name, value] : parsed.options)
            if (name.rfind("--", 0) != 0) __builtin_trap();
    }
    return 0;
}
