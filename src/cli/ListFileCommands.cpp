// Bitstream list file tools: bsl create, bsl show, bsl extract.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliJson.h"
#include "CliListFile.h"
#include "CliPlural.h"
#include "TempFileSignalGuard.h"
#include "TerminalMessageHook.h"
#include "core/catalogue/NameDecoder.h"
#include "core/io/OpenInput.h"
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

// Inputs of a new list file that cannot be read, all named in one message before anything
// is written, so a mistyped input is never blamed on the output file.
bool InputsReadable(const std::vector<std::string>& inputs) {
    std::string problems;
    std::size_t count = 0;
    for (const std::string& path : inputs) {
        const uploadlist::FileCheck c = uploadlist::CheckBitstreamFile(path);
        using uploadlist::FileProblem;
        if (c.ok() || c.problem == FileProblem::Empty || c.problem == FileProblem::NotBitstreamName)
            continue;
        problems += "  " + PrintableText(path) + ": " + c.reason + "\n";
        ++count;
    }
    if (count == 0) return true;
    std::fprintf(stderr, "zr415 bsl create: cannot read %s; nothing was written:\n%s",
                 count == 1 ? "an input" : (std::to_string(count) + " inputs").c_str(),
                 problems.c_str());
    return false;
}

int Create(const GlobalOptions&, const ParsedArgs& args) {
    const std::string& out = args.operands[0];
    const std::vector<std::string> inputs(args.operands.begin() + 1, args.operands.end());
    if (!InputsReadable(inputs)) return kExitFailed;
    UploadList list;
    for (const std::string& path : inputs) {
        const std::string name = uploadlist::FileNamePart(path);
        BitstreamEntry e{};
        if (!catalogue::SetText(e.fileName, name) || !catalogue::SetText(e.filePath, path)) {
            std::fprintf(stderr, "zr415 bsl create: %s: the path is longer than 259 characters\n",
                         PrintableText(path).c_str());
            return kExitFailed;
        }
        catalogue::DecodeBitstreamName(e.fileName, e);
        list.AppendFromListFile(e);
    }
    TerminalMessageHook hook;
    TempFileSignalGuard guard;
    uploadlist::ListFileSaveOptions options;
    options.tempFile = [&guard](const char* temp) { guard.Track(temp); };
    const auto result = uploadlist::SaveListFile(list, out, hook, options);
    if (!result.saved) {
        const std::string why = uploadlist::DescribeSaveFailure(result, out);
        if (!why.empty())
            std::fprintf(stderr, "zr415 bsl create: %s\n", PrintableText(why).c_str());
        return kExitFailed;
    }
    for (std::size_t i : result.emptyEntries)
        std::fprintf(stderr,
                     "zr415 bsl create: %s is empty (0 bytes): it is saved, but a list file "
                     "never reads it back as an entry\n",
                     PrintableText(inputs[i]).c_str());
    std::printf("Wrote %s: %s\n", PrintableText(out).c_str(),
                Counted(list.Count(), "bitstream").c_str());
    return kExitOk;
}

int Show(const GlobalOptions&, const ParsedArgs& args) {
    const bool json = args.Flag("--json");
    const std::string& path = args.operands[0];
    UploadList list;
    if (!LoadListFile(list, path, "zr415 bsl show")) return kExitFailed;
    if (json) {
        std::printf("[");
        for (std::size_t i = 0; i < list.Count(); ++i) {
            const BitstreamEntry& e = list.entries()[i];
            std::printf("%s\n  {\"fileName\": %s, \"fileSize\": %u, \"dataOffset\": %u}",
                        i ? "," : "", JsonString(std::string(TextOf(e.fileName))).c_str(),
                        e.fileSize, e.dataOffset);
        }
        std::printf("%s]\n", list.Empty() ? "" : "\n");
        return 0;
    }
    std::printf("%-10s  %-10s  %s\n", "Offset", "Bytes", "Name");
    for (const auto& e : list.entries())
        std::printf("%-10u  %-10u  %s\n", e.dataOffset, e.fileSize,
                    PrintableText(TextOf(e.fileName)).c_str());
    std::printf("%s, %s needed in the unit\n", Counted(list.Count(), "bitstream").c_str(),
                Counted(list.requiredBytes(), "byte").c_str());
    return 0;
}

// A name from a file is used as a file name only when it cannot leave the target folder.
bool SafeName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool CopyOut(int in, std::uint64_t offset, std::uint64_t length, int out) {
    std::vector<char> buffer(1 << 20);
    while (length > 0) {
        ssize_t n = ::pread(in, buffer.data(), std::min<std::uint64_t>(length, buffer.size()),
                            static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::uint64_t>(n);
    }
    return true;
}

int Extract(const GlobalOptions&, const ParsedArgs& args) {
    const std::string& from = args.operands[0];
    const std::string& into = args.operands[1];
    UploadList list;
    if (!LoadListFile(list, from, "zr415 bsl extract")) return kExitFailed;
    // A folder that is not there yet is made, as archive tools do.
    std::error_code made;
    std::filesystem::create_directories(into, made);
    if (made) {
        std::fprintf(stderr, "zr415 bsl extract: cannot make the folder %s: %s\n",
                     PrintableText(into).c_str(), made.message().c_str());
        return kExitFailed;
    }
    int openError = 0;
    const int in = io::OpenRegularFile(from, &openError);
    if (in < 0) {
        std::fprintf(stderr, "zr415 bsl extract: cannot open %s: %s\n", PrintableText(from).c_str(),
                     io::ErrorText(openError).c_str());
        return kExitFailed;
    }
    int status = 0;
    std::size_t written = 0;
    for (const auto& e : list.entries()) {
        const std::string name(TextOf(e.fileName));
        if (!SafeName(name)) {
            std::fprintf(stderr,
                         "zr415 bsl extract: skipped an entry named '%s': not a plain file name\n",
                         PrintableText(name).c_str());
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
        const bool ok = CopyOut(in, e.dataOffset, e.fileSize, out);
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
    std::printf("Extracted %zu of %s into %s\n", written,
                Counted(list.Count(), "bitstream").c_str(), PrintableText(into).c_str());
    return status;
}

const CliRegistrar kCreate({"bsl create",
                            "OUT.bsl FILE...",
                            "make a list file holding the bitstream files",
                            Create,
                            {},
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
