/*
 * Builds the main help, each command's help and a troff man page. All three come from the same
 * tables: global options, exit statuses, usage lines and the registered commands. The man page
 * also lists unit status codes. Columns lines up two-column text for the plain help, and Roff
 * escapes every table text written into the man page. CommandsNamed lets a group name bring up
 * every command in that group.
 */
#include "CliHelp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zr415::cli {
namespace {

// Shown by MainHelp and ManPage, and given to callers through GlobalOptionSpecs.
const OptionSpec kGlobalOptions[] = {
    {"--port", nullptr, "N", "use COMN (1 to 4) through the port mapping (default: COM1)"},
    {"--device", nullptr, "PATH",
     "open this device directly: /dev/ttyUSB0, rfc2217://HOST:PORT or socket://HOST:PORT "
     "(default: $ZR415_DEVICE when set)"},
    {"--devices", nullptr, "FILE",
     "the units of a rack, one device a line (# comments); --port and --device may also be "
     "given several times, for upload, info, list, erase and find"},
    {"--trace", nullptr, "FILE",
     "write every byte sent and received to FILE, in hex, with times (- for standard error)"},
    {"--version", nullptr, nullptr, "print the program's version"},
};

// One table feeds the help's exit list, the man page's EXIT STATUS and ExitStatuses(), so all
// three agree.
const ExitStatusRow kExitStatuses[] = {
    {kExitOk, "success"},
    {kExitFailed,
     "the operation failed (on any unit of a rack), find found no unit, or erase was not "
     "confirmed"},
    {kExitUsage,
     "wrong usage, or an upload refused before sending (files, or a unit of a rack that failed "
     "its checks); nothing was sent"},
    {kExitInterrupted, "stopped by Ctrl+C"},
};

// What a unit operation's status code in a message means.
const std::pair<const char*, const char*> kUnitStatuses[] = {
    {"0", "success"},
    {"-1", "the transfer was incomplete, or the unit's reply could not be read"},
    {"-3", "the bitstream file cannot be opened"},
    {"-4", "the unit answered with an unexpected byte"},
    {"-5", "the serial port cannot be opened or set up"},
    {"-6", "the unit did not answer in time"},
    {"1 to 19", "the unit's own error codes"},
    {"-128 to -1", "from a list reply that failed: its last byte, read as a signed number"},
};

// The first line follows "Usage: "; later ones are indented to line up with it.
constexpr const char* kUsageLines[] = {
    "zr415 [--port N | --device PATH] [--trace FILE] COMMAND [ARGS...]",
    "zr415 [--port N | --device PATH]... [--devices FILE] upload|info|list|erase|find [ARGS...]",
    "zr415 help [COMMAND] | COMMAND --help | --version",
};

// {"--yes", "-y", no value} gives "-y, --yes"; {"--device", no short name, "PATH"} gives "--device
// PATH".
std::string OptionWords(const OptionSpec& o) {
    std::string w = o.name;
    if (o.shortName) w = std::string(o.shortName) + ", " + w;
    if (o.valueName) w += std::string(" ") + o.valueName;
    return w;
}

// Two columns, the second starting at one place for all rows.
std::string Columns(const std::vector<std::pair<std::string, std::string>>& rows,
                    const char* indent) {
    // The second column starts two spaces past the widest first cell. For "ab" and "abcd", "ab"
    // gets four spaces and "abcd" gets two.
    std::size_t width = 0;
    for (const auto& r : rows) width = std::max(width, r.first.size());
    std::string out;
    for (const auto& r : rows) {
        out += indent + r.first;
        out += std::string(width - r.first.size() + 2, ' ');
        out += r.second + "\n";
    }
    return out;
}

// "bsl" matches "bsl" and every "bsl ..." command but not "bslx", because the prefix must end in a
// space. Results keep the registry's sorted order.
std::vector<const CliCommand*> CommandsNamed(const std::string& name) {
    std::vector<const CliCommand*> out;
    for (const auto& c : AllCommands()) {
        const std::string n = c.name;
        if (n == name || n.rfind(name + " ", 0) == 0) out.push_back(&c);
    }
    return out;
}

// Troff text: a leading dot or quote would start a request, and backslash and minus are
// special.
std::string Roff(const std::string& text) {
    // "--dry-run" becomes "\-\-dry\-run" and a backslash becomes "\e".
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // \& prints nothing but keeps troff from reading a leading '.' or '\'' as a request. Only the
    // first character of the text is checked.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

std::string ExitTable(const char* indent) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& e : kExitStatuses) rows.emplace_back(std::to_string(e.status), e.meaning);
    return Columns(rows, indent);
}

}  // namespace

std::span<const OptionSpec> GlobalOptionSpecs() { return kGlobalOptions; }
std::span<const ExitStatusRow> ExitStatuses() { return kExitStatuses; }

// The name, each option in brackets, then the operands when there are any. decode gives "decode
// [--json] NAME...".
std::string Synopsis(const CliCommand& c) {
    std::string s = c.name;
    for (const auto& o : c.options) s += " [" + OptionWords(o) + "]";
    if (*c.operands) s += std::string(" ") + c.operands;
    return s;
}

std::string MainHelp() {
    std::string out = "Usage: ";
    for (const char* line : kUsageLines)
        out += std::string(out == "Usage: " ? "" : "       ") + line + "\n";
    out += "\n";
    out += "Talks to a ZR415 unit in its Firmware Upgrade mode over a serial port.\n\nOptions:\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& o : kGlobalOptions) rows.emplace_back(OptionWords(o), o.help);
    out += Columns(rows, "  ");
    out += "\nCommands:\n";
    rows.clear();
    for (const auto& c : AllCommands()) rows.emplace_back(Synopsis(c), c.summary);
    out += Columns(rows, "  ");
    out += "\nExit status:\n" + ExitTable("  ");
    // The environment's default shows as it is now, so a user sees which unit a bare command uses.
    const char* device = std::getenv("ZR415_DEVICE");
    out += std::string(
               "\nEnvironment:\n  ZR415_DEVICE  the device to use when neither --port nor "
               "--device is given") +
           (device && *device ? std::string(" (now: ") + device + ")" : std::string(" (not set)")) +
           "\n";
    out += "\nRun 'zr415 help COMMAND' for a command's options and an example.\n";
    return out;
}

std::string CommandHelp(const std::string& name) {
    const auto commands = CommandsNamed(name);
    // An empty result means no command has that name or group.
    if (commands.empty()) return {};
    std::string out;
    for (const CliCommand* c : commands) {
        if (!out.empty()) out += "\n";
        out += "Usage: zr415 [--port N | --device PATH] " + Synopsis(*c) + "\n\n";
        std::string summary = c->summary;
        // The first letter is capitalised and a period added, so summaries read as sentences. The
        // cast to unsigned char keeps toupper defined for bytes above 127.
        if (!summary.empty())
            summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
        out += summary + ".\n";
        if (!c->options.empty()) {
            out += "\nOptions:\n";
            std::vector<std::pair<std::string, std::string>> rows;
            for (const auto& o : c->options) rows.emplace_back(OptionWords(o), o.help);
            out += Columns(rows, "  ");
        }
        // Printed even when the example is the default empty string.
        out += std::string("\nExample:\n  ") + c->example + "\n";
    }
    return out;
}

std::string ManPage() {
    std::string m;
    // .\" starts a troff comment, so this line never shows in the page.
    m += ".\\\" Made by 'zr415 help --man' from the program's own help; edit the help, not this "
         "file.\n";
    // The date field of .TH is left empty.
    m += ".TH ZR415 1 \"\" \"zr415\" \"User Commands\"\n";
    m += ".SH NAME\nzr415 \\- manage the test bitstreams of a ZR415 unit over a serial port\n";
    m += ".SH SYNOPSIS\n";
    // .nf keeps each usage line unfilled, so troff does not join or rewrap it.
    for (const char* line : kUsageLines) m += ".nf\n" + Roff(line) + "\n.fi\n.br\n";
    m += ".SH DESCRIPTION\n"
         "Talks to a ZR415 unit in its Firmware Upgrade mode over a serial port: reads its memory "
         "figures and the names of the bitstreams it holds, uploads bitstream files and bitstream "
         "list files, and erases it. It also decodes bitstream names, lists library folders and "
         "makes, shows and unpacks bitstream list files.\n";
    m += ".SH OPTIONS\n";
    for (const auto& o : kGlobalOptions)
        m += ".TP\n.B " + Roff(OptionWords(o)) + "\n" + Roff(o.help) + "\n";
    m += ".SH COMMANDS\n";
    for (const auto& c : AllCommands()) {
        // Each command's options nest under it with .RS/.RE, and its example sits indented and
        // unfilled below them.
        m += ".TP\n.B " + Roff(Synopsis(c)) + "\n" + Roff(c.summary) + ".\n";
        for (const auto& o : c.options)
            m += ".RS\n.TP\n.B " + Roff(OptionWords(o)) + "\n" + Roff(o.help) + "\n.RE\n";
        m += ".RS\n.PP\nExample:\n.RS\n.nf\n" + Roff(c.example) + "\n.fi\n.RE\n.RE\n";
    }
    // This text bypasses Roff, so its troff escapes (\fB, \-) are written by hand. Any minus or
    // backslash added here must be escaped the same way.
    m += ".SH UPLOADS\n"
         "Before any byte is sent, \\fBupload\\fR checks every file: missing, unreadable and empty "
         "files, "
         "folders, names that are not bitstream file names, and two files with one name stem (the "
         "unit "
         "names a bitstream by the first 16 characters of its file name) are all listed in one "
         "message "
         "and nothing is sent (exit status 2). It then reads the unit's memory figures, stream "
         "limit and "
         "names, and sends nothing when a name is already on the unit or when the whole batch "
         "needs more "
         "memory or more streams than the unit has left (exit status 1). \\fB\\-\\-dry\\-run\\fR "
         "stops there.\n.PP\n"
         "Progress goes to standard error: a line redrawn in place on a terminal; anywhere else "
         "whole lines, a file started, a line at least every 5 seconds and a file done with its "
         "bytes, time and rate. \\fB\\-q\\fR leaves them out, \\fB\\-v\\fR adds the protocol's "
         "steps. Every upload that began sending ends with a summary line on standard output: "
         "files, bytes, time and rate.\n.PP\n"
         "The first Ctrl+C lets the file being sent finish, so the unit never keeps a cut copy, "
         "and ends "
         "with a summary of what was sent and what was not. A second Ctrl+C stops at once; the "
         "unit may "
         "then hold a partial copy of that file, which \\fBzr415 erase\\fR clears. Both end with "
         "exit "
         "status 130.\n";
    m += ".SH A RACK OF UNITS\n"
         "\\fBupload\\fR, \\fBinfo\\fR, \\fBlist\\fR and \\fBerase\\fR serve several units at "
         "once when \\fB\\-\\-device\\fR or \\fB\\-\\-port\\fR is given more than once, or "
         "\\fB\\-\\-devices\\fR FILE names them (one device a line, # comments); \\fBfind\\fR "
         "probes them beside the devices present. Two names of one device node are a usage error "
         "(exit status 2). Every unit is refreshed and checked before any byte goes; one unit that "
         "cannot take the files refuses the batch, naming every unit's reason (exit status 2), "
         "unless \\fB\\-\\-keep\\-going\\fR sends to the others. Progress goes to standard error, "
         "one line a unit, redrawn on a terminal and otherwise written with the unit first at "
         "least every 10 seconds. Ctrl+C once stops every unit after its current file; twice stops "
         "all at once and names each unit that may hold a partial copy, with its erase command. A "
         "summary table (or, with \\fB\\-\\-json\\fR, one object a unit) follows on standard "
         "output. Exit status: 0 every unit got every file, 1 any unit failed, 2 refused before "
         "sending, 130 interrupted.\n";
    m += ".SH EXIT STATUS\n";
    // Each status comes from kExitStatuses, the same rows as the help's exit table.
    for (const auto& e : kExitStatuses)
        m += ".TP\n.B " + std::to_string(e.status) + "\n" + Roff(e.meaning) + "\n";
    m += ".SH UNIT STATUS CODES\n"
         "A message about a failed unit operation ends with its status code:\n";
    for (const auto& [code, meaning] : kUnitStatuses)
        m += ".TP\n.B " + Roff(code) + "\n" + Roff(meaning) + "\n";
    m += ".SH ENVIRONMENT\n.TP\n.B ZR415_DEVICE\n"
         "the serial device to use when neither \\fB\\-\\-port\\fR nor \\fB\\-\\-device\\fR is "
         "given\n";
    // Only the man page names this settings path; the code here neither reads nor checks it.
    m += ".SH FILES\n.TP\n.I $XDG_CONFIG_HOME/zr415/registry.reg\n"
         "(by default ~/.config/zr415/registry.reg) the settings shared with the desktop tool, "
         "among them the COM port mapping that \\fBzr415 ports\\fR sets\n";
    m += ".SH SEE ALSO\n\\fBzr415\\-ozevez\\fR(1), \\fBzr415\\-sim\\fR(1)\n";
    return m;
}

}  // namespace zr415::cli
