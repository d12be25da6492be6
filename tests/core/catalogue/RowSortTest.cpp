/*
 * Exercises table sorting. CompareRows decides whether one entry goes after another for a column
 * and direction, SortRows and SortRowsBy order whole lists by that rule, and SortState turns
 * header clicks into sort keys. Rows carry a one-letter tag so that an order reads as a string
 * such as 'BADCE'. The keyed fast path is checked against MergeSortRows driven by CompareRows, and
 * IsOnUnit's stem matching closes the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue/RowSort.h"

namespace zr415::catalogue {
namespace {

// The tag names the row in the expected strings; only the entry is compared.
struct Row {
    char tag;
    BitstreamEntry e;
};

Row MakeRow(char tag, const char* name, int format, const char* config, int rate, int depth, int hz,
            const char* hzText, const char* video, int level) {
    Row r{tag, BitstreamEntry{}};
    SetText(r.e.fileName, name);
    r.e.formatCode = format;
    SetText(r.e.configText, config);
    r.e.dataRate = rate;
    r.e.bitDepth = depth;
    r.e.hzPerChan = hz;
    SetText(r.e.hzPerChanText, hzText);
    SetText(r.e.videoText, video);
    r.e.levelDb = level;
    return r;
}

// Five rows chosen to collide: A and D have names equal ignoring case and the same format, B and C
// both have data rate 0, and B and E share Hz/Chan 0 with the same blank text.
std::vector<Row> Fixture() {
    return {
        MakeRow('A', "b.bin", 1, "3_2L", 448, 0, 1000, "1k ", "", -20),
        MakeRow('B', "A.bin", 0, "2_0", 0, 20, 0, "   ", "PAL", -999),
        MakeRow('C', "c.bin", 3, "5.1+2  ", 0, 16, 0, "bin", "ntsc", 0),
        MakeRow('D', "B.BIN", 1, "3_2l", 96, 0, 48000, "48k", "", -20),
        MakeRow('E', "d.bin", 2, "1_0", 448, 24, 0, "   ", "Pal", -4),
    };
}

std::string Sorted(SortKey key) {
    std::vector<Row> rows = Fixture();
    SortRowsBy(rows, key, [](const Row& r) -> const BitstreamEntry& { return r.e; });
    std::string tags;
    for (const auto& r : rows) tags += r.tag;
    return tags;
}

TEST(RowSort, EveryColumnBothDirections) {
    // Equal keys keep their order ascending and are reversed descending, except that column 5
    // counts equal texts of two zero values as "greater", which swaps those two rules.
    struct {
        int column;
        const char* ascending;
        const char* descending;
    } cases[] = {
        {0, "BADCE", "ECDAB"},  // names ignoring case; b.bin == B.BIN
        {1, "BADEC", "CEDAB"},  // format code, not format text
        {2, "EBADC", "CDABE"},  // configuration ignoring case
        {3, "BCDAE", "EADCB"},  // data rate, 0 first
        {4, "ADCBE", "EBCDA"},
        {5, "EBCAD", "DACBE"},  // zeros first, ordered by text; numbers after
        {6, "ADCBE", "EBCDA"},
        {7, "BADEC", "CEDAB"},  // silence is the smallest level
        {8, "ABCDE", "EDCBA"},  // no such column: never greater
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sorted({c.column, false}), c.ascending) << "column " << c.column;
        EXPECT_EQ(Sorted({c.column, true}), c.descending) << "column " << c.column;
    }
}

// CompareRows answers 1 when the first entry must go after the second, and 0 otherwise. A and D
// have names equal ignoring case, so ascending gives 0 and descending gives 1; this is how
// descending reverses equal keys.
TEST(RowSort, CompareRowsIsOneOrZero) {
    auto rows = Fixture();
    EXPECT_EQ(CompareRows(rows[0].e, rows[3].e, {0, false}), 0);  // equal names
    EXPECT_EQ(CompareRows(rows[0].e, rows[3].e, {0, true}), 1);
    // Column 5 swaps this: B and E both have Hz/Chan 0 with text '   ', so ascending gives 1 and
    // descending gives 0.
    EXPECT_EQ(CompareRows(rows[1].e, rows[4].e, {5, false}), 1);  // equal zero texts
    EXPECT_EQ(CompareRows(rows[1].e, rows[4].e, {5, true}), 0);
    // C's level 0 is greater than B's silence, so C goes after B in ascending order.
    EXPECT_EQ(CompareRows(rows[2].e, rows[1].e, {7, false}), 1);
}

// Each click flips the direction, whatever the column, starting ascending: 3 then 7 gives
// descending, and 7 again gives ascending. ascending() then reads false, the opposite of the key
// just returned.
TEST(RowSort, DirectionAlternatesAcrossColumnsAndLists) {
    SortState state;  // one state serves both lists
    EXPECT_FALSE(state.OnColumnClick(3).descending);
    SortKey second = state.OnColumnClick(7);
    EXPECT_EQ(second.column, 7);
    EXPECT_TRUE(second.descending);
    EXPECT_FALSE(state.OnColumnClick(7).descending);
    EXPECT_FALSE(state.ascending());

    std::vector<const BitstreamEntry*> none;
    SortRows(none, state.OnColumnClick(0));  // an empty list still flips the direction
    EXPECT_TRUE(state.ascending());
}

// (i*7919)%13 gives only 13 distinct data rates over 1000 rows, so most rows tie and must keep
// their input order, as std::stable_sort keeps it.
TEST(RowSort, SortsLargeListsLikeAStableSort) {
    std::vector<BitstreamEntry> entries(1000);
    std::vector<const BitstreamEntry*> rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = BitstreamEntry{};
        entries[i].dataRate = static_cast<int>((i * 7919) % 13);
        rows.push_back(&entries[i]);
    }
    auto expected = rows;
    std::stable_sort(expected.begin(), expected.end(),
                     [](auto* a, auto* b) { return a->dataRate < b->dataRate; });
    SortRows(rows, {3, false});
    EXPECT_EQ(rows, expected);
}

// The fast path sorts on extracted keys; it must give exactly what the pairwise rule gives.
TEST(RowSort, KeyedSortAgreesWithThePairwiseRule) {
    const char* const kPieces[] = {"a", "B", "_", "b", "A_", "", "z", "Z"};
    std::vector<BitstreamEntry> entries(400);
    unsigned seed = 7;
    // A fixed-seed linear congruential generator makes the 400 entries the same on every run, so
    // any mismatch can be reproduced.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (auto& e : entries) {
        e = BitstreamEntry{};
        SetText(e.fileName, std::string(kPieces[next() % 8]) + kPieces[next() % 8]);
        SetText(e.configText, kPieces[next() % 8]);
        SetText(e.videoText, kPieces[next() % 8]);
        SetText(e.hzPerChanText, kPieces[next() % 8]);
        e.formatCode = static_cast<int>(next() % 4);
        e.dataRate = static_cast<int>(next() % 5);
        e.bitDepth = static_cast<int>(next() % 3);
        // About two thirds of the Hz/Chan values stay 0, so column 5's rule for equal zero texts
        // comes up often. About one level in five is silence.
        e.hzPerChan = next() % 3 == 0 ? static_cast<int>(next() % 4) * 1000 : 0;
        e.levelDb = next() % 5 == 0 ? kLevelSilence : -static_cast<int>(next() % 4);
    }
    // Column 8 does not exist but is included, so both paths must agree on it too.
    for (int column = 0; column < 9; ++column) {
        for (bool descending : {false, true}) {
            std::vector<const BitstreamEntry*> expected, actual;
            for (const auto& e : entries) expected.push_back(&e);
            actual = expected;
            SortKey key{column, descending};
            // The reference order is MergeSortRows applying CompareRows pair by pair, and
            // SortRows' extracted-key path must match it exactly.
            MergeSortRows(expected, [&](const BitstreamEntry* a, const BitstreamEntry* b) {
                return CompareRows(*a, *b, key) == 1;
            });
            SortRows(actual, key);
            EXPECT_EQ(actual, expected) << "column " << column << (descending ? " descending" : "");
        }
    }
}

// Stems are compared ignoring case, with a '.bin' extension dropped. A stem one character short or
// one with extra characters does not match, and an empty unit list matches nothing.
TEST(IsOnUnit, ComparesTheStemIgnoringCase) {
    const std::vector<std::string> unit = {"d3_2l448___k_1k_", "SHORT"};
    EXPECT_TRUE(IsOnUnit(unit, "D3_2L448___K_1k_.bin"));
    EXPECT_TRUE(IsOnUnit(unit, "D3_2L448___K_1k_"));
    EXPECT_TRUE(IsOnUnit(unit, "short"));
    EXPECT_FALSE(IsOnUnit(unit, "D3_2L448___K_1k"));
    EXPECT_FALSE(IsOnUnit(unit, "SHORTER"));
    EXPECT_FALSE(IsOnUnit({}, "D3_2L448___K_1k_"));
}

}  // namespace
}  // namespace zr415::catalogue
