#include "UploadCommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "CliPlural.h"
#include "CliUnitSession.h"
#include "CliUploadReporter.h"
#include "UploadBatch.h"
#include "UploadInterrupt.h"
#include "core/io/PrintableText.h"
#include "core/unit/UnitRefresh.h"

namespace zr415::cli {
namespace {
using namespace zr415::unit;
using io::PrintableText;

std::string NameList(const std::vector<UploadItem>& items, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i)
        out += (i > from ? ", " : "") + PrintableText(items[i].name);
    return out;
}

void PrintProblems(const std::string& intro, const std::vector<std::string>& problems) {
    std::fprintf(stderr, "zr415 upload: %s; nothing was sent:\n", intro.c_str());
    for (const auto& p : problems) std::fprintf(stderr, "  %s\n", PrintableText(p).c_str());
}

// The erase command for the same unit, for the warning after an abort.
std::string EraseCommand(const GlobalOptions& g) {
    std::string c = "zr415";
    if (!g.device.empty()) c += " --device " + g.device;
    if (g.port != 0) c += " --port " + std::to_string(g.port);
    return c + " erase";
}

UnitStatus SendItem(UnitLink& link, const UploadItem& item) {
    if (item.offset == 0) return link.SendFile(item.path);
    std::FILE* in = std::fopen(item.path.c_str(), "rb");
    if (in == nullptr) return StatusFileError;
    const UnitStatus s = link.SendFileSection(in, static_cast<std::int64_t>(item.offset),
                                              static_cast<std::int64_t>(item.size));
    std::fclose(in);
    return s;
}

}  // namespace

int RunUpload(const GlobalOptions& g, const ParsedArgs& args) {
    UploadInterrupt interrupt(EraseCommand(g));
    const UploadBatch batch = GatherUploadBatch(args.operands);
    for (const auto& w : batch.warnings)
        std::fprintf(stderr, "zr415 upload: %s\n", PrintableText(w).c_str());
    if (!batch.problems.empty()) {
        PrintProblems(batch.problems.size() == 1
                          ? "a file cannot be uploaded"
                          : std::to_string(batch.problems.size()) + " problems with the files",
                      batch.problems);
        return kExitUsage;
    }
    const auto& items = batch.items;
    if (interrupt.StopRequested()) {
        std::fprintf(stderr, "zr415 upload: stopped; nothing was sent.\n");
        return kExitInterrupted;
    }

    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    UnitLink& link = session.Link();
    CliUploadReporter bar(args.Flag("--quiet")     ? ProgressDetail::Quiet
                          : args.Flag("--verbose") ? ProgressDetail::Verbose
                                                   : ProgressDetail::Normal);
    bar.Step("refresh: the unit's memory figures, stream limit and names");
    const UnitSnapshot unit = RefreshUnit(link);
    if (!unit.ok()) {
        session.ReportFailure(
            "read the unit's contents before uploading", unit.status, {},
            "Check that the ZR415 is in the Firmware Upgrade mode and try again.");
        return kExitFailed;
    }
    const std::vector<std::string> unitProblems = CheckAgainstUnit(batch, unit);
    if (!unitProblems.empty()) {
        PrintProblems("the ZR415 cannot take these files", unitProblems);
        std::fprintf(stderr, "Upload fewer files, or erase the unit first.\n");
        return kExitFailed;
    }
    if (args.Flag("--dry-run")) {
        for (const auto& item : items)
            std::printf("Would upload %s (%s)\n", PrintableText(item.name).c_str(),
                        Counted(item.size, "byte").c_str());
        std::printf(
            "Dry run: all checks passed; the ZR415 on %s has %s free for %s. Nothing was sent.\n",
            session.Device().c_str(), Counted(unit.freeBytes, "byte").c_str(),
            Counted(batch.requiredBytes, "byte").c_str());
        return kExitOk;
    }

    link.SetProgressHook(
        [&bar](std::uint64_t sent, std::uint64_t total) { bar.BytesSent(sent, total); });
    std::size_t sentCount = 0;
    for (const auto& item : items) {
        if (interrupt.StopRequested()) break;
        bar.FileStarted(PrintableText(item.name), item.size, sentCount + 1, items.size());
        bar.Step("ping, then " + Counted(item.size, "byte") + ", then the unit's acknowledgement");
        session.Trace().Note(PrintableText("upload " + item.name +
                                           (item.offset ? " from " + item.path : std::string())));
        interrupt.Sending(PrintableText(item.name));
        const UnitStatus s = SendItem(link, item);
        interrupt.Sent();
        if (s != StatusOk) {
            bar.FileFailed();
            bar.Summary(items.size());
            session.ReportFailure("upload " + PrintableText(item.name), s,
                                  PrintableText(item.path));
            const std::size_t after = items.size() - sentCount - 1;
            if (after > 0)
                std::fprintf(stderr, "%s after it %s not sent: %s\n",
                             Counted(after, "file").c_str(), after == 1 ? "was" : "were",
                             NameList(items, sentCount + 1, items.size()).c_str());
            return kExitFailed;
        }
        ++sentCount;
        bar.FileDone();
        std::printf("Uploaded %s (%s)\n", PrintableText(item.name).c_str(),
                    Counted(item.size, "byte").c_str());
        std::fflush(stdout);
    }
    bar.Summary(items.size());
    if (interrupt.StopRequested()) {
        bar.Stopped();
        std::fprintf(stderr, "zr415: stopped after %zu of %s.", sentCount,
                     Counted(items.size(), "file").c_str());
        if (sentCount > 0)
            std::fprintf(stderr, " Sent: %s.", NameList(items, 0, sentCount).c_str());
        if (sentCount < items.size())
            std::fprintf(stderr, " Not sent: %s.",
                         NameList(items, sentCount, items.size()).c_str());
        std::fprintf(stderr, "\n");
        return kExitInterrupted;
    }
    return kExitOk;
}

}  // namespace zr415::cli
