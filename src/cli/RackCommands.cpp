/*
 * Runs the info, list and erase commands against several units at once. Each command first rejects
 * a command line that names one device twice. OnEveryUnit then opens a separate session per unit
 * on its own worker and fills one UnitResult per unit, in the order the units were named. The
 * command prints what the answering units returned, as a JSON array or a text table, flushes
 * standard output, and only then has ReportFailures name each failed unit on standard error and
 * pick the exit status.
 */
#include "RackCommands.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CliJson.h"
#include "CliPlural.h"
#include "CliUnitSession.h"
#include "EraseConfirm.h"
#include "RackWorkers.h"
#include "UnitTargets.h"
#include "core/io/PrintableText.h"
#include "core/session/UnitSession.h"

namespace zr415::cli {
namespace {
using io::PrintableText;

struct UnitResult {
    std::string label;
    std::string failure;  // empty when the unit answered
    unit::UnitSnapshot snapshot;
};

// "" or the usage error for two names of one device.
bool NamedOnce(const GlobalOptions& g, const char* command) {
    std::vector<std::string> devices;
    for (const auto& t : g.units) devices.push_back(TargetDevice(t));
    if (const std::string same = SameDeviceNode(devices); !same.empty()) {
        std::fprintf(stderr, "zr415 %s: %s; name each unit once.\n", command, same.c_str());
        return false;
    }
    return true;
}

// Opens every unit and runs `work` on its session; the failure text when it fails.
std::vector<UnitResult> OnEveryUnit(
    const GlobalOptions& g, const std::function<std::string(CliUnitSession&, UnitResult&)>& work) {
    // Sized up front so each worker writes only its own results[i]; the slots are distinct, so the
    // workers share no element and need no lock.
    std::vector<UnitResult> results(g.units.size());
    RunOnEveryUnit(results.size(), [&](std::size_t i) {
        UnitResult& r = results[i];
        r.label = TargetLabel(g.units[i]);
        // A fresh GlobalOptions carrying just this unit's port and device, so the session talks to
        // that one unit.
        GlobalOptions one;
        one.port = g.units[i].port;
        one.device = g.units[i].device;
        CliUnitSession session(one);
        std::string why;
        if (!session.Open(&why)) {
            r.failure = WithoutProgramName(why);
            return;
        }
        // An empty string from work leaves failure empty, which marks the unit as answered.
        r.failure = WithoutProgramName(work(session, r));
    });
    return results;
}

std::vector<UnitResult> RefreshEveryUnit(const GlobalOptions& g) {
    return OnEveryUnit(g, [](CliUnitSession& session, UnitResult& r) -> std::string {
        // A unit counts as answered only if the snapshot read after Refresh is ok; otherwise its
        // status becomes the failure text, with the Firmware Upgrade mode hint.
        session.Unit().Refresh();
        r.snapshot = session.Unit().Snapshot();
        if (r.snapshot.ok()) return {};
        return session.FailureText(
            "read the unit's contents", r.snapshot.status, {},
            "Check that the ZR415 is in the Firmware Upgrade mode and try again.");
    });
}

// Names each unit that failed on standard error; the exit status.
int ReportFailures(const std::vector<UnitResult>& results) {
    // Becomes kExitFailed as soon as one unit carries a failure.
    int status = kExitOk;
    for (const auto& r : results) {
        if (r.failure.empty()) continue;
        std::string text = r.label + ": " + r.failure;
        // Indents each continuation line of a multi-line failure by two spaces; at += 3 jumps past
        // the inserted "\n  " so the same newline is not found again, e.g. "u1: a\nb" becomes "u1:
        // a\n  b".
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 3)
            text.replace(at, 1, "\n  ");
        std::fprintf(stderr, "zr415: %s\n", PrintableText(text).c_str());
        status = kExitFailed;
    }
    return status;
}

// Columns are two spaces apart, the first padded on the right and the rest on the left so figures
// align at their right edge; rows[0], the header, sets the column count, and trailing spaces are
// trimmed.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> width(rows[0].size(), 0);
    for (const auto& r : rows)
        for (std::size_t c = 0; c < r.size(); ++c) width[c] = std::max(width[c], r[c].size());
    std::string out;
    for (const auto& r : rows) {
        std::string line;
        for (std::size_t c = 0; c < r.size(); ++c) {
            const std::string pad(width[c] - r[c].size(), ' ');
            line += (c ? "  " : "") + (c == 0 ? r[c] + pad : pad + r[c]);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

}  // namespace

int RunRackInfo(const GlobalOptions& g, const ParsedArgs& args) {
    if (!NamedOnce(g, "info")) return kExitUsage;
    const auto results = RefreshEveryUnit(g);
    if (args.Flag("--json")) {
        // One object per unit; a failed unit gets only "unit" and "error", so a reader must check
        // for "error" before reading figures.
        std::string out = "[";
        for (std::size_t i = 0; i < results.size(); ++i) {
            const auto& r = results[i];
            const auto& f = r.snapshot;
            out += std::string(i ? ",\n " : "") + "{\"unit\": " + JsonString(r.label);
            if (!r.failure.empty()) {
                out += ", \"error\": " + JsonString(r.failure) + "}";
                continue;
            }
            char buf[160];
            std::snprintf(buf, sizeof buf,
                          ", \"freeBytes\": %u, \"totalBytes\": %u, \"usedPercent\": %d, "
                          "\"streamLimit\": %u, \"bitstreams\": %zu}",
                          f.freeBytes, f.totalBytes, f.usedPercent, f.streamLimit, f.names.size());
            out += buf;
        }
        std::printf("%s]\n", out.c_str());
    } else {
        std::vector<std::vector<std::string>> rows = {
            {"Unit", "Free (bytes)", "Total (bytes)", "Used", "Stream limit", "Bitstreams"}};
        for (const auto& r : results) {
            if (!r.failure.empty()) {
                // A unit that did not answer keeps its row with dashes, so the table still shows
                // every named unit; the reason follows from ReportFailures.
                rows.push_back({r.label, "-", "-", "-", "-", "-"});
                continue;
            }
            const auto& f = r.snapshot;
            rows.push_back({r.label, std::to_string(f.freeBytes), std::to_string(f.totalBytes),
                            std::to_string(f.usedPercent) + " %", std::to_string(f.streamLimit),
                            std::to_string(f.names.size())});
        }
        std::fputs(Table(rows).c_str(), stdout);
    }
    // Flushed before the failure lines go to standard error, so the results come first when both
    // streams share a terminal.
    std::fflush(stdout);
    return ReportFailures(results);
}

int RunRackList(const GlobalOptions& g, const ParsedArgs& args) {
    if (!NamedOnce(g, "list")) return kExitUsage;
    const auto results = RefreshEveryUnit(g);
    if (args.Flag("--json")) {
        std::string out = "[";
        for (std::size_t i = 0; i < results.size(); ++i) {
            const auto& r = results[i];
            out += std::string(i ? ",\n " : "") + "{\"unit\": " + JsonString(r.label);
            if (!r.failure.empty()) {
                out += ", \"error\": " + JsonString(r.failure) + "}";
                continue;
            }
            out += ", \"names\": [";
            for (std::size_t k = 0; k < r.snapshot.names.size(); ++k)
                out += (k ? ", " : "") + JsonString(r.snapshot.names[k]);
            out += "]}";
        }
        std::printf("%s]\n", out.c_str());
    } else {
        for (const auto& r : results) {
            // Failed units print nothing here; ReportFailures names them on standard error.
            if (!r.failure.empty()) continue;
            std::printf("%s: %s\n", r.label.c_str(),
                        Counted(r.snapshot.names.size(), "bitstream").c_str());
            for (const auto& n : r.snapshot.names) std::printf("  %s\n", PrintableText(n).c_str());
        }
    }
    std::fflush(stdout);
    return ReportFailures(results);
}

int RunRackErase(const GlobalOptions& g, const ParsedArgs& args) {
    if (!NamedOnce(g, "erase")) return kExitUsage;
    // Without --yes the user confirms once for all units; a refusal returns kExitFailed before any
    // unit is opened.
    if (!args.Flag("--yes")) {
        std::string names;
        for (const auto& t : g.units) names += (names.empty() ? "" : ", ") + TargetLabel(t);
        if (!ConfirmErase(std::to_string(g.units.size()) + " ZR415 units (" + names + ")"))
            return kExitFailed;
    }
    std::fprintf(stderr, "Erasing the flash memory of %zu ZR415 units, please wait...\n",
                 g.units.size());
    const auto results = OnEveryUnit(g, [](CliUnitSession& session, UnitResult&) -> std::string {
        const unit::UnitStatus s = session.Unit().EraseAll();
        // StatusOk yields an empty string, marking the unit as erased; any other status becomes
        // that unit's failure text.
        return s == unit::StatusOk ? std::string() : session.FailureText("erase the unit", s);
    });
    for (const auto& r : results)
        if (r.failure.empty()) std::printf("%s: all bitstreams were erased.\n", r.label.c_str());
    std::fflush(stdout);
    return ReportFailures(results);
}

}  // namespace zr415::cli
