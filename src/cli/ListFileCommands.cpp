// Bitstream list file tools: bsl create, bsl show, bsl extract.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliJson.h"
#include "CliListFile.h"
#include "CliPlural.h"
#include "TempFileSignalGuard.h"
#include "TerminalMessageHook.h"
#include "UploadBatch.h"
#include "core/catalogue/NameDecoder.h"
#include "core/catalogue/NameStem.h"
#include "core/io/OpenInput.h"
#include "core/io/PathLook.h"
#include "core/io/PathNames.h"
#include "core/io/PrintableText.h"
#include "core/uploadlist/BitstreamFileCheck.h"
#include "core/uploadlist/DocumentNames.h"
#include "core/uploadlist/ListFileReader.h"
#include "core/uploadlist/ListFileWriter.h"

namespace zr415::cli {
namespace {

using catalogue::BitstreamEntry;
using catalogue::TextOf;
using io::PrintableText;
using uploadlist::UploadList;

// Everything that keeps a new list file from being one `upload` accepts, or that would be
// lost by writing it, each offender named: the inputs get the checks an upload makes (a name
// that is not a bitstream's, an empty file, a folder, two files of one name stem), and OUT
// may only be a list file, replaced only when `force` says so.
std::vector<std::string> CreateProblems(const std::string& out,
                                        const std::vector<std::string>& inputs, bool force) {
    // Every problem is collected before returning, so one run names all the offenders at once.
    std::vector<std::string> problems;
    // LookAtLink looks at OUT itself without following a link, so even a dangling link counts as
    // something already there; when that look fails, OUT raises no problem here.
    if (io::LookAtLink(out).error == 0) {
        int error = 0;
        // `error` is set when the header cannot be read; the value io::kNotRegularFile is then
        // treated as plain "not a list file" rather than as a read failure.
        const bool isList = uploadlist::HasListFileHeader(out, &error);
        // LookAt follows the link, so ENOENT here means a link to nothing; this is tested before
        // the header result. Only an existing list file may be replaced, and only with --force;
        // anything else at OUT is refused whatever the flag says.
        if (io::LookAt(out).error == ENOENT)
            problems.push_back(out + ": is a symbolic link to a file that does not exist");
        else if (!isList && error != 0 && error != io::kNotRegularFile)
            problems.push_back(out + ": exists and cannot be read: " + io::ErrorText(error));
        else if (!isList)
            problems.push_back(out +
                               ": exists and is not a bitstream list file; it is never replaced");
        else if (!force)
            problems.push_back(out + ": is a bitstream list file already; --force replaces it");
    }
    // Maps each stem key to the first path that used it, so that a later file with the same stem
    // can be named together with the earlier one.
    std::map<std::string, std::string> byStem;
    for (const std::string& path : inputs) {
        // Each input gets the same file check an upload makes; an input that fails is reported and
        // left out of the stem comparison.
        const uploadlist::FileCheck c = uploadlist::CheckBitstreamFile(path);
        if (!c.ok()) {
            problems.push_back(path + ": " + c.reason);
            continue;
        }
        const std::string name = io::FileNamePart(path);
        // On a clash emplace keeps the first path and returns added as false, so each duplicate
        // after the first becomes a problem of its own.
        const auto [at, added] = byStem.emplace(catalogue::StemKey(name), path);
        if (!added)
            problems.push_back(path + ": has the name stem " +
                               std::string(catalogue::NameStem(name)) + " of " + at->second +
                               "; the unit would hold that name twice");
    }
    return problems;
}

// OUT is written only when every check passes. Entries are built in command-line order, and the
// save goes through a temporary file that the signal guard tracks.
int Create(const GlobalOptions&, const ParsedArgs& args) {
    const std::string& out = args.operands[0];
    const std::vector<std::string> inputs(args.operands.begin() + 1, args.operands.end());
    const bool force = args.Flag("--force");
    if (const auto problems = CreateProblems(out, inputs, force); !problems.empty()) {
        std::fprintf(stderr, "zr415 bsl create: %s; nothing was written:\n",
                     problems.size() == 1
                         ? "a problem"
                         : (std::to_string(problems.size()) + " problems").c_str());
        for (const auto& p : problems) std::fprintf(stderr, "  %s\n", PrintableText(p).c_str());
        return kExitFailed;
    }
    // Entries keep the order in which the files were given on the command line.
    UploadList list;
    for (const std::string& path : inputs) {
        const std::string name = io::FileNamePart(path);
        BitstreamEntry e{};
        // SetText returns false when a text does not fit the entry's fixed-size field; the whole
        // command then stops before anything is written.
        if (!catalogue::SetText(e.fileName, name) || !catalogue::SetText(e.filePath, path)) {
            std::fprintf(stderr,
                         "zr415 bsl create: %s: the path is %zu characters, longer than the 259 "
                         "a list entry holds\n",
                         PrintableText(path).c_str(), path.size());
            return kExitFailed;
        }
        // The entry's other fields are filled in by decoding its file name into it.
        catalogue::DecodeBitstreamName(e.fileName, e);
        list.AppendFromListFile(e);
    }
    // The hook and the guard live until the save returns; the save reports its temporary file's
    // name through options.tempFile, and the guard tracks it while a signal could still cut the
    // save short.
    TerminalMessageHook hook;
    TempFileSignalGuard guard;
    uploadlist::ListFileSaveOptions options;
    options.tempFile = [&guard](const char* temp) { guard.Track(temp); };
    // The save can still fail at its Exists step when a list file appears at OUT after the checks
    // above.
    options.replaceExisting = force;
    const auto result = uploadlist::SaveListFile(list, out, hook, options);
    if (!result.saved) {
        std::string why = uploadlist::DescribeSaveFailure(result, out);
        // CreateProblems found nothing at OUT in this case, so the generic description is replaced
        // by one that names the race and suggests --force.
        if (result.failedAt == uploadlist::SaveStep::Exists)
            why = out + ": a list file appeared there during the save; --force replaces it";
        // An empty description prints nothing; the failure exit status still reports the failure.
        if (!why.empty())
            std::fprintf(stderr, "zr415 bsl create: %s\n", PrintableText(why).c_str());
        return kExitFailed;
    }
    std::printf("Wrote %s: %s\n", PrintableText(out).c_str(),
                Counted(list.Count(), "bitstream").c_str());
    return kExitOk;
}

// The entries of a list file as they stand, 0-byte ones included, with its shape; false after
// a line that names the file and says why it cannot be read.
bool LoadEntries(const std::string& path, const char* who,
                 std::vector<uploadlist::ListFileRecord>* entries,
                 uploadlist::ListFileReadInfo* info) {
    // The path checks of ListFileInputProblem come first, and the file is read only when they find
    // nothing. An open error gives the system's text; any other read failure gives "is not a
    // bitstream list file".
    std::string why = ListFileInputProblem(path);
    if (why.empty() && !uploadlist::ReadListFileEntries(path, entries, info))
        why = info->openError != 0 ? io::ErrorText(info->openError)
                                   : std::string("is not a bitstream list file");
    if (why.empty()) return true;
    std::fprintf(stderr, "%s: %s: %s\n", who, PrintableText(path).c_str(), why.c_str());
    return false;
}

// Names what a list file lacks: entries it promised but does not hold, entries of 0 bytes.
// True when it holds every entry whole.
bool ReportShape(const std::string& path, const char* who,
                 const uploadlist::ListFileReadInfo& info) {
    // Empty entries are warned about but do not by themselves make the command fail; only a file
    // cut short does.
    for (const std::string& name : info.emptyNames)
        std::fprintf(stderr, "%s: %s: %s: is empty (0 bytes); an upload refuses it\n", who,
                     PrintableText(path).c_str(), PrintableText(name).c_str());
    if (!info.Truncated()) return true;
    std::fprintf(stderr, "%s: %s: %s\n", who, PrintableText(path).c_str(),
                 TruncationNote(info).c_str());
    return false;
}

int Show(const GlobalOptions&, const ParsedArgs& args) {
    const bool json = args.Flag("--json");
    const std::string& path = args.operands[0];
    std::vector<uploadlist::ListFileRecord> entries;
    uploadlist::ListFileReadInfo info;
    if (!LoadEntries(path, "zr415 bsl show", &entries, &info)) return kExitFailed;
    // What the file holds is shown, but a file cut short is never a success.
    const int status = ReportShape(path, "zr415 bsl show", info) ? kExitOk : kExitFailed;
    if (json) {
        std::printf("[");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            // Each entry is listed as read, with its size and the offset of its data within the
            // list file; every entry after the first gets a leading comma.
            std::printf("%s\n  {\"fileName\": %s, \"fileSize\": %u, \"dataOffset\": %u}",
                        i ? "," : "", JsonString(e.name).c_str(), e.length, e.dataOffset);
        }
        // An empty list prints "[]" on one line; otherwise the closing bracket goes on a line of
        // its own.
        std::printf("%s]\n", entries.empty() ? "" : "\n");
        return status;
    }
    // `required` adds up StoredCost for each entry instead of the raw lengths, which is the figure
    // stated as needed in the unit.
    std::uint64_t required = 0;
    std::printf("%-10s  %-10s  %s\n", "Offset", "Bytes", "Name");
    for (const auto& e : entries) {
        std::printf("%-10u  %-10u  %s\n", e.dataOffset, e.length, PrintableText(e.name).c_str());
        required += uploadlist::StoredCost(e.length);
    }
    std::printf("%s, %s needed in the unit\n", Counted(entries.size(), "bitstream").c_str(),
                Counted(required, "byte").c_str());
    return status;
}

// A name from a file is used as a file name only when it cannot leave the target folder.
bool SafeName(std::string_view name) {
    // Only empty names, ".", ".." and names holding "/" are refused; anything else is joined to
    // the target folder as a single path part.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Copies `length` bytes from `offset` in `in` to `out` through a 1 MiB buffer. Because pread takes
// the offset, the input's file position is left alone. Returns false on a read or write error, or
// when the input ends before `length` bytes.
bool CopyOut(int in, std::uint64_t offset, std::uint64_t length, int out) {
    std::vector<char> buffer(1 << 20);
    while (length > 0) {
        ssize_t n = ::pread(in, buffer.data(), std::min<std::uint64_t>(length, buffer.size()),
                            static_cast<off_t>(offset));
        // An interrupted read is retried; a read of 0 bytes means the list file ends before the
        // entry's data does.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // write may take fewer bytes than it was asked to, so this loops until the whole chunk is
        // out, retrying on EINTR.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        // For example, a 3 MiB entry at offset 100 is read in three 1 MiB chunks starting at 100,
        // 1048676 and 2097252.
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::uint64_t>(n);
    }
    return true;
}

// Writes each entry into DIR under its own name. It carries on past entries that fail and reports
// failure at the end when any did.
int Extract(const GlobalOptions&, const ParsedArgs& args) {
    const std::string& from = args.operands[0];
    const std::string& into = args.operands[1];
    std::vector<uploadlist::ListFileRecord> entries;
    uploadlist::ListFileReadInfo info;
    if (!LoadEntries(from, "zr415 bsl extract", &entries, &info)) return kExitFailed;
    // What a file cut short holds is extracted, but the command does not succeed.
    int status = ReportShape(from, "zr415 bsl extract", info) ? kExitOk : kExitFailed;
    // A folder that is not there yet is made, as archive tools do.
    std::error_code made;
    // create_directories reports no error when DIR already exists, so an existing folder is simply
    // used.
    std::filesystem::create_directories(into, made);
    if (made) {
        std::fprintf(stderr, "zr415 bsl extract: cannot make the folder %s: %s\n",
                     PrintableText(into).c_str(), made.message().c_str());
        return kExitFailed;
    }
    int openError = 0;
    // The list file is opened once and shared by every CopyOut, which reads by offset.
    const int in = io::OpenRegularFile(from, &openError);
    if (in < 0) {
        std::fprintf(stderr, "zr415 bsl extract: cannot open %s: %s\n", PrintableText(from).c_str(),
                     io::ErrorText(openError).c_str());
        return kExitFailed;
    }
    std::size_t written = 0;
    for (const auto& e : entries) {
        const std::string& name = e.name;
        if (!SafeName(name)) {
            std::fprintf(stderr,
                         "zr415 bsl extract: skipped an entry named '%s': not a plain file name\n",
                         PrintableText(name).c_str());
            // A skipped entry makes the run fail, but the entries after it are still extracted.
            status = 1;
            continue;
        }
        const std::string target = into + "/" + name;
        // Never overwrite: a list may name a file twice, and the folder may hold the user's files.
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0) {
            std::fprintf(stderr, "zr415 bsl extract: cannot create %s: %s\n",
                         PrintableText(target).c_str(), std::strerror(errno));
            status = 1;
            continue;
        }
        const bool ok = CopyOut(in, e.dataOffset, e.length, out);
        // close is checked as well, since a write error may only show up there; a partly written
        // file is removed so no short bitstream is left behind.
        if (::close(out) != 0 || !ok) {
            std::fprintf(stderr, "zr415 bsl extract: could not write %s\n",
                         PrintableText(target).c_str());
            ::unlink(target.c_str());
            status = 1;
            continue;
        }
        ++written;
    }
    ::close(in);
    // Counted against what the header promises, so a list cut short never reads as whole.
    const std::uint64_t expected = std::max<std::uint64_t>(info.promised, entries.size());
    std::printf("Extracted %zu of %s into %s\n", written, Counted(expected, "bitstream").c_str(),
                PrintableText(into).c_str());
    return status;
}

// The command line's operands are OUT followed by the files to store; Create reads operands[0] as
// OUT and the rest as inputs.
const CliRegistrar kCreate({"bsl create",
                            "OUT.bsl FILE...",
                            "make a list file holding the bitstream files",
                            Create,
                            {{"--force", "-f", nullptr,
                              "replace OUT when it is a list file already (nothing else is ever "
                              "replaced)"}},
                            "zr415 bsl create tests.bsl D3_2L448___K_1k_.bin E5.1+2__P20C_400.bin",
                            2});
const CliRegistrar kShow({"bsl show",
                          "LIST.bsl",
                          "list the bitstreams of a list file",
                          Show,
                          {{"--json", nullptr, nullptr, "print JSON instead of a table"}},
                          "zr415 bsl show tests.bsl",
                          1,
                          1});
// Extract reads operands[0] as the list file and operands[1] as the target folder.
const CliRegistrar kExtract({"bsl extract",
                             "LIST.bsl DIR",
                             "unpack a list file into DIR (made when missing)",
                             Extract,
                             {},
                             "zr415 bsl extract tests.bsl unpacked/",
                             2,
                             2});

}  // namespace
}  // namespace zr415::cli
