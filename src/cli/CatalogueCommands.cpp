// Commands over bitstream names and folders: decode, scan, walk.
#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CatalogueOutput.h"
#include "CliCommand.h"
#include "CliPlural.h"
#include "core/catalogue/FolderScan.h"
#include "core/catalogue/NameDecoder.h"
#include "core/catalogue/RowSort.h"
#include "core/catalogue/WalkDirectory.h"
#include "core/io/OpenInput.h"
#include "core/io/PathLook.h"
#include "core/io/PathNames.h"
#include "core/io/PrintableText.h"

namespace zr415::cli {
namespace {

using catalogue::BitstreamEntry;
using catalogue::TextOf;

// Prints "[", then each object on its own line, indented two spaces, with a comma before all but
// the first. Two entries give "[\n  {..},\n  {..}\n]\n", and none gives "[]\n".
void PrintJsonArray(const std::vector<BitstreamEntry>& entries, bool withPath) {
    std::printf("[");
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::printf("%s\n  %s", i ? "," : "", BitstreamJson(entries[i], withPath).c_str());
    std::printf("%s]\n", entries.empty() ? "" : "\n");
}

// Every operand becomes one record, in the order given, whether or not it names a real file.
// Nothing here fails, so decode always exits 0.
int RunDecode(const GlobalOptions&, const ParsedArgs& args) {
    const bool json = args.Flag("--json");
    const std::vector<std::string>& names = args.operands;
    std::vector<BitstreamEntry> entries;
    std::vector<std::string> shown;
    for (const auto& arg : names) {
        // A path decodes by its last component; its size is read when the file exists.
        const std::string name = io::FileNamePart(arg);
        BitstreamEntry& e = entries.emplace_back();
        e = BitstreamEntry{};
        catalogue::SetText(e.fileName, name);
        // The full argument is in filePath only while DecodeBitstreamName runs. It is cleared
        // right after, so the record shows just the name.
        catalogue::SetText(e.filePath, arg);
        catalogue::DecodeBitstreamName(name.c_str(), e);
        e.filePath[0] = '\0';
        shown.push_back(name);
    }
    if (json)
        PrintJsonArray(entries, false);
    else
        PrintBitstreamTable(stdout, entries, shown);
    return 0;
}

// Column by number 0..7 or by heading word.
int ParseColumn(const std::string& word) {
    static const char* const kWords[8][3] = {{"name", "file", "filename"},
                                             {"format", "format", "format"},
                                             {"config", "config.", "configuration"},
                                             {"rate", "datarate", "data-rate"},
                                             {"depth", "bitdepth", "bit-depth"},
                                             {"hz", "hzperchan", "hz/chan"},
                                             {"video", "video", "video"},
                                             {"dbfs", "level", "db"}};
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '7') return word[0] - '0';
    for (int c = 0; c < 8; ++c)
        for (const char* w : kWords[c])
            if (::strcasecmp(word.c_str(), w) == 0) return c;
    return -1;
}

// One --sort key: "format", "-format" or "format:desc" (descending), "format:asc".
bool ParseSortKey(std::string word, catalogue::SortKey* key) {
    // A leading '-' wins over a colon. "-format:desc" keeps "format:desc" as the word, which names
    // no column and is refused. "format:" has an empty direction, which is neither asc nor desc,
    // so it is refused too.
    key->descending = false;
    if (!word.empty() && word[0] == '-') {
        key->descending = true;
        word.erase(0, 1);
    } else if (const auto colon = word.find(':'); colon != std::string::npos) {
        const std::string way = word.substr(colon + 1);
        if (::strcasecmp(way.c_str(), "desc") == 0)
            key->descending = true;
        else if (::strcasecmp(way.c_str(), "asc") != 0)
            return false;
        word.erase(colon);
    }
    key->column = ParseColumn(word);
    return key->column >= 0;
}

// Sorts by the keys in turn: the first decides, each later one only among rows equal so far.
// Each column compares as a click on its heading does (format by format code); rows equal
// under every key keep the folder's order.
void SortByKeys(std::vector<BitstreamEntry>& rows, const std::vector<catalogue::SortKey>& keys) {
    std::stable_sort(
        rows.begin(), rows.end(), [&](const BitstreamEntry& a, const BitstreamEntry& b) {
            for (const catalogue::SortKey& k : keys) {
                // CompareRows is asked both ways with ascending order, because 1 from it means its
                // first row sorts after the second. When neither row comes after the other, the
                // rows count as equal under this key.
                const bool aAfter = catalogue::CompareRows(a, b, {k.column, false}) == 1;
                const bool bAfter = catalogue::CompareRows(b, a, {k.column, false}) == 1;
                if (aAfter == bAfter) continue;  // equal under this column
                // In ascending order a goes first when b comes after it; descending flips that to
                // aAfter.
                return k.descending ? aAfter : bAfter;
            }
            // Returning false when every key ties is what lets stable_sort keep the folder's
            // order. With no keys at all, nothing moves.
            return false;
        });
}

// Why `dir` cannot be listed ("no such file or directory", "not a folder"), or "" when it can.
std::string FolderProblem(const std::string& dir) {
    // LookAt separates a missing path from a path that is not a folder. The trial opendir then
    // catches folders that exist but cannot be read, such as those with no permission. The handle
    // is closed at once.
    const io::PathLook look = io::LookAt(dir);
    if (look.error != 0) return io::ErrorText(look.error);
    if (look.kind != io::FileKind::Folder) return "not a folder";
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return std::strerror(errno);
    ::closedir(d);
    return {};
}

// Prints nothing for zero. Otherwise the wording follows the count.
void ReportSkipped(std::size_t skipped) {
    if (skipped > 0)
        std::fprintf(stderr, "zr415 scan: %s left out: %s longer than 259 characters\n",
                     Counted(skipped, "file").c_str(),
                     skipped == 1 ? "its path is" : "their paths are");
}

// The folder's table in name order, each file decoded into one reused record on its way to
// the table: no array of records for a listing that is not sorted again.
int PrintFolderTable(const std::string& dir) {
    // The listing comes back whole, but each file is decoded only as its row is added. A listing
    // that fails returns 1, the same as kExitFailed.
    const catalogue::FolderListing listing = catalogue::ListFolder(dir);
    if (!listing.listed) {
        std::fprintf(stderr, "zr415 scan: cannot list %s\n", dir.c_str());
        return 1;
    }
    const std::string prefix = catalogue::FolderPrefix(dir);
    BitstreamTable table;
    std::size_t skipped = 0;
    BitstreamEntry e;
    for (const catalogue::ListedFile& f : listing.files) {
        // The record is reset for each file, so no field of the previous file's decode carries
        // over.
        e = BitstreamEntry{};
        // A file that fails to decode gets no row and is counted for the long-path note instead.
        if (catalogue::DecodeListedFile(prefix, f, e))
            table.AddRow(f.Name(), e);
        else
            ++skipped;
    }
    ReportSkipped(skipped);
    table.Print(stdout);
    return 0;
}

int RunScan(const GlobalOptions&, const ParsedArgs& args) {
    const bool json = args.Flag("--json");
    std::vector<catalogue::SortKey> keys;
    // --sort may be given several times. The keys of all its values are appended in order, and
    // each value is split at commas.
    for (const std::string& list : args.Values("--sort")) {
        std::size_t start = 0;
        // Using <= lets an empty value, or one ending in a comma, yield an empty word. ParseColumn
        // refuses that word, so "format," is a usage error rather than being silently trimmed.
        while (start <= list.size()) {
            std::size_t comma = list.find(',', start);
            std::string word =
                list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            catalogue::SortKey key;
            if (!ParseSortKey(word, &key)) {
                std::fprintf(
                    stderr,
                    "zr415 scan: unknown sort key '%s' (a column 0..7, or name, format, config, "
                    "rate, depth, hz, video, dbfs; -COL or COL:desc for descending)\n",
                    word.c_str());
                return kExitUsage;
            }
            keys.push_back(key);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    // kScan registers exactly one operand, so operands[0] is the folder.
    const std::string& dir = args.operands[0];
    if (const std::string why = FolderProblem(dir); !why.empty()) {
        std::fprintf(stderr, "zr415 scan: cannot list %s: %s\n", dir.c_str(), why.c_str());
        return kExitFailed;
    }
    // With no sort keys and no JSON, the folder's own name order is final. The table then streams
    // without building a vector of records.
    if (keys.empty() && !json) return PrintFolderTable(dir);
    catalogue::FolderScanResult scan = catalogue::ScanFolder(dir);
    if (!scan.listed) {
        std::fprintf(stderr, "zr415 scan: cannot list %s\n", dir.c_str());
        return 1;
    }
    ReportSkipped(scan.skippedLongPaths);
    // With JSON and no keys, SortByKeys leaves the scan's order as it is.
    SortByKeys(scan.entries, keys);
    if (json) {
        PrintJsonArray(scan.entries, true);
    } else {
        std::vector<std::string> names;
        for (const auto& e : scan.entries) names.emplace_back(TextOf(e.fileName));
        PrintBitstreamTable(stdout, scan.entries, names);
    }
    return 0;
}

int RunWalk(const GlobalOptions&, const ParsedArgs& args) {
    std::string root = args.operands[0];
    if (const std::string why = FolderProblem(root); !why.empty()) {
        std::fprintf(stderr, "zr415 walk: cannot read %s: %s\n", root.c_str(), why.c_str());
        return kExitFailed;
    }
    // The walker is always given a root ending in '/'.
    if (!root.empty() && root.back() != '/') root += '/';
    catalogue::LibraryIndex index;
    // Nothing sets this flag, so the walk runs to its end.
    std::atomic<std::int32_t> abort{0};
    catalogue::WalkDirectory(index, root, "*.bin", abort);
    std::string out;
    for (const auto& r : index.Take()) {
        io::AppendPrintableText(out, r.fullPath);  // one path a line, whatever the names hold
        out += '\n';
        // The output is written in chunks of about 64 KiB (1 << 16), so a huge index never builds
        // one whole string.
        if (out.size() >= 1 << 16) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// Shared by decode and scan, so both spell and describe --json alike.
const OptionSpec kJson{"--json", nullptr, nullptr, "print JSON instead of a table"};

// Needs at least one name and takes any number, since maxOperands keeps its default.
const CliRegistrar kDecode({"decode",
                            "NAME...",
                            "decode bitstream names into their properties",
                            RunDecode,
                            {kJson},
                            "zr415 decode D3_2L448___K_1k_.bin",
                            1});
// Takes exactly one folder. The --sort help lists the same words that ParseColumn accepts.
const CliRegistrar kScan(
    {"scan",
     "DIR",
     "list the bitstreams of a library folder",
     RunScan,
     {kJson,
      {"--sort", nullptr, "COL[,COL...]",
       "sort by columns, the first one first, each ascending unless written -COL or COL:desc; "
       "COL is 0..7 or name, format, config, rate, depth, hz, video, dbfs"}},
     "zr415 scan --sort format,name ~/bitstreams",
     1,
     1});
// Takes exactly one root and has no options.
const CliRegistrar kWalk({"walk",
                          "ROOT",
                          "index the .bin files below a library root",
                          RunWalk,
                          {},
                          "zr415 walk /media/cdrom",
                          1,
                          1});

}  // namespace
}  // namespace zr415::cli
