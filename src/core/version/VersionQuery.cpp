/*
 * Walks the nested block layout of a version resource. ReadBlock decodes one block's header, key
 * and value, and finds where its children begin, checking each offset against the enclosing
 * block's end. QueryVersionValue descends from the root one path segment at a time, scanning each
 * level's children with KeyEquals. Offsets are kept as indexes into the one buffer, so every bound
 * check compares against an end offset.
 */
#include "core/version/VersionQuery.h"

namespace zr415::version {

namespace {

constexpr std::size_t kHeaderBytes = 6;  // length, value length, type

// Little-endian 16-bit read.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Rounds up to a multiple of four: 13 becomes 16, and 16 stays 16.
std::size_t Align4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

struct Block {
    std::size_t start = 0;
    std::size_t end = 0;       // start + length
    std::size_t keyStart = 0;  // UTF-16 key, zero-terminated
    std::size_t keyUnits = 0;
    std::size_t valueStart = 0;
    std::size_t valueBytes = 0;
    std::size_t childrenStart = 0;
    bool isText = false;
};

// Reads the block at `start`, which must lie within [start, limit).
bool ReadBlock(const std::uint8_t* data, std::size_t start, std::size_t limit, Block* b) {
    // The checks are written as subtractions, so a large start or length can't overflow them.
    if (start > limit || limit - start < kHeaderBytes) return false;
    const std::size_t length = U16(data + start);
    if (length < kHeaderBytes || length > limit - start) return false;
    b->start = start;
    b->end = start + length;
    const std::size_t valueLength = U16(data + start + 2);
    b->isText = U16(data + start + 4) == 1;
    b->keyStart = start + kHeaderBytes;
    std::size_t p = b->keyStart;
    while (true) {
        // The key must end with a zero unit inside the block; a key with no terminator rejects the
        // block.
        if (b->end - p < 2) return false;  // key runs past the block
        if (U16(data + p) == 0) break;
        p += 2;
    }
    b->keyUnits = (p - b->keyStart) / 2;
    // For example, the key "Translation" (11 units) starting at offset 6 has its zero unit at 28,
    // so the value starts at Align4(30) = 32.
    b->valueStart = Align4(p + 2);
    if (b->valueStart > b->end) b->valueStart = b->end;
    // Text lengths count UTF-16 units; some writers give bytes, so clamp text to the block.
    std::size_t bytes = b->isText ? valueLength * 2 : valueLength;
    if (bytes > b->end - b->valueStart) {
        // A binary value that overruns the block rejects it; only text is cut to fit.
        if (!b->isText) return false;
        bytes = b->end - b->valueStart;
    }
    b->valueBytes = bytes;
    b->childrenStart = Align4(b->valueStart + bytes);
    return true;
}

bool KeyEquals(const std::uint8_t* data, const Block& b, std::string_view name) {
    // Only ASCII letters fold, and each UTF-16 unit is compared with a single byte, so a non-ASCII
    // key never matches.
    if (b.keyUnits != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        std::uint16_t c = U16(data + b.keyStart + 2 * i);
        auto n = static_cast<unsigned char>(name[i]);
        if (c >= 'A' && c <= 'Z') c = static_cast<std::uint16_t>(c - 'A' + 'a');
        if (n >= 'A' && n <= 'Z') n = static_cast<unsigned char>(n - 'A' + 'a');
        if (c != n) return false;
    }
    return true;
}

}  // namespace

bool QueryVersionValue(const std::uint8_t* data, std::size_t size, std::string_view path,
                       VersionValue* out) {
    Block current;
    if (!data || !ReadBlock(data, 0, size, &current)) return false;
    while (!path.empty()) {
        while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
        if (path.empty()) break;
        const std::size_t sep = path.find('\\');
        const std::string_view name = path.substr(0, sep);
        // For example, "\\StringFileInfo\\040904b0" yields "StringFileInfo" and leaves
        // "\\040904b0" for the next round.
        path.remove_prefix(sep == std::string_view::npos ? path.size() : sep);

        bool found = false;
        std::size_t child = current.childrenStart;
        Block b;
        // A child that fails to read ends the scan, and the lookup reports not found.
        while (child < current.end && ReadBlock(data, child, current.end, &b)) {
            if (KeyEquals(data, b, name)) {
                found = true;
                break;
            }
            child = Align4(b.end);  // each block is at least a header long, so this advances
        }
        if (!found) return false;
        current = b;
    }
    // When the path is empty or holds only separators, current is still the root, so the root's
    // value is returned.
    out->data = data + current.valueStart;
    out->size = current.valueBytes;
    out->isText = current.isText;
    return true;
}

}  // namespace zr415::version
