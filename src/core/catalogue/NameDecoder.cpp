/*
 * Decodes a bitstream's properties from fixed character positions of its 16- or 20-character name.
 * DecodeFormat settles format, config and data rate and decides whether decoding continues. Only
 * an accepted name then gets its Hz/Chan from positions 13 to 15 and its level from position 11,
 * and only then is its file size read. NameCarriesSize repeats DecodeFormat's acceptance test
 * without filling anything, so a listing can skip the stat for rejected names.
 */
#include "core/catalogue/NameDecoder.h"

#include <sys/stat.h>

#include <cstring>

#include "core/res/StringTable.h"

namespace zr415::catalogue {
namespace {

// Numeric fields are not digit-tested: any character contributes its code minus '0'.
int Digit(char c) { return static_cast<unsigned char>(c) - '0'; }

// Five letters map to string-table texts; any other letter is shown as itself.
std::string VideoText(char letter) {
    std::uint32_t id = 0;
    switch (letter) {
        case 'E':
            id = 131;
            break;
        case 'F':
            id = 132;
            break;
        case 'J':
            id = 133;
            break;
        case 'N':
            id = 117;
            break;
        case 'P':
            id = 116;
            break;
        default:
            return std::string(1, letter);
    }
    return res::Text(id);
}

// Digits build the value, 'k' multiplies what is built so far by 1000, and '_' is skipped: "44k"
// gives 44000 and "48_" gives 48. Any other character, or a non-digit first character, gives 0.
// The text keeps all three characters, with '_' shown as a space.
void DecodeHzPerChan(std::string_view n, BitstreamEntry& e) {
    std::int32_t value = 0;
    if (n[13] >= '0' && n[13] <= '9') {
        std::int64_t v = n[13] - '0';
        bool bad = false;
        for (int i = 14; i <= 15 && !bad; ++i) {
            char c = n[i];
            if (c >= '0' && c <= '9')
                v = 10 * v + (c - '0');
            else if (c == 'k')
                v = 1000 * v;
            else if (c != '_')
                bad = true;
        }
        value = bad ? 0 : static_cast<std::int32_t>(v);
    }
    e.hzPerChan = value;
    for (int i = 0; i < 3; ++i) e.hzPerChanText[i] = n[13 + i] == '_' ? ' ' : n[13 + i];
    e.hzPerChanText[3] = '\0';
}

// 'Z' is silence and '_' is -20. Other characters count down in 2 dB steps from 'A': 'A' is 0 and
// 'C' is -4.
std::int32_t Level(char c) {
    if (c == 'Z') return kLevelSilence;
    if (c == '_') return -20;
    return 2 * (65 - static_cast<unsigned char>(c));
}

void ReadSize(BitstreamEntry& e) {
    struct stat st;
    if (e.filePath[0] != '\0' && ::stat(e.filePath, &st) == 0)
        e.fileSize = FileSizeField(static_cast<std::uint64_t>(st.st_size));
}

// Returns false when the name was rejected or unrecognised (nothing more to decode).
bool DecodeFormat(std::string_view n, BitstreamEntry& e) {
    if (n.size() != 20 && n.size() != 16) {
        SetText(e.formatText, "--");
        return false;
    }
    // An 'E' name takes its config from positions 1 to 7 and its bit depth from positions 9 and
    // 10, with no range check on the config character.
    if (n[0] == 'E') {
        e.formatCode = 3;
        SetText(e.formatText, "NQ");
        std::memcpy(e.configText, n.data() + 1, 7);
        e.configText[7] = '\0';
        for (int i = 1; i < 7; ++i)
            if (e.configText[i] == '_') e.configText[i] = ' ';
        SetText(e.videoText, VideoText(n[8]));
        e.bitDepth = 10 * Digit(n[9]) + Digit(n[10]);
        return true;
    }
    if (n[0] != 'D') {
        SetText(e.formatText, "--");
        return false;
    }
    const int f = n[1] == 'P' ? 2 : 1;
    e.formatCode = f;
    SetText(e.formatText, f == 2 ? "QZ" : "MZ");
    // Config is three or four characters, depending on whether the fourth is '_'. The data rate
    // reads positions f+4 to f+6 from the first one that is not '_': "_48" gives 48 and "384"
    // gives 384.
    const std::size_t len = n[f + 3] == '_' ? 3 : 4;
    SetText(e.configText, n.substr(f, len));
    const bool rejected = n[f] < '1' || n[f] > '3';
    const char a = n[f + 4], b = n[f + 5], c = n[f + 6];
    if (a != '_')
        e.dataRate = 100 * Digit(a) + 10 * Digit(b) + Digit(c);
    else if (b != '_')
        e.dataRate = 10 * Digit(b) + Digit(c);
    else if (c != '_')
        e.dataRate = Digit(c);
    else
        e.dataRate = 0;
    // A rejected name keeps the config and data rate just set, but its format is reset to 0, "--".
    if (rejected) {
        e.formatCode = 0;
        SetText(e.formatText, "--");
        return false;
    }
    return true;
}

}  // namespace

bool DecodeBitstreamProperties(std::string_view name, BitstreamEntry& entry) {
    if (!DecodeFormat(name, entry)) return false;
    DecodeHzPerChan(name, entry);
    entry.levelDb = Level(name[11]);
    return true;
}

void DecodeBitstreamName(const char* name, BitstreamEntry& entry) {
    // A null name decodes as an empty one, which is rejected for its length, so no stat is made.
    if (DecodeBitstreamProperties(name ? std::string_view(name) : std::string_view(), entry))
        ReadSize(entry);
}

bool NameCarriesSize(std::string_view n) {
    if (n.size() != 20 && n.size() != 16) return false;
    if (n[0] == 'E') return true;
    if (n[0] != 'D') return false;
    const char config = n[n[1] == 'P' ? 2 : 1];
    return config >= '1' && config <= '3';
}

bool IsBitstreamFileName(std::string_view name) {
    if (name.size() != kLongestBitstreamName && name.size() != 16) return false;
    return name.find("bin") != std::string_view::npos || name.find("dld") != std::string_view::npos;
}

}  // namespace zr415::catalogue
