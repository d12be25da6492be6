// Commands over bitstream names and folders: decode, scan, walk.
#include <strings.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CatalogueOutput.h"
#include "CliCommand.h"
#include "catalogue/FolderScan.h"
#include "catalogue/NameDecoder.h"
#include "catalogue/RowSort.h"
#include "catalogue/WalkDirectory.h"
#include "io/PrintableText.h"

namespace zr415::cli {
namespace {

using catalogue::BitstreamEntry;
using catalogue::TextOf;

void PrintJsonArray(const std::vector<BitstreamEntry>& entries, bool withPath) {
    std::printf("[");
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::printf("%s\n  %s", i ? "," : "", BitstreamJson(entries[i], withPath).c_str());
    std::printf("%s]\n", entries.empty() ? "" : "\n");
}

int RunDecode(const GlobalOptions&, const std::vector<std::string>& args) {
    bool json = false;
    std::vector<std::string> names;
    for (const auto& a : args) {
        if (a == "--json")
            json = true;
        else
            names.push_back(a);
    }
    if (names.empty()) {
        std::fprintf(stderr, "zr415 decode: name at least one bitstream name\n");
        return 2;
    }
    std::vector<BitstreamEntry> entries;
    std::vector<std::string> shown;
    for (const auto& arg : names) {
        // A path decodes by its last component; its size is read when the file exists.
        const std::string name = arg.substr(arg.find_last_of('/') + 1);
        BitstreamEntry& e = entries.emplace_back();
        e = BitstreamEntry{};
        catalogue::SetText(e.fileName, name);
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
    static const char* const kWords[8][3] = {
        {"name", "file", "filename"}, {"format", "format", "format"}, {"config", "config.", "configuration"},
        {"rate", "datarate", "data-rate"}, {"depth", "bitdepth", "bit-depth"}, {"hz", "hzperchan", "hz/chan"},
        {"video", "video", "video"},  {"dbfs", "level", "db"}};
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '7') return word[0] - '0';
    for (int c = 0; c < 8; ++c)
        for (const char* w : kWords[c])
            if (::strcasecmp(word.c_str(), w) == 0) return c;
    return -1;
}

int RunScan(const GlobalOptions&, const std::vector<std::string>& args) {
    bool json = false;
    std::vector<int> clicks;
    std::string dir;
    bool haveDir = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--sort" && i + 1 < args.size()) {
            std::string list = args[++i];
            std::size_t start = 0;
            while (start <= list.size()) {
                std::size_t comma = list.find(',', start);
                std::string word = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                int column = ParseColumn(word);
                if (column < 0) {
                    std::fprintf(stderr, "zr415 scan: unknown column '%s' (0..7, or name, format, config, rate, "
                                         "depth, hz, video, dbfs)\n", word.c_str());
                    return 2;
                }
                clicks.push_back(column);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (!haveDir && (args[i].empty() || args[i][0] != '-')) {
            dir = args[i];
            haveDir = true;
        } else {
            std::fprintf(stderr, "zr415 scan: unexpected argument '%s'\n", args[i].c_str());
            return 2;
        }
    }
    if (!haveDir) {
        std::fprintf(stderr, "zr415 scan: name the library folder\n");
        return 2;
    }
    catalogue::FolderScanResult scan = catalogue::ScanFolder(dir);
    if (!scan.listed) {
        std::fprintf(stderr, "zr415 scan: cannot list %s\n", dir.c_str());
        return 1;
    }
    if (scan.skippedLongPaths > 0)
        std::fprintf(stderr, "zr415 scan: %zu file(s) left out: their path is longer than 259 characters\n",
                     scan.skippedLongPaths);
    // Each listed column is one header click: the direction alternates from ascending.
    catalogue::SortState state;
    for (int column : clicks)
        catalogue::SortRowsBy(scan.entries, state.OnColumnClick(column),
                              [](const BitstreamEntry& e) -> const BitstreamEntry& { return e; });
    if (json) {
        PrintJsonArray(scan.entries, true);
    } else {
        std::vector<std::string> names;
        for (const auto& e : scan.entries) names.emplace_back(TextOf(e.fileName));
        PrintBitstreamTable(stdout, scan.entries, names);
    }
    return 0;
}

int RunWalk(const GlobalOptions&, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "zr415 walk: name one library root folder\n");
        return 2;
    }
    std::string root = args[0];
    if (!root.empty() && root.back() != '/') root += '/';
    catalogue::LibraryIndex index;
    std::atomic<std::int32_t> abort{0};
    catalogue::WalkDirectory(index, root, "*.bin", abort);
    std::string out;
    for (const auto& r : index.Snapshot()) {
        out += io::PrintableText(r.fullPath);  // one path a line, whatever the names hold
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const CliRegistrar kDecode({"decode", "[--json] NAME...", "decode bitstream names into their properties",
                            RunDecode});
const CliRegistrar kScan({"scan", "[--json] [--sort COL[,COL...]] DIR",
                          "list the bitstreams of a library folder", RunScan});
const CliRegistrar kWalk({"walk", "ROOT", "index the .bin files below a library root", RunWalk});

}  // namespace
}  // namespace zr415::cli
