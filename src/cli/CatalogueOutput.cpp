#include "CatalogueOutput.h"

#include <algorithm>

#include "CliJson.h"
#include "core/catalogue/BitstreamRow.h"
#include "core/io/PrintableText.h"

namespace zr415::cli {

using catalogue::TextOf;

void PrintBitstreamTable(FILE* out, const std::vector<catalogue::BitstreamEntry>& entries,
                         const std::vector<std::string>& names) {
    static const char* const kHeadings[8] = {"File Name", "Format",  "Config.", "Data Rate",
                                             "Bit Depth", "Hz/Chan", "Video",   "dBFS"};
    std::vector<std::vector<std::string>> rows;
    std::size_t widths[8] = {};
    for (int c = 0; c < 8; ++c) widths[c] = std::string(kHeadings[c]).size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::vector<std::string> row = {io::PrintableText(names[i])};
        for (auto& text : catalogue::BitstreamRow(entries[i])) row.push_back(text);
        for (int c = 0; c < 8; ++c) widths[c] = std::max(widths[c], row[c].size());
        rows.push_back(std::move(row));
    }
    auto print = [&](const std::vector<std::string>& row) {
        std::string line;
        for (int c = 0; c < 8; ++c) {
            line += row[c];
            if (c < 7) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::fprintf(out, "%s\n", line.c_str());
    };
    print({kHeadings, kHeadings + 8});
    for (const auto& row : rows) print(row);
}

std::string BitstreamJson(const catalogue::BitstreamEntry& e, bool withPath) {
    auto text = [](std::string_view v) { return JsonString(std::string(v)); };
    std::string json = "{\"fileName\": " + text(TextOf(e.fileName));
    if (withPath) json += ", \"filePath\": " + text(TextOf(e.filePath));
    json += ", \"formatCode\": " + std::to_string(e.formatCode) +
            ", \"formatText\": " + text(TextOf(e.formatText)) +
            ", \"configText\": " + text(TextOf(e.configText)) +
            ", \"dataRate\": " + std::to_string(e.dataRate) +
            ", \"bitDepth\": " + std::to_string(e.bitDepth) +
            ", \"hzPerChan\": " + std::to_string(e.hzPerChan) +
            ", \"hzPerChanText\": " + text(TextOf(e.hzPerChanText)) +
            ", \"videoText\": " + text(TextOf(e.videoText)) +
            ", \"levelDb\": " + std::to_string(e.levelDb) +
            ", \"fileSize\": " + std::to_string(e.fileSize) + ", \"row\": [";
    const auto row = catalogue::BitstreamRow(e);
    for (std::size_t i = 0; i < row.size(); ++i) json += (i ? ", " : "") + JsonString(row[i]);
    return json + "]}";
}

}  // namespace zr415::cli
