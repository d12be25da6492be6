/*
 * Parses a command's words against its option table. Options go into ParsedArgs in the order
 * given, as name and value pairs stored under the spec's long name even when the short one was
 * typed, and other words become operands. ParseArgs returns an empty string on success or the
 * message for the first error; Flag, Value and Values then query the stored pairs.
 */
#include "OptionParser.h"

#include <string_view>

namespace zr415::cli {
namespace {

const OptionSpec* Find(std::span<const OptionSpec> specs, const std::string& word) {
    for (const OptionSpec& s : specs)
        if (word == s.name || (s.shortName != nullptr && word == s.shortName)) return &s;
    return nullptr;
}

}  // namespace

// The article follows the sound: a word starting with a vowel letter, or a single letter whose
// spoken name starts with a vowel, takes "an". For example, the value name "N" gives "needs an N".
std::string NeedsValue(const OptionSpec& s) {
    const std::string what = s.valueName;
    // "an INDEX", "an N" (said "en"), "a PATH".
    const bool vowel =
        what.find_first_of("AEIOU") == 0 ||
        (what.size() == 1 && std::string_view("FHLMNRSX").find(what[0]) != std::string_view::npos);
    return std::string(s.name) + " needs " + (vowel ? "an " : "a ") + what;
}

bool ParsedArgs::Flag(const std::string& name) const { return Value(name) != nullptr; }

const std::string* ParsedArgs::Value(const std::string& name) const {
    const std::string* found = nullptr;
    // Every pair is scanned so that the last occurrence wins: "--port 1 --port 2" gives 2.
    for (const auto& [n, v] : options)
        if (n == name) found = &v;
    return found;
}

std::vector<std::string> ParsedArgs::Values(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : options)
        if (n == name) out.push_back(v);
    return out;
}

std::string ParseArgs(const std::vector<std::string>& args, std::span<const OptionSpec> specs,
                      ParseMode mode, ParsedArgs* out, std::size_t* stoppedAt) {
    *out = ParsedArgs{};
    // By default every word counts as consumed; Leading mode lowers this to where the options
    // stopped.
    if (stoppedAt != nullptr) *stoppedAt = args.size();
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "-" alone is an operand by custom (standard input), never an option.
        const bool looksLikeOption = !optionsEnded && a.size() > 1 && a[0] == '-';
        if (!looksLikeOption) {
            // In Leading mode parsing stops at the first operand, which is left with the rest for
            // the caller; stoppedAt says where it is.
            if (mode == ParseMode::Leading) {
                if (stoppedAt != nullptr) *stoppedAt = i;
                return {};
            }
            out->operands.push_back(a);
            continue;
        }
        if (a == "--") {
            if (mode == ParseMode::Leading) {
                // "--" itself is consumed, so the caller resumes after it.
                if (stoppedAt != nullptr) *stoppedAt = i + 1;
                return {};
            }
            optionsEnded = true;
            continue;
        }
        // Only long options may carry "=value"; a word starting with a single dash is taken whole
        // as the option name.
        const std::size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        const std::string word = a.substr(0, eq);
        if (word == "--help" || word == "-h") {
            if (eq != std::string::npos) return word + " takes no value";
            out->help = true;
            continue;
        }
        const OptionSpec* spec = Find(specs, word);
        // Parsing stops at the first unknown option, and the options gathered so far are kept in
        // `out`.
        if (spec == nullptr) return "unknown option '" + word + "'";
        if (spec->valueName == nullptr) {
            if (eq != std::string::npos) return std::string(spec->name) + " takes no value";
            out->options.emplace_back(spec->name, std::string());
            continue;
        }
        std::string value;
        if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            // The next word is the value, unless it is another long option: "--device --json"
            // lacks a path rather than naming one.
            value = args[++i];
        } else {
            return NeedsValue(*spec);
        }
        // An empty value, as in "--device=", is refused in the same way as a missing one.
        if (value.empty()) return NeedsValue(*spec);
        out->options.emplace_back(spec->name, value);
    }
    return {};
}

}  // namespace zr415::cli
