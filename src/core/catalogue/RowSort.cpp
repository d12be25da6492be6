/*
 * Orders bitstream list rows by one column. CompareRows compares two records directly. SortOrder
 * instead copies each row's key into a small SortItem, with texts folded into one arena, sorts
 * those with MergeSortRows under the same rule, and returns the original positions in their new
 * order. Columns 0, 2 and 6 compare texts ignoring ASCII case, column 5 falls back to its text
 * when both numbers are zero, and the rest compare numbers.
 */
#include "core/catalogue/RowSort.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <string>

#include "core/catalogue/NameStem.h"
namespace zr415::catalogue {
namespace {

// Byte-wise comparison with ASCII letters folded to lower case, as the list has always
// compared names; bytes from 0x80 up compare by value.
template <std::size_t N>
int CompareNoCase(const char (&a)[N], const char (&b)[N]) {
    // Stops at the first difference or at a shared zero; without a zero it reads no further than N
    // bytes.
    for (std::size_t i = 0; i < N; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (static_cast<unsigned>(x - 'A') < 26u) x = static_cast<unsigned char>(x + ('a' - 'A'));
        if (static_cast<unsigned>(y - 'A') < 26u) y = static_cast<unsigned char>(y + ('a' - 'A'));
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
    return 0;
}

bool Greater(const BitstreamEntry& a, const BitstreamEntry& b, int column) {
    switch (column) {
        case 0:
            return CompareNoCase(a.fileName, b.fileName) > 0;
        case 1:
            return a.formatCode > b.formatCode;
        case 2:
            return CompareNoCase(a.configText, b.configText) > 0;
        case 3:
            return a.dataRate > b.dataRate;
        case 4:
            return a.bitDepth > b.bitDepth;
        case 5:
            // When neither row has an Hz/Chan number the texts decide, and equal texts count as
            // greater here.
            if (a.hzPerChan == 0 && b.hzPerChan == 0)
                return std::strncmp(a.hzPerChanText, b.hzPerChanText, sizeof a.hzPerChanText) >= 0;
            return a.hzPerChan > b.hzPerChan;
        case 6:
            return CompareNoCase(a.videoText, b.videoText) > 0;
        case 7:
            return a.levelDb > b.levelDb;
        default:
            return false;
    }
}

}  // namespace

// Returns 1 or 0, not a three-way result. Ascending gives 1 when a is greater; descending gives 1
// whenever a is not greater, equal rows included.
int CompareRows(const BitstreamEntry& a, const BitstreamEntry& b, SortKey key) {
    const bool greater = Greater(a, b, key.column);
    return key.descending ? (greater ? 0 : 1) : (greater ? 1 : 0);
}

namespace {

// A row's key for one column, taken out of its record so the sort touches small contiguous
// items: a number, or a text (folded to lower case where the column ignores case).
struct SortItem {
    std::int64_t number;
    const char* text;
    std::size_t position;
};

template <std::size_t N>
void AppendFolded(std::string& arena, const char (&field)[N]) {
    // Copies up to the field's zero or its end, folding ASCII capitals, then adds a zero so strcmp
    // can compare the results. strcmp's unsigned byte order matches CompareNoCase.
    for (std::size_t i = 0; i < N && field[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(field[i]);
        if (static_cast<unsigned>(c - 'A') < 26u) c = static_cast<unsigned char>(c + ('a' - 'A'));
        arena += static_cast<char>(c);
    }
    arena += '\0';
}

bool ItemGreater(const SortItem& a, const SortItem& b, int column) {
    switch (column) {
        case 0:
        case 2:
        case 6:
            return std::strcmp(a.text, b.text) > 0;
        case 5:
            if (a.number == 0 && b.number == 0) return std::strcmp(a.text, b.text) >= 0;
            return a.number > b.number;
        case 1:
        case 3:
        case 4:
        case 7:
            return a.number > b.number;
        default:
            return false;
    }
}

}  // namespace

std::vector<std::size_t> SortOrder(const std::vector<const BitstreamEntry*>& rows, SortKey key) {
    const int column = key.column;
    std::vector<SortItem> items(rows.size());
    std::string arena;
    std::vector<std::size_t> textAt(rows.size(), 0);
    // Offsets are stored rather than pointers because appending can move the arena; pointers are
    // taken only after every text is in.
    if (column == 0 || column == 2 || column == 6) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            textAt[i] = arena.size();
            const BitstreamEntry& e = *rows[i];
            if (column == 0)
                AppendFolded(arena, e.fileName);
            else if (column == 2)
                AppendFolded(arena, e.configText);
            else
                AppendFolded(arena, e.videoText);
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BitstreamEntry& e = *rows[i];
        SortItem& item = items[i];
        item.position = i;
        item.text = nullptr;
        item.number = 0;
        switch (column) {
            case 0:
            case 2:
            case 6:
                item.text = arena.data() + textAt[i];
                break;
            case 1:
                item.number = e.formatCode;
                break;
            case 3:
                item.number = e.dataRate;
                break;
            case 4:
                item.number = e.bitDepth;
                break;
            case 5:
                item.number = e.hzPerChan;
                break;
            case 7:
                item.number = e.levelDb;
                break;
            default:
                break;
        }
    }
    // A record not made by the decoder may lack the zero after its Hz/Chan text: compare
    // bounded copies.
    std::vector<std::array<char, 5>> hzTexts;
    // hzTexts is sized before any pointer into it is stored, so those pointers stay valid through
    // the sort.
    if (column == 5) {
        hzTexts.resize(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::memcpy(hzTexts[i].data(), rows[i]->hzPerChanText, 4);
            hzTexts[i][4] = '\0';
            items[i].text = hzTexts[i].data();
        }
    }
    // The predicate gives the same answer CompareRows encodes: ItemGreater when ascending, its
    // negation when descending.
    MergeSortRows(items, [&](const SortItem& earlier, const SortItem& later) {
        const bool greater = ItemGreater(earlier, later, column);
        return key.descending ? !greater : greater;
    });
    // order[i] is the index in rows of the item the sort placed i-th.
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) order[i] = items[i].position;
    return order;
}

// Sorts the pointers themselves through SortRowsBy, which reaches each record by dereferencing its
// pointer.
void SortRows(std::vector<const BitstreamEntry*>& rows, SortKey key) {
    SortRowsBy(rows, key, [](const BitstreamEntry* e) -> const BitstreamEntry& { return *e; });
}

// Linear over the unit's names; true on the first one equal to this file's 16-character stem,
// ignoring case.
bool IsOnUnit(const std::vector<std::string>& unitNames, std::string_view name) {
    for (const auto& n : unitNames)
        if (IsStemOf(n, name)) return true;
    return false;
}

}  // namespace zr415::catalogue
