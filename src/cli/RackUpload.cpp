/*
 * Uploads one batch to several units in two rounds of workers. First CheckUnit opens and refreshes
 * every unit in parallel and records why a unit cannot take the batch. Refusals stop everything
 * unless --keep-going is given and some unit is ready, and --dry-run ends at that point. Then
 * SendToUnit uploads to each ready unit, and a RackDriver passes its events to the shared
 * RackProgress and RackInterrupt while the waiting thread polls for Ctrl+C and ticks the progress.
 * Finally one row or JSON object is printed per unit, and the exit status follows from Result.
 */
#include "RackUpload.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CliJson.h"
#include "CliPlural.h"
#include "CliUnitSession.h"
#include "RackInterrupt.h"
#include "RackProgress.h"
#include "RackWorkers.h"
#include "UnitTargets.h"
#include "UploadReport.h"
#include "core/io/PrintableText.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/session/UnitSession.h"
#include "core/text/FigureText.h"

namespace zr415::cli {
namespace {
using Clock = std::chrono::steady_clock;
using io::PrintableText;
using session::UploadEventKind;

// How long each wait for Ctrl+C lasts, and so how often the progress is ticked while uploads run.
constexpr auto kWaitStep = std::chrono::milliseconds(100);

// One unit across both rounds; sending marks the units that took part in the send round, and only
// for those are outcome, start and end filled.
struct RackUnit {
    UnitTarget target;
    std::string label;
    std::unique_ptr<CliUnitSession> session;
    std::vector<std::string> refusal;   // why it cannot take the batch; empty when it can
    std::vector<std::string> problems;  // what went wrong while or after sending
    session::UploadOutcome outcome;
    std::string failedName;
    bool sending = false;
    Clock::time_point start{}, end{};
};

// "zr415: cannot X" reads "cannot X" after the unit's name.
// Shows one unit's upload events in the rack's progress and keeps the interrupt's record of
// the file in flight.
class RackDriver : public session::UploadDriver {
public:
    RackDriver(std::size_t index, RackUnit& unit, RackProgress& progress, RackInterrupt& interrupt)
        : index_(index), unit_(unit), progress_(progress), interrupt_(interrupt) {}

    // Polled by the upload; true from the first Ctrl+C on.
    bool StopRequested() override { return interrupt_.StopRequested(); }
    void OnBytesSent(std::uint64_t sent, std::uint64_t) override {
        progress_.BytesSent(index_, sent);
    }
    void OnEvent(const session::UploadEvent& e) override {
        switch (e.kind) {
            case UploadEventKind::FileStarted:
                // The name is recorded with the interrupt before progress starts, so a second
                // Ctrl+C during this file names it along with the unit's erase command.
                unit_.session->Trace().Note(PrintableText("upload " + e.source->name));
                interrupt_.Sending(index_, PrintableText(e.source->name));
                progress_.FileStarted(index_, e.index, e.count, PrintableText(e.source->name),
                                      e.source->size, e.bytesBefore, e.totalBytes, Clock::now());
                break;
            case UploadEventKind::FileDone:
                interrupt_.Sent(index_);
                progress_.FileDone(index_, Clock::now());
                break;
            case UploadEventKind::FileFailed: {
                // A failed file is no longer in flight; its name and failure text, which includes
                // the unit's erase command, are kept for the summary and shown at once.
                interrupt_.Sent(index_);
                unit_.failedName = PrintableText(e.source->name);
                const std::string text =
                    UploadFailureText(e, *unit_.session, EraseCommandFor(unit_.target));
                unit_.problems.push_back(text);
                progress_.UnitMessage(index_, text);
                break;
            }
            default:
                break;
        }
    }

private:
    std::size_t index_;
    RackUnit& unit_;
    RackProgress& progress_;
    RackInterrupt& interrupt_;
};

// Opens, refreshes and checks one unit against the batch; fills unit.refusal.
void CheckUnit(RackUnit& unit, const UploadBatch& batch, const std::string& tracePath) {
    GlobalOptions one;
    one.port = unit.target.port;
    one.device = unit.target.device;
    one.tracePath = tracePath;
    // Kept in the unit so the send round reuses this open, refreshed session and its snapshot.
    unit.session = std::make_unique<CliUnitSession>(one);
    std::string why;
    if (!unit.session->Open(&why)) {
        unit.refusal.push_back(WithoutProgramName(why));
        return;
    }
    session::UnitSession& s = unit.session->Unit();
    if (const auto r = s.Refresh(); r.status != unit::StatusOk) {
        unit.refusal.push_back(WithoutProgramName(unit.session->FailureText(
            "read the unit's contents before uploading", r.status, {},
            "Check that the ZR415 is in the Firmware Upgrade mode and try again.")));
        return;
    }
    // Only a unit that opened and refreshed reaches the batch check; the returned list, empty when
    // the unit can take the batch, becomes the refusal.
    unit.refusal = CheckAgainstUnit(batch, s.Snapshot());
}

// Sends the batch to one unit that passed its checks, then reads its list again.
void SendToUnit(std::size_t index, RackUnit& unit, const UploadBatch& batch, RackProgress& progress,
                RackInterrupt& interrupt) {
    RackDriver driver(index, unit, progress, interrupt);
    session::UnitSession& s = unit.session->Unit();
    unit.start = Clock::now();
    unit.outcome = s.Upload(batch.items, driver);
    unit.end = Clock::now();
    const auto& o = unit.outcome;
    // After a failure the text about files not sent is shown; after a clean run the unit's list is
    // read again, and a missing file counts as a problem that makes Result "failed", while other
    // notes are only shown.
    if (o.failed) {
        if (const std::string text = NotSentAfterText(o); !text.empty())
            progress.UnitMessage(index, text);
    } else {
        bool missing = false;
        if (const std::string text = SentFilesCheck(s, &missing); !text.empty()) {
            if (missing) unit.problems.push_back(text);
            progress.UnitMessage(index, text);
        }
    }
    if (o.stopped) {
        progress.UnitMessage(index, StoppedText(o, batch.items.size()));
    }
    // failed wins over stopped when both are set.
    progress.UnitEnded(index, o.failed ? "failed" : o.stopped ? "stopped" : "done");
}

// Precedence: refused, then failed (by outcome or by any problem), then stopped, then sent.
const char* Result(const RackUnit& u) {
    if (!u.refusal.empty()) return "refused";
    if (u.outcome.failed || !u.problems.empty()) return "failed";
    if (u.outcome.stopped) return "stopped";
    return "sent";
}

double Seconds(const RackUnit& u) {
    // Zero for units that never sent, which also makes their rate 0.
    return u.sending ? std::chrono::duration<double>(u.end - u.start).count() : 0.0;
}

void PrintTable(const std::vector<RackUnit>& units, std::size_t fileCount) {
    std::vector<std::vector<std::string>> rows = {
        {"Unit", "Result", "Sent", "Not sent", "Failed", "Bytes", "Time", "Rate"}};
    for (const auto& u : units) {
        const double secs = Seconds(u);
        // A unit that never sent counts every file as not sent; after a failure one is taken off
        // Not sent and shown under Failed instead.
        const std::size_t notSent = u.sending ? u.outcome.notSent.size() : fileCount;
        const std::string time = text::FormatSeconds(secs);
        const std::string rate = text::KilobytesPerSecond(
            secs > 0 ? static_cast<double>(u.outcome.sentBytes) / secs : 0.0);
        rows.push_back({u.label, Result(u), std::to_string(u.outcome.sent.size()),
                        std::to_string(notSent - (u.outcome.failed ? 1 : 0)),
                        u.outcome.failed ? "1" : "0", std::to_string(u.outcome.sentBytes), time,
                        rate});
    }
    std::vector<std::size_t> width(rows[0].size(), 0);
    for (const auto& r : rows)
        for (std::size_t c = 0; c < r.size(); ++c) width[c] = std::max(width[c], r[c].size());
    for (const auto& r : rows) {
        std::string line;
        for (std::size_t c = 0; c < r.size(); ++c) {
            // Names and words to the left, figures to the right.
            const std::string pad(width[c] - r[c].size(), ' ');
            line += (c ? "  " : "") + (c < 2 ? r[c] + pad : pad + r[c]);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
    }
}

std::string JsonNames(const std::vector<session::UploadSource>& sources) {
    std::string out = "[";
    for (std::size_t i = 0; i < sources.size(); ++i)
        out += (i ? ", " : "") + JsonString(sources[i].name);
    return out + "]";
}

void PrintJson(const std::vector<RackUnit>& units, const UploadBatch& batch) {
    std::string out = "[";
    for (std::size_t i = 0; i < units.size(); ++i) {
        const RackUnit& u = units[i];
        const double secs = Seconds(u);
        // Refusals and problems are merged into one reasons list, which is empty for a unit that
        // sent everything.
        std::vector<std::string> reasons = u.refusal;
        reasons.insert(reasons.end(), u.problems.begin(), u.problems.end());
        std::string r = "[";
        for (std::size_t k = 0; k < reasons.size(); ++k)
            r += (k ? ", " : "") + JsonString(reasons[k]);
        r += "]";
        char figures[160];
        std::snprintf(figures, sizeof figures,
                      "\"bytes\": %llu, \"seconds\": %.3f, \"bytesPerSecond\": %.0f",
                      static_cast<unsigned long long>(u.outcome.sentBytes), secs,
                      secs > 0 ? static_cast<double>(u.outcome.sentBytes) / secs : 0.0);
        out += std::string(i ? ",\n " : "") + "{\"unit\": " + JsonString(u.label) +
               ", \"result\": \"" + Result(u) + "\", \"sent\": " + JsonNames(u.outcome.sent) +
               ", \"notSent\": " + JsonNames(u.sending ? u.outcome.notSent : batch.items) +
               ", \"failed\": " + (u.failedName.empty() ? "null" : JsonString(u.failedName)) +
               ", " + figures + ", \"reasons\": " + r + "}";
    }
    std::printf("%s]\n", out.c_str());
}

// Puts the indent before the first line and after every newline, so every line of a multi-line
// refusal is indented.
std::string Indented(const std::string& text, const std::string& indent) {
    std::string out = indent;
    for (char c : text) {
        out += c;
        if (c == '\n') out += indent;
    }
    return out;
}

}  // namespace

std::string EraseCommandFor(const UnitTarget& target) {
    // A unit named by a device node is cleared by that node, otherwise by its port number.
    return target.device.empty() ? "zr415 --port " + std::to_string(target.port) + " erase"
                                 : "zr415 --device " + target.device + " erase";
}

std::vector<UnitTarget> TargetsOf(const GlobalOptions& g) {
    if (!g.units.empty()) return g.units;
    // With no units and neither a device nor a port given, the single target defaults to port 1.
    return {UnitTarget{g.device.empty() && g.port == 0 ? 1 : g.port, g.device}};
}

int RunRackUpload(const GlobalOptions& g, const ParsedArgs& args, const UploadBatch& batch) {
    const std::vector<UnitTarget> targets = TargetsOf(g);
    std::vector<RackUnit> units(targets.size());
    std::vector<std::string> labels, devices, erase;
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i].target = targets[i];
        units[i].label = TargetLabel(targets[i]);
        labels.push_back(units[i].label);
        devices.push_back(TargetDevice(targets[i]));
        erase.push_back(EraseCommandFor(targets[i]));
    }
    // Checked before any unit is opened, so a device named twice gives kExitUsage with nothing
    // sent.
    if (const std::string same = SameDeviceNode(devices); !same.empty()) {
        std::fprintf(stderr, "zr415 upload: %s; name each unit once. Nothing was sent.\n",
                     same.c_str());
        return kExitUsage;
    }

    // Created before interrupt, whose say writes through progress, so progress outlives it;
    // interrupt's constructor blocks SIGINT before any worker starts.
    RackProgress progress(labels, StderrTerminalWidth(), [](const std::string& text) {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    });
    RackInterrupt interrupt(labels, erase,
                            [&](const std::string& text) { progress.Message(text); });
    const auto waitForCtrlC = [&] { interrupt.Wait(kWaitStep); };

    RunOnEveryUnit(
        units.size(), [&](std::size_t i) { CheckUnit(units[i], batch, g.tracePath); },
        waitForCtrlC);
    // A Ctrl+C during the checks ends the command before anything is sent.
    if (interrupt.StopRequested()) {
        std::fprintf(stderr, "zr415 upload: stopped; nothing was sent.\n");
        return kExitInterrupted;
    }
    std::vector<std::size_t> ready;
    std::string refusals;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].refusal.empty()) {
            ready.push_back(i);
            continue;
        }
        for (const auto& r : units[i].refusal)
            refusals += Indented(units[i].label + ": " + PrintableText(r), "  ") + "\n";
    }
    const std::size_t refused = units.size() - ready.size();
    const bool keepGoing = args.Flag("--keep-going");
    // Any refusal stops the batch unless --keep-going is given and at least one unit is ready;
    // e.g. 1 of 3 refused without --keep-going gives kExitUsage, and all 3 refused gives it even
    // with --keep-going.
    if (refused > 0 && (!keepGoing || ready.empty())) {
        std::fprintf(stderr,
                     "zr415 upload: %zu of %s cannot take these files; nothing was sent:\n%s",
                     refused, Counted(units.size(), "unit").c_str(), refusals.c_str());
        if (!ready.empty())
            std::fprintf(stderr,
                         "Send to the others with --keep-going, or deal with these "
                         "first (erase a unit that is full).\n");
        return kExitUsage;
    }
    if (refused > 0)
        std::fprintf(stderr, "zr415 upload: %s left out (--keep-going):\n%s",
                     Counted(refused, "unit").c_str(), refusals.c_str());

    if (args.Flag("--dry-run")) {
        for (const auto& item : batch.items)
            std::printf("Would upload %s (%s)\n", PrintableText(item.name).c_str(),
                        Counted(item.size, "byte").c_str());
        for (std::size_t i : ready)
            std::printf("%s: all checks passed; %s free for %s.\n", units[i].label.c_str(),
                        Counted(units[i].session->Unit().Snapshot().freeBytes, "byte").c_str(),
                        Counted(batch.requiredBytes, "byte").c_str());
        std::printf("Dry run: nothing was sent.\n");
        // The dry run succeeds only when no unit was left out.
        return refused > 0 ? kExitFailed : kExitOk;
    }

    // Refused units show "refused" in the progress instead of "waiting".
    for (std::size_t i = 0; i < units.size(); ++i)
        if (!units[i].refusal.empty()) progress.UnitEnded(i, "refused");
    // Set before the send round so Seconds, PrintTable and PrintJson know which outcomes are real.
    for (std::size_t i : ready) units[i].sending = true;
    RunOnEveryUnit(
        ready.size(),
        [&](std::size_t k) { SendToUnit(ready[k], units[ready[k]], batch, progress, interrupt); },
        [&] {
            waitForCtrlC();
            progress.Tick(Clock::now());
        });
    progress.Finish(Clock::now());

    if (args.Flag("--json"))
        PrintJson(units, batch);
    else
        PrintTable(units, batch.items.size());
    std::fflush(stdout);
    // A Ctrl+C takes precedence in the exit status; otherwise any unit not "sent", refused ones
    // included, gives kExitFailed.
    if (interrupt.StopRequested()) return kExitInterrupted;
    for (const auto& u : units)
        if (std::string(Result(u)) != "sent") return kExitFailed;
    return kExitOk;
}

}  // namespace zr415::cli
