// zr415 find: which serial devices have a unit on them.
#include <cstdio>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliJson.h"
#include "RackUpload.h"
#include "UnitTargets.h"
#include "core/io/PrintableText.h"
#include "core/session/UnitFinder.h"

namespace zr415::cli {
namespace {
using session::FindState;

// Joins the candidate's ports as "COM3,COM4"; with none it gives an empty string, which leaves the
// column blank.
std::string ComPorts(const session::FindCandidate& c) {
    std::string out;
    for (int p : c.comPorts) out += (out.empty() ? "COM" : ",COM") + std::to_string(p);
    return out;
}

// Builds the text after the state word: free memory for a unit whose memory was read, the holders
// of a held device, and otherwise the reason as printable text.
std::string Details(const session::FindResult& r) {
    switch (r.state) {
        case FindState::Unit:
            if (!r.memoryRead) return io::PrintableText(r.reason);
            return std::to_string(r.freeBytes) + " of " + std::to_string(r.totalBytes) +
                   " bytes free";
        case FindState::Held: {
            std::string who;
            for (const auto& h : r.holders)
                who += (who.empty() ? "by " : ", ") + unit::HolderText(h);
            // When no holder is known, the reason is shown instead of an empty "by" list.
            return who.empty() ? io::PrintableText(r.reason) : who + "; not touched";
        }
        default:
            return io::PrintableText(r.reason);
    }
}

// Writes the JSON array by hand, one object per result. Free and total bytes appear only for a
// unit whose memory was read, heldBy only for a held device, and reason only when it is not empty.
void PrintJson(const std::vector<session::FindResult>& results) {
    std::string out = "[";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& r = results[i];
        std::string ports = "[";
        for (std::size_t k = 0; k < r.candidate.comPorts.size(); ++k)
            ports += (k ? ", \"COM" : "\"COM") + std::to_string(r.candidate.comPorts[k]) + "\"";
        ports += "]";
        std::string holders = "[";
        for (std::size_t k = 0; k < r.holders.size(); ++k)
            holders += std::string(k ? ", " : "") +
                       "{\"pid\": " + std::to_string(r.holders[k].pid) +
                       ", \"command\": " + JsonString(r.holders[k].command) + "}";
        holders += "]";
        // Every object after the first starts on a new line, indented one space to sit under the
        // opening bracket.
        out += std::string(i ? ",\n " : "") + "{\"device\": " + JsonString(r.candidate.device) +
               ", \"comPorts\": " + ports + ", \"state\": \"" + session::FindStateWord(r.state) +
               "\"";
        if (r.state == FindState::Unit && r.memoryRead)
            out += ", \"freeBytes\": " + std::to_string(r.freeBytes) +
                   ", \"totalBytes\": " + std::to_string(r.totalBytes);
        if (r.state == FindState::Held) out += ", \"heldBy\": " + holders;
        if (!r.reason.empty()) out += ", \"reason\": " + JsonString(r.reason);
        out += "}";
    }
    std::printf("%s]\n", out.c_str());
}

int RunFind(const GlobalOptions& g, const ParsedArgs& args) {
    std::vector<std::string> named;
    // Named devices are gathered only when the options name a unit, a device or a port; otherwise
    // the list passed on stays empty.
    if (!g.units.empty() || !g.device.empty() || g.port != 0)
        for (const auto& t : TargetsOf(g)) named.push_back(TargetDevice(t));
    const auto results = session::FindUnits(session::MachineCandidates(named));
    std::size_t units = 0;
    // Only results in the Unit state are counted; held, silent or failed devices still get a line
    // each.
    for (const auto& r : results) units += r.state == FindState::Unit ? 1 : 0;
    if (args.Flag("--json")) {
        PrintJson(results);
    } else {
        // The device column is at least six characters wide and grows to the longest printable
        // device name; the port column fits the longest port list.
        std::size_t width = 6, portWidth = 0;
        for (const auto& r : results) {
            width = std::max(width, io::PrintableText(r.candidate.device).size());
            portWidth = std::max(portWidth, ComPorts(r.candidate).size());
        }
        for (const auto& r : results) {
            const std::string device = io::PrintableText(r.candidate.device);
            const std::string ports = ComPorts(r.candidate);
            // Padding is measured on the printable text that is actually printed, so names with
            // characters made printable still line up.
            std::printf("%s%s  %s%s  %-11s  %s\n", device.c_str(),
                        std::string(width - device.size(), ' ').c_str(), ports.c_str(),
                        std::string(portWidth - ports.size(), ' ').c_str(),
                        session::FindStateWord(r.state), Details(r).c_str());
        }
        // The wording follows the counts, for example "1 unit found on 3 devices." or "0 units
        // found on 1 device.".
        std::printf("%s found on %s.\n",
                    units == 1 ? "1 unit" : (std::to_string(units) + " units").c_str(),
                    results.size() == 1 ? "1 device"
                                        : (std::to_string(results.size()) + " devices").c_str());
    }
    // Finding no unit at all gives the failure exit, in text or JSON form, so a script can test
    // for one.
    return units > 0 ? kExitOk : kExitFailed;
}

// Registers "find" with --json as its only option of its own.
const CliRegistrar kFind({"find",
                          "",
                          "ping every free serial device, mapped COM port and --device at once, "
                          "and name those a unit answers on; devices held by another program are "
                          "listed as held and not touched",
                          RunFind,
                          {{"--json", nullptr, nullptr, "print JSON instead of text"}},
                          "zr415 find --json",
                          0,
                          0,
                          true});

}  // namespace
}  // namespace zr415::cli
