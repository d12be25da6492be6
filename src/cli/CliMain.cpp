/*
 * Runs one command line in two parses: the global options up to the first non-option, then the
 * chosen command's own options and operands, and calls the command's run function with both. Units
 * named by --port, --device and --devices (or ZR415_DEVICE when none is named) are checked and
 * collected in command-line order. A single unit goes into GlobalOptions' port and device fields,
 * and several go into its units list. Help can be asked for in several places: the leading --help,
 * a group name on its own, or --help among a command's arguments before "--". Every mistake
 * becomes a message on standard error and kExitUsage.
 */
#include "CliMain.h"

#include <cstdio>
#include <cstdlib>

#include "CliCommand.h"
#include "CliHelp.h"
#include "CliTrace.h"
#include "CliVersion.h"
#include "UnitTargets.h"
#include "core/io/PrintableText.h"

namespace zr415::cli {
namespace {

// Callers return its result directly. A non-empty topic gets a leading space, so "upload" gives
// "Run 'zr415 help upload' for usage." and an empty one gives "Run 'zr415 help' for usage."
int UsageError(const std::string& where, const std::string& message, const std::string& helpTopic) {
    // The message may echo an argument: escaped, so it cannot forge terminal output.
    std::fprintf(stderr, "%s: %s\nRun 'zr415 help%s' for usage.\n",
                 io::PrintableText(where).c_str(), io::PrintableText(message).c_str(),
                 helpTopic.empty() ? "" : io::PrintableText(" " + helpTopic).c_str());
    return kExitUsage;
}

bool ParsePort(const std::string& text, int* port) {
    // Exactly one character from '1' to '4': "3" sets port 3, while "0", "5", "01" and "" are
    // refused and leave *port unchanged.
    if (text.size() != 1 || text[0] < '1' || text[0] > '4') return false;
    *port = text[0] - '0';
    return true;
}

int RunHelp(const GlobalOptions&, const ParsedArgs& args) {
    // --man is checked first, so it wins over any topic operands.
    if (args.Flag("--man")) {
        std::fputs(ManPage().c_str(), stdout);
        return kExitOk;
    }
    if (args.operands.empty()) {
        std::fputs(MainHelp().c_str(), stdout);
        return kExitOk;
    }
    // The help command takes at most two operands, and they are joined with a space so "help bsl
    // create" looks up the two-word name "bsl create".
    std::string topic = args.operands[0];
    if (args.operands.size() > 1) topic += " " + args.operands[1];
    const std::string text = CommandHelp(topic);
    // The help itself is what failed, so the usage line points to plain 'zr415 help'.
    if (text.empty()) return UsageError("zr415 help", "no command '" + topic + "'", "");
    std::fputs(text.c_str(), stdout);
    return kExitOk;
}

const CliRegistrar kHelp({"help",
                          "[COMMAND]",
                          "this help, or a command's options and an example",
                          RunHelp,
                          {{"--man", nullptr, nullptr,
                            "print the manual page (troff) made from this help"}},
                          "zr415 help upload",
                          0,
                          2});

}  // namespace

int RunZr415(const std::vector<std::string>& args) {
    ParsedArgs lead;
    std::size_t at = 0;
    // Leading mode stops at the first operand and leaves its index in `at`, so args[at] is the
    // command name when there is one.
    std::string error = ParseArgs(args, GlobalOptionSpecs(), ParseMode::Leading, &lead, &at);
    if (!error.empty()) return UsageError("zr415", error, "");
    if (lead.help) {
        std::fputs(MainHelp().c_str(), stdout);
        return kExitOk;
    }
    if (lead.Flag("--version")) {
        std::printf("%s\n", VersionLine("zr415").c_str());
        return kExitOk;
    }
    if (at >= args.size()) {
        // "zr415 --device ping": the command was taken for the option's value.
        for (const OptionSpec& o : GlobalOptionSpecs()) {
            // Only options that take a value can have swallowed the command. For "zr415 --device
            // ping", Value("--device") is "ping", which FindCommand knows.
            const std::string* v = o.valueName ? lead.Value(o.name) : nullptr;
            if (v && FindCommand(*v)) return UsageError("zr415", NeedsValue(o), "");
        }
    }
    GlobalOptions global;
    std::vector<UnitTarget> units;
    // Options are visited in the order given, so units keep their command-line order, and a
    // --devices file adds its units at its own place in that order.
    for (const auto& [option, value] : lead.options) {
        if (option == "--port") {
            UnitTarget t;
            if (!ParsePort(value, &t.port))
                return UsageError(
                    "zr415", "--port takes 1, 2, 3 or 4 (COM1..COM4), not '" + value + "'", "");
            units.push_back(t);
        } else if (option == "--device") {
            // Port 0 marks a unit named by its device rather than by a COM number.
            units.push_back(UnitTarget{0, value});
        } else if (option == "--devices") {
            if (const std::string e = ReadDevicesFile(value, &units); !e.empty())
                return UsageError("zr415", e, "");
        }
    }
    if (const std::string* t = lead.Value("--trace")) global.tracePath = *t;
    // No unit named: the environment's default device, when set.
    if (const char* env = std::getenv("ZR415_DEVICE"); env && *env && units.empty())
        units.push_back(UnitTarget{0, env});
    // With no units, port and device keep GlobalOptions' defaults.
    if (units.size() == 1) {
        global.port = units[0].port;
        global.device = units[0].device;
    } else if (units.size() > 1) {
        global.units = units;
        // A trace is written for a single unit, so several units together with --trace are refused
        // before any command runs.
        if (!global.tracePath.empty())
            return UsageError("zr415",
                              "--trace takes one unit, not " + std::to_string(units.size()), "");
    }
    // This check comes after the options have been checked, so a bad option is reported before the
    // missing command.
    if (at >= args.size()) {
        std::fputs(MainHelp().c_str(), stderr);
        return kExitUsage;
    }

    // A group's commands are two words: "bsl create".
    std::string name = args[at++];
    const CliCommand* command = FindCommand(name);
    // The one-word name is tried first, and the second word is consumed only when the joined name
    // is a command. For "bsl create x", `name` becomes "bsl create", `at` moves past both words,
    // and `rest` is {"x"}.
    if (command == nullptr && at < args.size() && FindCommand(name + " " + args[at])) {
        name += " " + args[at++];
        command = FindCommand(name);
    }
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
    if (command == nullptr) {
        // "bsl" alone, "bsl --help" or "bsl frobnicate": the group's help.
        const std::string groupHelp = CommandHelp(name);
        // Help that was asked for goes to stdout with success; help shown because of a mistake
        // goes to stderr with kExitUsage, and names the unknown word when there was one.
        if (!groupHelp.empty()) {
            const bool asked = !rest.empty() && (rest[0] == "--help" || rest[0] == "-h");
            std::fputs(groupHelp.c_str(), asked ? stdout : stderr);
            if (!asked && !rest.empty())
                std::fprintf(stderr, "\nzr415 %s: no command '%s'\n", name.c_str(),
                             io::PrintableText(rest[0]).c_str());
            return asked ? kExitOk : kExitUsage;
        }
        // A name that is neither a command nor a group.
        return UsageError("zr415", "unknown command '" + name + "'", "");
    }

    // --help before "--" is always the request for help, never a file name, and it wins over
    // any other mistake on the line.
    for (const std::string& a : rest) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::fputs(CommandHelp(name).c_str(), stdout);
            return kExitOk;
        }
    }
    // This is checked before the command's arguments are parsed, so too many units is reported
    // even when the arguments are also wrong.
    if (global.units.size() > 1 && !command->manyUnits)
        return UsageError("zr415 " + name,
                          "takes one unit, not " + std::to_string(global.units.size()) +
                              ": give either --port or --device, once (only upload, info, "
                              "list, erase and find take several)",
                          name);
    ParsedArgs parsed;
    // Anywhere mode lets options and operands be mixed after the command.
    error = ParseArgs(rest, command->options, ParseMode::Anywhere, &parsed);
    if (!error.empty()) return UsageError("zr415 " + name, error, name);
    // command->operands is the operand part of the synopsis, such as "FILE", so the message reads
    // "missing FILE".
    if (parsed.operands.size() < command->minOperands)
        return UsageError("zr415 " + name, std::string("missing ") + command->operands, name);
    // The first operand past the limit is named: with maxOperands 1, operands {"a", "b"} give
    // "unexpected argument 'b'".
    if (parsed.operands.size() > command->maxOperands)
        return UsageError("zr415 " + name,
                          "unexpected argument '" + parsed.operands[command->maxOperands] + "'",
                          name);
    // A failed trace write changes only a success into kExitFailed; any other status is returned
    // unchanged.
    const int status = command->run(global, parsed);
    // A trace cut short must not pass for a whole one.
    return status == kExitOk && CliTrace::AnyWriteFailed() ? kExitFailed : status;
}

}  // namespace zr415::cli
