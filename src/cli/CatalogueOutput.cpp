/*
 * Turns decoded bitstream records into a text table or JSON objects. BitstreamTable keeps every
 * cell in one string, with a list of end offsets, eight to a row, starting with the heading row
 * from the constructor. AddRow appends the name, made printable, and the seven column texts from
 * BitstreamRow. Print makes one pass to size each column and a second to write padded rows.
 * PrintBitstreamTable builds and prints a table in one call, and BitstreamJson gives one object
 * per record.
 */
#include "CatalogueOutput.h"

#include <algorithm>

#include "CliJson.h"
#include "core/catalogue/BitstreamRow.h"
#include "core/io/PrintableText.h"

namespace zr415::cli {

using catalogue::TextOf;

namespace {

// Eight headings, matching the eight cells per row that Print's k % 8 relies on.
const char* const kHeadings[8] = {"File Name", "Format",  "Config.", "Data Rate",
                                  "Bit Depth", "Hz/Chan", "Video",   "dBFS"};

}  // namespace

BitstreamTable::BitstreamTable() {
    for (const char* heading : kHeadings) {
        cells_ += heading;
        ends_.push_back(cells_.size());
    }
}

void BitstreamTable::AddRow(std::string_view name, const catalogue::BitstreamEntry& entry) {
    // Only the name is passed through AppendPrintableText. The decoded texts are appended as
    // BitstreamRow gives them.
    io::AppendPrintableText(cells_, name);
    ends_.push_back(cells_.size());
    for (const auto& text : catalogue::BitstreamRow(entry)) {
        cells_ += text;
        ends_.push_back(cells_.size());
    }
}

void BitstreamTable::Print(FILE* out) const {
    std::size_t widths[8] = {};
    // Each cell's length is its end minus the previous end. For ends 9, 15, the second cell is 6
    // long. A column's width is its longest cell, headings included.
    for (std::size_t k = 0, start = 0; k < ends_.size(); start = ends_[k++])
        widths[k % 8] = std::max(widths[k % 8], ends_[k] - start);
    std::string buffer;
    for (std::size_t k = 0, start = 0; k < ends_.size(); start = ends_[k++]) {
        const std::size_t c = k % 8, length = ends_[k] - start;
        buffer.append(cells_, start, length);
        if (c < 7) {
            // Every column but the last is padded to its width plus two spaces. A cell as wide as
            // its column still gets the two-space gap.
            buffer.append(widths[c] - length + 2, ' ');
            continue;
        }
        while (!buffer.empty() && buffer.back() == ' ') buffer.pop_back();
        buffer += '\n';
        // Flushed in chunks of about 64 KiB, so printing a large folder never holds the whole
        // text.
        if (buffer.size() >= 1 << 16) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
}

void PrintBitstreamTable(FILE* out, const std::vector<catalogue::BitstreamEntry>& entries,
                         const std::vector<std::string>& names) {
    BitstreamTable table;
    // names must have at least as many items as entries.
    for (std::size_t i = 0; i < entries.size(); ++i) table.AddRow(names[i], entries[i]);
    table.Print(out);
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
    // The row's column texts follow the fields as a JSON array of strings.
    for (std::size_t i = 0; i < row.size(); ++i) json += (i ? ", " : "") + JsonString(row[i]);
    return json + "]}";
}

}  // namespace zr415::cli
