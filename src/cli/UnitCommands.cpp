// The commands that talk to the unit: ping, info, list, erase, upload.
#include <cstdio>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliJson.h"
#include "CliPlural.h"
#include "CliUnitSession.h"
#include "EraseConfirm.h"
#include "RackCommands.h"
#include "UploadCommand.h"
#include "core/io/PrintableText.h"
#include "core/unit/UnitRefresh.h"

namespace zr415::cli {
namespace {
using namespace zr415::unit;

// What a failed refresh could not read, for "cannot WHAT".
const char* RefreshWhat(RefreshStep step) {
    // RefreshStep::None, or any value not listed, falls through to the generic "read the unit's
    // contents".
    switch (step) {
        case RefreshStep::Memory:
            return "read the unit's memory figures";
        case RefreshStep::StreamLimit:
            return "read the unit's stream limit";
        case RefreshStep::List:
            return "read the unit's list of bitstreams";
        case RefreshStep::None:
            break;
    }
    return "read the unit's contents";
}

// Runs the refresh both front ends share; on failure prints why and returns false.
bool Refresh(CliUnitSession& session, UnitSnapshot* snapshot) {
    // The snapshot is taken after the refresh so that it holds the fresh figures. Its failedStep
    // decides which part the failure message names.
    session.Unit().Refresh();
    *snapshot = session.Unit().Snapshot();
    if (snapshot->ok()) return true;
    session.ReportFailure(RefreshWhat(snapshot->failedStep), snapshot->status, {},
                          "Check that the ZR415 is in the Firmware Upgrade mode and try again.");
    return false;
}

// Has no g.units branch, so ping always talks to the single unit the session opens from the global
// options.
int RunPing(const GlobalOptions& g, const ParsedArgs&) {
    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    UnitStatus s = session.Link().Ping();
    if (s != StatusOk) {
        session.ReportFailure("reach the ZR415", s);
        return kExitFailed;
    }
    std::printf("The ZR415 on %s answered.\n", session.Device().c_str());
    return kExitOk;
}

int RunInfo(const GlobalOptions& g, const ParsedArgs& args) {
    // As soon as g.units names any unit, the whole command goes to the rack version.
    if (!g.units.empty()) return RunRackInfo(g, args);
    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    UnitSnapshot f;
    if (!Refresh(session, &f)) return kExitFailed;
    // The JSON holds only the count of bitstreams, not their names. Those come from the list
    // command.
    if (args.Flag("--json")) {
        std::printf(
            "{\"freeBytes\": %u, \"totalBytes\": %u, \"usedPercent\": %d, \"streamLimit\": %u, "
            "\"bitstreams\": %zu}\n",
            f.freeBytes, f.totalBytes, f.usedPercent, f.streamLimit, f.names.size());
    } else {
        // A stream limit of 0 is printed with "(none reported)" after it.
        std::printf(
            "Free memory:  %s\nTotal memory: %s\nUsed:         %d %%\nStream limit: %u%s\n"
            "Bitstreams:   %zu\n",
            Counted(f.freeBytes, "byte").c_str(), Counted(f.totalBytes, "byte").c_str(),
            f.usedPercent, f.streamLimit, f.streamLimit ? "" : " (none reported)", f.names.size());
    }
    return kExitOk;
}

int RunList(const GlobalOptions& g, const ParsedArgs& args) {
    if (!g.units.empty()) return RunRackList(g, args);
    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    UnitSnapshot f;
    if (!Refresh(session, &f)) return kExitFailed;
    if (args.Flag("--json")) {
        std::string out = "[";
        for (std::size_t i = 0; i < f.names.size(); ++i)
            out += (i ? ", " : "") + std::string("{\"name\": ") + JsonString(f.names[i]) + "}";
        std::printf("%s]\n", out.c_str());
    } else {
        for (const auto& n : f.names) std::printf("%s\n", io::PrintableText(n).c_str());
    }
    return kExitOk;
}

int RunErase(const GlobalOptions& g, const ParsedArgs& args) {
    if (!g.units.empty()) return RunRackErase(g, args);
    // Without --yes the user is asked first. A refusal returns kExitFailed before any session is
    // opened, so the unit is not touched.
    if (!args.Flag("--yes")) {
        if (!ConfirmErase("the ZR415")) return kExitFailed;
    }
    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    // The wait notice goes to stderr, so stdout carries only the result line.
    std::fprintf(stderr, "Erasing the ZR415's flash memory, please wait...\n");
    UnitStatus s = session.Unit().EraseAll();
    if (s != StatusOk) {
        session.ReportFailure("erase the unit", s);
        return kExitFailed;
    }
    std::printf("All bitstreams on the ZR415 were erased.\n");
    return kExitOk;
}

// A single option spec shared by info and list.
const OptionSpec kJson{"--json", nullptr, nullptr, "print JSON instead of text"};

const CliRegistrar kPing(
    {"ping", "", "check that the unit answers", RunPing, {}, "zr415 --port 2 ping", 0, 0});
const CliRegistrar kInfo({"info",
                          "",
                          "memory figures, stream limit and number of bitstreams",
                          RunInfo,
                          {kJson},
                          "zr415 --device /dev/ttyUSB0 info --json",
                          0,
                          0,
                          true});
const CliRegistrar kList({"list",
                          "",
                          "names of the bitstreams on the unit",
                          RunList,
                          {kJson},
                          "zr415 list",
                          0,
                          0,
                          true});
const CliRegistrar kErase({"erase",
                           "",
                           "erase all bitstreams on the unit (asks first, once for all units)",
                           RunErase,
                           {{"--yes", "-y", nullptr, "do not ask first"}},
                           "zr415 erase --yes",
                           0,
                           0,
                           true});
// Upload's handler is RunUpload, and its help text marks --keep-going and --json as options that
// concern several units.
const CliRegistrar kUpload(
    {"upload",
     "FILE|LIST.bsl...",
     "check, then send bitstream files (or a list file's)",
     RunUpload,
     {{"--dry-run", "-n", nullptr, "make every check and the refresh; send nothing"},
      {"--accept-truncated", nullptr, nullptr, "send what a list file cut short holds"},
      {"--quiet", "-q", nullptr, "no progress on standard error"},
      {"--verbose", "-v", nullptr, "progress and the protocol's steps"},
      {"--keep-going", nullptr, nullptr,
       "with several units: send to those that pass their checks and "
       "report the others (by default one refusal stops all)"},
      {"--json", nullptr, nullptr, "print a summary object for each unit, as JSON"}},
     "zr415 upload --dry-run D3_2L448___K_1k_.bin tests.bsl",
     1,
     kAnyCount,
     true});

}  // namespace
}  // namespace zr415::cli
