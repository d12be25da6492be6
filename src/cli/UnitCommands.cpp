// The commands that talk to the unit: ping, info, list, erase, upload.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliJson.h"
#include "CliProgressBar.h"
#include "CliUnitSession.h"
#include "io/PrintableText.h"
#include "TerminalMessageHook.h"
#include "catalogue/BitstreamEntry.h"
#include "io/OpenInput.h"
#include "uploadlist/ListFileReader.h"

namespace zr415::cli {
namespace {
using namespace zr415::unit;
using io::PrintableText;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;
// Room for the names of a unit that reports no stream limit.
constexpr std::uint32_t kListRoomWithoutLimit = 4096;
constexpr std::size_t kNameStemLength = 16;

struct UnitFigures {
    std::uint32_t freeBytes = 0;
    std::uint32_t totalBytes = 0;
    std::uint32_t streamLimit = 0;
    int usedPercent = 0;
};

bool TakeFlag(std::vector<std::string>& args, const char* flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

bool NoMoreArgs(const std::vector<std::string>& args, const char* command) {
    if (args.empty()) return true;
    std::fprintf(stderr, "zr415 %s: unexpected argument '%s'\n", command, args[0].c_str());
    return false;
}

int UsedPercent(std::uint32_t freeBytes, std::uint32_t totalBytes) {
    if (totalBytes == 0) return 0;
    // 64-bit so that any pair of 32-bit figures works; a unit claiming more free than total
    // memory reads as empty rather than as a negative use.
    std::int64_t used = 100 - static_cast<std::int64_t>(freeBytes) * 100 / totalBytes;
    return static_cast<int>(std::clamp<std::int64_t>(used, 0, 100));
}

// The reply text up to its first zero byte, split at line feeds; a last name without a line
// feed counts too.
std::vector<std::string> SplitNames(const std::vector<std::uint8_t>& buffer, std::size_t received) {
    std::size_t end = std::min(received, buffer.size());
    auto zero = std::find(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(end), 0);
    std::string text(buffer.begin(), zero);
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            names.push_back(text.substr(start));
            break;
        }
        names.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return names;
}

UnitStatus QueryFigures(UnitLink& link, UnitFigures* f) {
    UnitStatus s = link.QueryMemory(f->freeBytes, f->totalBytes);
    if (s != StatusOk) return s;
    f->usedPercent = UsedPercent(f->freeBytes, f->totalBytes);
    return link.QueryStreamLimit(f->streamLimit);
}

UnitStatus QueryNames(UnitLink& link, std::uint32_t streamLimit, std::vector<std::string>* names) {
    std::vector<std::uint8_t> buffer(
        UnitLink::ListBufferSize(streamLimit ? streamLimit : kListRoomWithoutLimit), 0);
    std::size_t received = 0;
    UnitStatus s = link.ListBitstreams(buffer, &received);
    if (s == StatusOk) *names = SplitNames(buffer, received);
    return s;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// ---------------------------------------------------------------- commands

int RunPing(const GlobalOptions& g, const std::vector<std::string>& args) {
    if (!NoMoreArgs(args, "ping")) return kExitUsage;
    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    UnitStatus s = session.Link().Ping();
    if (s != StatusOk) {
        session.ReportFailure("reach the ZR415", s);
        return kExitFailed;
    }
    std::printf("The ZR415 on %s answered.\n", session.Device().c_str());
    return 0;
}

int RunInfo(const GlobalOptions& g, const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    bool json = TakeFlag(args, "--json");
    if (!NoMoreArgs(args, "info")) return kExitUsage;
    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    UnitFigures f;
    UnitStatus s = QueryFigures(session.Link(), &f);
    if (s != StatusOk) {
        session.ReportFailure("read the unit's memory figures", s);
        return kExitFailed;
    }
    if (json) {
        std::printf(
            "{\"freeBytes\": %u, \"totalBytes\": %u, \"usedPercent\": %d, \"streamLimit\": %u}\n",
            f.freeBytes, f.totalBytes, f.usedPercent, f.streamLimit);
    } else {
        std::printf(
            "Free memory:  %u bytes\nTotal memory: %u bytes\nUsed:         %d %%\n"
            "Stream limit: %u%s\n",
            f.freeBytes, f.totalBytes, f.usedPercent, f.streamLimit,
            f.streamLimit ? "" : " (none reported)");
    }
    return 0;
}

int RunList(const GlobalOptions& g, const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    bool json = TakeFlag(args, "--json");
    if (!NoMoreArgs(args, "list")) return kExitUsage;
    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    std::uint32_t limit = 0;
    std::vector<std::string> names;
    UnitStatus s = session.Link().QueryStreamLimit(limit);
    if (s == StatusOk) s = QueryNames(session.Link(), limit, &names);
    if (s != StatusOk) {
        session.ReportFailure("list the bitstreams on the unit", s);
        return kExitFailed;
    }
    if (json) {
        std::string out = "[";
        for (std::size_t i = 0; i < names.size(); ++i)
            out += (i ? ", " : "") + std::string("{\"name\": ") + JsonString(names[i]) + "}";
        std::printf("%s]\n", out.c_str());
    } else {
        for (const auto& n : names) std::printf("%s\n", PrintableText(n).c_str());
    }
    return 0;
}

int RunErase(const GlobalOptions& g, const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    bool yes = TakeFlag(args, "--yes") || TakeFlag(args, "-y");
    if (!NoMoreArgs(args, "erase")) return kExitUsage;
    if (!yes) {
        std::fprintf(stderr, "Erase all bitstreams on the ZR415? [y/N] ");
        std::fflush(stderr);
        std::string answer;
        if (!std::getline(std::cin, answer) ||
            (answer != "y" && answer != "Y" && answer != "yes")) {
            std::fprintf(stderr, "Nothing was erased.\n");
            return kExitFailed;
        }
    }
    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    std::fprintf(stderr, "Erasing the ZR415's flash memory, please wait...\n");
    UnitStatus s = session.Link().EraseAll();
    if (s != StatusOk) {
        session.ReportFailure("erase the unit", s);
        return kExitFailed;
    }
    std::printf("All bitstreams on the ZR415 were erased.\n");
    return 0;
}

// Ctrl+C during an upload lets the current file finish; a second one ends the program.
std::atomic<bool> g_stopRequested{false};

void OnInterrupt(int) {
    if (g_stopRequested.exchange(true)) {
        ::signal(SIGINT, SIG_DFL);
        ::raise(SIGINT);
    }
}

// Ctrl+C handling for the length of an upload, the checks before it included.
class InterruptGuard {
public:
    InterruptGuard() {
        struct sigaction sa {};
        sa.sa_handler = OnInterrupt;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        g_stopRequested = false;
        ::sigaction(SIGINT, &sa, &old_);
    }
    ~InterruptGuard() { ::sigaction(SIGINT, &old_, nullptr); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction old_ {};
};

struct UploadFile {
    std::string path;
    std::string name;  // file name without folder
    std::uint64_t size = 0;
    std::uint64_t offset = 0;  // not 0: the bytes lie at this offset of the list file at `path`
};

bool IsListFile(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bsl";
}

// The entries of a bitstream list file, each sent from its place in the file.
bool AddListFileEntries(const std::string& path, std::vector<UploadFile>& files, std::uint64_t& required) {
    uploadlist::UploadList list;
    TerminalMessageHook hook;
    uploadlist::ListFileReadInfo info;
    if (!uploadlist::ReadListFile(list, path, {}, hook, &info)) {
        if (info.openError != 0)
            std::fprintf(stderr, "zr415: cannot upload %s: the file cannot be opened: %s (status %d).\n"
                                 "Check that %s exists and that you may read it.\n",
                         PrintableText(path).c_str(), io::ErrorText(info.openError).c_str(), StatusFileError,
                         PrintableText(path).c_str());
        return false;
    }
    // What the file holds is sent, but never as if it were the whole list.
    if (info.Truncated())
        std::fprintf(stderr, "zr415: %s: truncated: %u of %u entries\n", PrintableText(path).c_str(),
                     info.present, info.promised);
    if (list.Empty()) {
        std::fprintf(stderr, "zr415: %s holds no bitstreams; nothing was sent.\n", PrintableText(path).c_str());
        return false;
    }
    for (const auto& e : list.entries()) {
        files.push_back({std::string(catalogue::TextOf(e.containerPath)), std::string(catalogue::TextOf(e.fileName)),
                         e.fileSize, e.dataOffset});
        required += e.fileSize;
    }
    return true;
}

int RunUpload(const GlobalOptions& g, const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "zr415 upload: name at least one bitstream file\n");
        return kExitUsage;
    }
    std::vector<UploadFile> files;
    std::uint64_t required = 0;
    for (const auto& path : args) {
        if (IsListFile(path)) {
            if (!AddListFileEntries(path, files, required)) return kExitFailed;
            continue;
        }
        UploadFile f{path, path.substr(path.find_last_of('/') + 1), 0};
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::access(path.c_str(), R_OK) != 0) {
            std::fprintf(stderr,
                         "zr415: cannot upload %s: the file cannot be opened (status %d).\n"
                         "Check that %s exists and that you may read it.\n",
                         path.c_str(), StatusFileError, path.c_str());
            return kExitFailed;
        }
        // An empty transfer leaves the unit waiting for bytes and the tool for an answer.
        if (st.st_size == 0) {
            std::fprintf(stderr,
                         "zr415: cannot upload %s: the file is empty.\n"
                         "Check that it is the bitstream you meant.\n",
                         path.c_str());
            return kExitFailed;
        }
        f.size = static_cast<std::uint64_t>(st.st_size);
        required += f.size;
        files.push_back(f);
    }

    InterruptGuard interrupts;
    CliUnitSession session(g);
    if (!session.Open()) return kExitFailed;
    UnitLink& link = session.Link();

    // The same checks the desktop tool makes before it sends anything.
    UnitFigures fig;
    std::vector<std::string> onUnit;
    UnitStatus s = QueryFigures(link, &fig);
    if (s == StatusOk) s = QueryNames(link, fig.streamLimit, &onUnit);
    if (s != StatusOk) {
        session.ReportFailure("read the unit's contents before uploading", s);
        return kExitFailed;
    }
    for (const auto& f : files) {
        std::string stem = f.name.substr(0, kNameStemLength);
        for (const auto& n : onUnit) {
            if (SameNameIgnoringCase(n, stem)) {
                std::fprintf(stderr,
                             "zr415: %s is already on the ZR415 (as %s); nothing was sent.\n"
                             "Leave it out of the upload, or erase the unit first.\n",
                             PrintableText(f.name).c_str(), PrintableText(n).c_str());
                return kExitFailed;
            }
        }
    }
    if (required > fig.freeBytes) {
        std::fprintf(
            stderr,
            "zr415: the files need %llu bytes but the ZR415 has %u bytes free; nothing was sent.\n"
            "Upload fewer files, or erase the unit first.\n",
            static_cast<unsigned long long>(required), fig.freeBytes);
        return kExitFailed;
    }
    if (fig.streamLimit > 0 && onUnit.size() + files.size() > fig.streamLimit) {
        std::fprintf(stderr,
                     "zr415: the ZR415 holds at most %u bitstreams and has %zu; nothing was sent.\n"
                     "Upload fewer files, or erase the unit first.\n",
                     fig.streamLimit, onUnit.size());
        return kExitFailed;
    }

    CliProgressBar bar;
    link.SetProgressHook(
        [&bar](std::uint64_t sent, std::uint64_t total) { bar.Update(sent, total); });
    int result = 0;
    std::size_t sentCount = 0;
    for (const auto& f : files) {
        if (g_stopRequested) break;
        bar.Start(PrintableText(f.name));
        session.Trace().Note(PrintableText("upload " + f.name + (f.offset ? " from " + f.path : std::string())));
        if (f.offset == 0) {
            s = link.SendFile(f.path);
        } else if (std::FILE* in = std::fopen(f.path.c_str(), "rb")) {
            s = link.SendFileSection(in, static_cast<std::int64_t>(f.offset), static_cast<std::int64_t>(f.size));
            std::fclose(in);
        } else {
            s = StatusFileError;
        }
        bar.Finish();
        if (s != StatusOk) {
            session.ReportFailure("upload " + PrintableText(f.name), s, PrintableText(f.path));
            result = kExitFailed;
            break;
        }
        ++sentCount;
        std::printf("Uploaded %s (%llu bytes)\n", PrintableText(f.name).c_str(),
                    static_cast<unsigned long long>(f.size));
        std::fflush(stdout);
    }
    if (result == 0 && sentCount < files.size()) {
        std::fprintf(
            stderr,
            "zr415: stopped after %zu of %zu files; %s and the files after it were not sent.\n",
            sentCount, files.size(), PrintableText(files[sentCount].name).c_str());
        return kExitInterrupted;
    }
    if (result != 0 && sentCount + 1 < files.size())
        std::fprintf(stderr, "%zu file(s) after it were not sent.\n", files.size() - sentCount - 1);
    return result;
}

const CliRegistrar kPing({"ping", "", "check that the unit answers", RunPing});
const CliRegistrar kInfo({"info", "[--json]", "free and total memory, used %, stream limit",
                          RunInfo});
const CliRegistrar kList({"list", "[--json]", "names of the bitstreams on the unit", RunList});
const CliRegistrar kErase({"erase", "[--yes]", "erase all bitstreams on the unit (asks first)",
                           RunErase});
const CliRegistrar kUpload({"upload", "FILE|LIST.bsl...",
                            "send bitstream files (or a list file's) to the unit", RunUpload});

}  // namespace
}  // namespace zr415::cli
