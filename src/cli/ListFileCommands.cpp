// Bitstream list file tools: bsl create, bsl show, bsl extract.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CliJson.h"
#include "CliCommand.h"
#include "TempFileSignalGuard.h"
#include "TerminalMessageHook.h"
#include "catalogue/NameDecoder.h"
#include "uploadlist/ListFileReader.h"
#include "uploadlist/ListFileWriter.h"

namespace zr415::cli {
namespace {

using catalogue::BitstreamEntry;
using catalogue::TextOf;
using uploadlist::UploadList;

int Usage() {
    std::fprintf(stderr,
                 "Usage: zr415 bsl create OUT.bsl FILE...\n"
                 "       zr415 bsl show [--json] LIST.bsl\n"
                 "       zr415 bsl extract LIST.bsl DIR\n");
    return 2;
}

bool Load(UploadList& list, const std::string& path) {
    TerminalMessageHook hook;
    if (uploadlist::ReadListFile(list, path, {}, hook)) return true;
    if (::access(path.c_str(), R_OK) != 0)
        std::fprintf(stderr, "zr415 bsl: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

int Create(const std::vector<std::string>& args) {
    if (args.size() < 3) return Usage();
    UploadList list;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& path = args[i];
        const std::string name = path.substr(path.find_last_of('/') + 1);
        BitstreamEntry e{};
        if (!catalogue::SetText(e.fileName, name) || !catalogue::SetText(e.filePath, path)) {
            std::fprintf(stderr, "zr415 bsl create: %s: the path is longer than 259 characters\n", path.c_str());
            return 1;
        }
        catalogue::DecodeBitstreamName(e.fileName, e);
        list.AppendFromListFile(e);
    }
    TerminalMessageHook hook;
    TempFileSignalGuard guard;
    uploadlist::ListFileSaveOptions options;
    options.tempFile = [&guard](const char* temp) { guard.Track(temp); };
    const auto result = uploadlist::SaveListFile(list, args[1], hook, options);
    if (!result.saved) {
        const std::string why = uploadlist::DescribeSaveFailure(result, args[1]);
        if (!why.empty()) std::fprintf(stderr, "zr415 bsl create: %s\n", why.c_str());
        return 1;
    }
    for (std::size_t i : result.emptyEntries)
        std::fprintf(stderr,
                     "zr415 bsl create: %s is empty (0 bytes): it is saved, but a list file "
                     "never reads it back as an entry\n",
                     args[i + 2].c_str());
    std::printf("Wrote %s: %zu bitstream(s)\n", args[1].c_str(), list.Count());
    return 0;
}

int Show(const std::vector<std::string>& args) {
    bool json = false;
    std::string path;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json")
            json = true;
        else if (path.empty())
            path = args[i];
        else
            return Usage();
    }
    if (path.empty()) return Usage();
    UploadList list;
    if (!Load(list, path)) return 1;
    if (json) {
        std::printf("[");
        for (std::size_t i = 0; i < list.Count(); ++i) {
            const BitstreamEntry& e = list.entries()[i];
            std::printf("%s\n  {\"fileName\": %s, \"fileSize\": %u, \"dataOffset\": %u}", i ? "," : "",
                        JsonString(std::string(TextOf(e.fileName))).c_str(), e.fileSize, e.dataOffset);
        }
        std::printf("%s]\n", list.Empty() ? "" : "\n");
        return 0;
    }
    std::printf("%-10s  %-10s  %s\n", "Offset", "Bytes", "Name");
    for (const auto& e : list.entries())
        std::printf("%-10u  %-10u  %s\n", e.dataOffset, e.fileSize, std::string(TextOf(e.fileName)).c_str());
    std::printf("%zu bitstream(s), %llu bytes needed in the unit\n", list.Count(),
                static_cast<unsigned long long>(list.requiredBytes()));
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

int Extract(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage();
    UploadList list;
    if (!Load(list, args[1])) return 1;
    const int in = ::open(args[1].c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return 1;
    int status = 0;
    std::size_t written = 0;
    for (const auto& e : list.entries()) {
        const std::string name(TextOf(e.fileName));
        if (!SafeName(name)) {
            std::fprintf(stderr, "zr415 bsl extract: skipped an entry named '%s': not a plain file name\n",
                         name.c_str());
            status = 1;
            continue;
        }
        const std::string target = args[2] + "/" + name;
        // Never overwrite: a list may name a file twice, and the folder may hold the user's files.
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0) {
            std::fprintf(stderr, "zr415 bsl extract: cannot create %s: %s\n", target.c_str(), std::strerror(errno));
            status = 1;
            continue;
        }
        const bool ok = CopyOut(in, e.dataOffset, e.fileSize, out);
        if (::close(out) != 0 || !ok) {
            std::fprintf(stderr, "zr415 bsl extract: could not write %s\n", target.c_str());
            ::unlink(target.c_str());
            status = 1;
            continue;
        }
        ++written;
    }
    ::close(in);
    std::printf("Extracted %zu of %zu bitstream(s) into %s\n", written, list.Count(), args[2].c_str());
    return status;
}

int RunBsl(const GlobalOptions&, const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    if (args[0] == "create") return Create(args);
    if (args[0] == "show") return Show(args);
    if (args[0] == "extract") return Extract(args);
    return Usage();
}

const CliRegistrar kBsl({"bsl", "create|show|extract ...", "make, list and unpack bitstream list files",
                         RunBsl});

}  // namespace
}  // namespace zr415::cli
