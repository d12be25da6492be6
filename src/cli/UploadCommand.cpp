/*
 * Runs the upload command. It gathers and checks the files, refreshes the unit and checks the
 * files against it, and then either sends them or, for a dry run, only lists them. RunUpload fixes
 * the order: it installs UploadInterrupt first, merges the batch and whole-list problems into one
 * report, and passes more than one unit or --json to RunRackUpload. Otherwise it opens one
 * CliUnitSession and drives Upload through CliUploadDriver, which passes each event to the
 * progress bar, stdout, the trace and the interrupt's in-flight bracket. After sending, it reads
 * the unit again to confirm every sent file is listed. File problems exit as usage errors, unit
 * problems as failures, and stops as interrupted.
 */
#include "UploadCommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "CliPlural.h"
#include "CliUnitSession.h"
#include "CliUploadReporter.h"
#include "RackUpload.h"
#include "UploadBatch.h"
#include "UploadInterrupt.h"
#include "UploadReport.h"
#include "WholeListCheck.h"
#include "core/io/PrintableText.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/session/UnitSession.h"
#include "core/unit/UnitRefresh.h"

namespace zr415::cli {
namespace {
using namespace zr415::unit;
using io::PrintableText;

// Every line goes through PrintableText, so names taken from files or lists cannot put control
// characters on the terminal.
void PrintProblems(const std::string& intro, const std::vector<std::string>& problems) {
    std::fprintf(stderr, "zr415 upload: %s; nothing was sent:\n", intro.c_str());
    for (const auto& p : problems) std::fprintf(stderr, "  %s\n", PrintableText(p).c_str());
}

// The erase command for the same unit, for the warning after an abort.
std::string EraseCommand(const GlobalOptions& g) {
    // The command is built from the same --device and --port options, so the abort warning names
    // the same unit. For example, device "/dev/ttyUSB0" with port 0 gives "zr415 --device
    // /dev/ttyUSB0 erase".
    std::string c = "zr415";
    if (!g.device.empty()) c += " --device " + g.device;
    if (g.port != 0) c += " --port " + std::to_string(g.port);
    return c + " erase";
}

// Shows an upload's events on the terminal: the bar on stderr, one line on stdout a file sent,
// the reason on stderr for a file that failed. Ctrl+C is the stop request.
class CliUploadDriver : public session::UploadDriver {
public:
    CliUploadDriver(const GlobalOptions& g, CliUnitSession& session, UploadInterrupt& interrupt,
                    CliUploadReporter& bar)
        : g_(g), session_(session), interrupt_(interrupt), bar_(bar) {}

    // The first Ctrl+C press makes this true, and the upload then stops after the file in flight.
    bool StopRequested() override { return interrupt_.StopRequested(); }
    void OnBytesSent(std::uint64_t sent, std::uint64_t total) override {
        bar_.BytesSent(sent, total);
    }
    void OnEvent(const session::UploadEvent& e) override {
        using Kind = session::UploadEventKind;
        const session::UploadSource* s = e.source;
        switch (e.kind) {
            // e.index counts from zero, so the bar shows e.index + 1 of e.count.
            case Kind::FileStarted:
                bar_.FileStarted(PrintableText(s->name), s->size, e.index + 1, e.count);
                bar_.Step("ping, then " + Counted(s->size, "byte") +
                          ", then the unit's acknowledgement");
                session_.Trace().Note(PrintableText(
                    "upload " + s->name + (s->offset ? " from " + s->path : std::string())));
                // Sending marks the file as in flight, so a second press while it is sent warns
                // about a partial copy.
                interrupt_.Sending(PrintableText(s->name));
                break;
            case Kind::FileDone:
                // The in-flight mark is cleared before the report, so a second press from here on
                // says no file was being sent.
                interrupt_.Sent();
                bar_.FileDone();
                std::printf("Uploaded %s (%s)\n", PrintableText(s->name).c_str(),
                            Counted(s->size, "byte").c_str());
                // The flush puts each line out at once, even when stdout is a pipe, so it keeps
                // pace with the bar on stderr.
                std::fflush(stdout);
                break;
            case Kind::FileFailed:
                interrupt_.Sent();
                bar_.FileFailed();
                ReportFailure(e);
                break;
            case Kind::Stopping:
                bar_.Stopping();
                break;
            // After a stop the summary follows the stop notice and uses the count the event
            // carries.
            case Kind::Stopped:
                bar_.Stopped();
                bar_.Summary(e.count);
                break;
            case Kind::Finished:
                bar_.Summary(e.count);
                break;
        }
    }

private:
    void ReportFailure(const session::UploadEvent& e) const {
        std::fprintf(stderr, "zr415: %s\n",
                     UploadFailureText(e, session_, EraseCommand(g_)).c_str());
    }

    // These members are references, so the driver must not outlive the options, session, interrupt
    // and bar, all of which RunUpload creates before the driver.
    const GlobalOptions& g_;
    CliUnitSession& session_;
    UploadInterrupt& interrupt_;
    CliUploadReporter& bar_;
};

// Reads the unit's list again and names every sent file it does not list. False when one is
// missing; a list that cannot be read is only pointed out.
bool CheckSentFilesListed(CliUnitSession& session) {
    bool missing = false;
    const std::string text = SentFilesCheck(session.Unit(), &missing);
    if (!text.empty()) std::fprintf(stderr, "zr415 upload: %s\n", text.c_str());
    return !missing;
}

}  // namespace

int RunUpload(const GlobalOptions& g, const ParsedArgs& args) {
    // The interrupt is created before any check, so a Ctrl+C during the checks is seen at the stop
    // test below, and its destructor puts the previous SIGINT handler back when RunUpload returns.
    UploadInterrupt interrupt(EraseCommand(g));
    UploadBatch batch = GatherUploadBatch(args.operands);
    // The whole-list check reads each list file again, on its own, and flags truncation and empty
    // entries.
    const WholeListVerdict whole =
        CheckListFilesWhole(args.operands, args.Flag("--accept-truncated"));
    // The problems are merged so that one report names every reason before anything is sent.
    batch.problems.insert(batch.problems.end(), whole.problems.begin(), whole.problems.end());
    // Warnings are printed even when problems follow.
    for (const auto& w : batch.warnings)
        std::fprintf(stderr, "zr415 upload: %s\n", PrintableText(w).c_str());
    if (!batch.problems.empty()) {
        // One problem gives "a file cannot be uploaded", and three give "3 problems with the
        // files".
        PrintProblems(batch.problems.size() == 1
                          ? "a file cannot be uploaded"
                          : std::to_string(batch.problems.size()) + " problems with the files",
                      batch.problems);
        return kExitUsage;
    }
    const auto& items = batch.items;
    // A press during the checks ends the command before any unit is opened.
    if (interrupt.StopRequested()) {
        std::fprintf(stderr, "zr415 upload: stopped; nothing was sent.\n");
        return kExitInterrupted;
    }
    // Several units, or a summary for a script: one worker a unit.
    if (g.units.size() > 1 || args.Flag("--json")) return RunRackUpload(g, args, batch);

    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    session::UnitSession& unit = session.Unit();
    // --quiet wins when both --quiet and --verbose are given.
    CliUploadReporter bar(args.Flag("--quiet")     ? ProgressDetail::Quiet
                          : args.Flag("--verbose") ? ProgressDetail::Verbose
                                                   : ProgressDetail::Normal);
    bar.Step("refresh: the unit's memory figures, stream limit and names");
    // The refresh must succeed before CheckAgainstUnit, which reads its snapshot.
    if (const auto r = unit.Refresh(); r.status != StatusOk) {
        session.ReportFailure(
            "read the unit's contents before uploading", r.status, {},
            "Check that the ZR415 is in the Firmware Upgrade mode and try again.");
        return kExitFailed;
    }
    const std::vector<std::string> unitProblems = CheckAgainstUnit(batch, unit.Snapshot());
    if (!unitProblems.empty()) {
        PrintProblems("the ZR415 cannot take these files", unitProblems);
        std::fprintf(stderr, "Upload fewer files, or erase the unit first.\n");
        return kExitFailed;
    }
    // The dry run comes after the unit checks, so it reports the unit's real free space while
    // sending nothing.
    if (args.Flag("--dry-run")) {
        for (const auto& item : items)
            std::printf("Would upload %s (%s)\n", PrintableText(item.name).c_str(),
                        Counted(item.size, "byte").c_str());
        std::printf("Dry run: %s; the ZR415 on %s has %s free for %s. Nothing was sent.\n",
                    whole.truncated
                        ? "the checks passed, but only for the entries the truncated list "
                          "holds"
                        : "all checks passed",
                    session.Device().c_str(), Counted(unit.Snapshot().freeBytes, "byte").c_str(),
                    Counted(batch.requiredBytes, "byte").c_str());
        return kExitOk;
    }

    CliUploadDriver driver(g, session, interrupt, bar);
    // Upload sends the items in order and reports each step to the driver.
    const session::UploadOutcome outcome = unit.Upload(items, driver);
    // A failure is reported before a stop is, and the sent-files check is skipped after a failure.
    if (outcome.failed) {
        if (const std::string text = NotSentAfterText(outcome); !text.empty())
            std::fprintf(stderr, "%s\n", text.c_str());
        return kExitFailed;
    }
    // The check runs before the stop test, so a stopped upload still has its sent files checked,
    // while the stop decides the exit code.
    const bool allListed = CheckSentFilesListed(session);
    // StopRequested also covers a press that came after the last file was sent.
    if (outcome.stopped || interrupt.StopRequested()) {
        std::fprintf(stderr, "zr415: %s\n", StoppedText(outcome, items.size()).c_str());
        return kExitInterrupted;
    }
    if (!allListed) return kExitFailed;
    return kExitOk;
}

}  // namespace zr415::cli
