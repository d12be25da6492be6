/*
 * Tests the upload list's admission rules and bookkeeping. The library route checks memory, the
 * stream limit, 4 GiB sizes and names already on the unit, asking through a ScriptedHook, while
 * the loaded route and list-file appends skip those checks. requiredBytes must equal the sum of
 * each entry's size plus 6 across adds, removals and clears, and the modified flag tracks user
 * changes. It also covers the used percentage and how GaugeBands splits a gauge into free,
 * required and used rows.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "ScriptedHook.h"
#include "TestPaths.h"
#include "core/uploadlist/GaugeBands.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::uploadlist {
namespace {

using catalogue::SetText;
using catalogue::TextOf;
using namespace msgbox;

// Only name and size are set; every other field stays zeroed.
BitstreamEntry Entry(const std::string& name, std::uint32_t size) {
    BitstreamEntry e{};
    SetText(e.fileName, name);
    e.fileSize = size;
    return e;
}

// The pointers refer into `v`, which must outlive their use.
std::vector<const BitstreamEntry*> Ptrs(const std::vector<BitstreamEntry>& v) {
    std::vector<const BitstreamEntry*> out;
    for (const auto& e : v) out.push_back(&e);
    return out;
}

// Each entry costs its size plus 6 bytes, summed in 64 bits so large lists do not wrap.
std::uint64_t SumOfCosts(const UploadList& list) {
    std::uint64_t sum = 0;
    for (const auto& e : list.entries()) sum += e.fileSize + 6u;
    return sum;
}

std::vector<std::string> Names(const UploadList& list) {
    std::vector<std::string> out;
    for (const auto& e : list.entries()) out.emplace_back(TextOf(e.fileName));
    return out;
}

TEST(UploadList, MemoryCheckAllowsExactFitAndRefusesOneMore) {
    UploadList list;
    test::ScriptedHook hook;
    std::vector<BitstreamEntry> first = {Entry("a.bin", 984)};
    list.AddLibrarySelection(Ptrs(first), {}, hook);
    // 984 + 6 = 990; no free figure is set yet, so this add is unchecked.
    ASSERT_EQ(list.requiredBytes(), 990u);
    list.freeBytes = 1000;

    std::vector<BitstreamEntry> items = {Entry("b.bin", 5), Entry("c.bin", 4)};
    // b.bin would need 990 + 5 + 6 = 1001 > 1000; the refusal also stops the selection, so c.bin
    // is not tried and 0 is returned.
    EXPECT_EQ(list.AddLibrarySelection(Ptrs(items), {}, hook), 0u);  // 5 bytes: refused, stop
    ASSERT_EQ(hook.shown.size(), 1u);
    EXPECT_EQ(hook.shown[0].id, 0u);
    EXPECT_EQ(hook.shown[0].text,
              "There is not enough memory available on the ZR415 to add the "
              "file to the upload list.");
    EXPECT_EQ(hook.shown[0].style, MB_OK);

    std::vector<BitstreamEntry> fits = {Entry("c.bin", 4)};
    EXPECT_EQ(list.AddLibrarySelection(Ptrs(fits), {}, hook), 1u);  // 990 + 4 + 6 = 1000
    EXPECT_EQ(list.requiredBytes(), 1000u);
}

TEST(UploadList, StreamLimitCountsLoadedAndQueued) {
    UploadList list;
    test::ScriptedHook hook;
    std::vector<BitstreamEntry> queued = {Entry("q1.bin", 1), Entry("q2.bin", 1),
                                          Entry("q3.bin", 1)};
    list.AddLibrarySelection(Ptrs(queued), {}, hook);
    list.streamLimit = 10;
    const std::vector<std::string> loaded = {"u1", "u2", "u3", "u4", "u5", "u6"};
    std::vector<BitstreamEntry> more = {Entry("m1.bin", 1), Entry("m2.bin", 1)};
    // Three queued plus six loaded make nine streams. m1.bin makes ten, the limit, and m2.bin
    // would make eleven, so only one is added.
    EXPECT_EQ(list.AddLibrarySelection(Ptrs(more), loaded, hook), 1u);
    ASSERT_EQ(hook.shown.size(), 1u);
    EXPECT_EQ(hook.shown[0].text,
              "There is not enough space available on the ZR415 to add the file to the upload "
              "list.\r\n\r\nThere is a limit of 10 streams on the ZR415.");
}

TEST(UploadList, NoFiguresMeansNoChecks) {
    UploadList list;
    test::ScriptedHook hook;
    std::vector<BitstreamEntry> items;
    for (int i = 0; i < 20; ++i) items.push_back(Entry("f" + std::to_string(i) + ".bin", 1u << 30));
    // With free bytes and stream limit left at their defaults nothing is checked: all 20 entries
    // of 1 GiB are added, and no loaded name matches, so no question is asked.
    EXPECT_EQ(list.AddLibrarySelection(Ptrs(items), std::vector<std::string>(50, "x"), hook), 20u);
    EXPECT_TRUE(hook.shown.empty());
    // 20 GiB of bitstreams: the sum must not wrap at 32 bits.
    EXPECT_EQ(list.requiredBytes(), SumOfCosts(list));
    EXPECT_GT(list.requiredBytes(), 0xFFFFFFFFull);
}

TEST(UploadList, DuplicateQuestionAnswersAndAlreadyQueued) {
    // The second loaded name is upper case, so matching ignores case; the comparison uses the stem
    // without .bin.
    const std::vector<std::string> loaded = {"d3_2l448___k_1k_", "DP2_0__96__Z____"};
    std::vector<BitstreamEntry> drop = {Entry("D3_2L448___K_1k_.bin", 10),
                                        Entry("DP2_0__96__Z____.bin", 20),
                                        Entry("E5.1+2__P20C_400.bin", 30)};
    struct {
        std::vector<int> answers;
        std::vector<std::string> added;
        std::size_t questions;
        bool modified;
    } cases[] = {
        {{IDYES, IDYES},
         {"D3_2L448___K_1k_.bin", "DP2_0__96__Z____.bin", "E5.1+2__P20C_400.bin"},
         2,
         true},
        {{MBX_ID_YES_ALL},
         {"D3_2L448___K_1k_.bin", "DP2_0__96__Z____.bin", "E5.1+2__P20C_400.bin"},
         1,
         true},
        {{IDNO, IDNO}, {"E5.1+2__P20C_400.bin"}, 2, true},
        {{IDNO, IDCANCEL}, {}, 2, false},
        {{IDCANCEL}, {}, 1, false},
    };
    // No skips that file only. Cancel ends the drop before E5 is reached and leaves modified
    // false, while Yes to all answers the rest of the drop.
    for (const auto& c : cases) {
        UploadList list;
        test::ScriptedHook hook;
        hook.answers.assign(c.answers.begin(), c.answers.end());
        list.AddLibrarySelection(Ptrs(drop), loaded, hook);
        EXPECT_EQ(Names(list), c.added);
        ASSERT_EQ(hook.shown.size(), c.questions);
        // On this route the question names the stem without its extension, and the style includes
        // Cancel.
        EXPECT_EQ(hook.shown[0].text,
                  "D3_2L448___K_1k_ exits in the ZR415. Do you wish to add this file to the upload "
                  "list?");
        EXPECT_EQ(hook.shown[0].style, MB_YESNOCANCEL | MBX_YES_ALL_BUTTON);
        EXPECT_EQ(list.modified, c.modified);
    }

    // Yes to all lasts for one drop only; an already queued file adds nothing but still
    // counts as a change.
    UploadList list;
    test::ScriptedHook hook;
    hook.answers = {MBX_ID_YES_ALL, IDYES};
    // First drop: one question, Yes to all, three entries added.
    list.AddLibrarySelection(Ptrs(drop), loaded, hook);
    list.modified = false;
    // The second drop asks again about D3 (Yes) and DP2 (the script is empty, so IDOK), making
    // three questions in all; both are already queued, so the count stays 3.
    list.AddLibrarySelection(Ptrs(drop), loaded, hook);
    EXPECT_EQ(hook.shown.size(), 3u);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_TRUE(list.modified);
    EXPECT_EQ(list.requiredBytes(), SumOfCosts(list));
}

TEST(UploadList, LoadedSelectionRequeuesFromTheIndexWithoutChecks) {
    test::TempDir dir;
    std::ofstream(dir.File("d3_2l448___k_1k_.BIN")) << "0123456789";
    catalogue::LibraryIndex index;
    index.Append({dir.File("other.bin")});
    index.Append({dir.File("d3_2l448___k_1k_.BIN")});

    UploadList list;
    list.freeBytes = 1;  // would refuse anything, but this route does not check
    list.streamLimit = 1;
    test::ScriptedHook hook;
    // Names match index files case-insensitively by stem. MISSING has no file and the repeated
    // name is added once, so one entry results despite the tight figures.
    EXPECT_EQ(
        list.AddLoadedSelection({"D3_2L448___K_1k_", "MISSING", "D3_2L448___K_1k_"}, index, hook),
        1u);
    ASSERT_EQ(list.Count(), 1u);
    const BitstreamEntry& e = list.entries()[0];
    // The name is the selected stem plus .bin, while filePath keeps the file's own spelling.
    EXPECT_EQ(TextOf(e.fileName), "D3_2L448___K_1k_.bin");
    EXPECT_EQ(TextOf(e.filePath), dir.File("d3_2l448___k_1k_.BIN"));
    // The size comes from the file on disk, 10 bytes, so requiredBytes is 16.
    EXPECT_EQ(e.fileSize, 10u);
    EXPECT_EQ(e.formatCode, 1);
    EXPECT_EQ(list.requiredBytes(), 16u);
    EXPECT_TRUE(list.modified);
    EXPECT_TRUE(hook.shown.empty());
}

TEST(UploadList, RemovalsKeepTheRequiredBytesInvariant) {
    UploadList list;
    test::ScriptedHook hook;
    std::vector<BitstreamEntry> items = {Entry("a.bin", 1), Entry("b.bin", 20), Entry("c.bin", 300),
                                         Entry("d.bin", 4000)};
    list.AddLibrarySelection(Ptrs(items), {}, hook);
    list.modified = false;

    EXPECT_FALSE(list.RemoveSelected({}));
    EXPECT_FALSE(list.modified);
    // Indices refer to the list before removal; the repeated 2 and out-of-range 99 are ignored,
    // removing c.bin and a.bin.
    EXPECT_TRUE(list.RemoveSelected({2, 0, 2, 99}));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b.bin", "d.bin"}));
    EXPECT_EQ(list.requiredBytes(), SumOfCosts(list));
    EXPECT_TRUE(list.modified);

    list.modified = false;
    // TakeFirst only returns the first entry. RemoveFirstUploaded then drops it without setting
    // modified, leaving d.bin at 4000 + 6.
    EXPECT_EQ(TextOf(list.TakeFirst()->fileName), "b.bin");
    list.RemoveFirstUploaded();
    EXPECT_FALSE(list.modified);
    EXPECT_EQ(list.requiredBytes(), 4006u);

    list.RemoveSelected({0});
    EXPECT_EQ(list.requiredBytes(), 0u);
    // On an empty list TakeFirst gives nullptr.
    EXPECT_EQ(list.TakeFirst(), nullptr);

    list.AppendFromListFile(Entry("x.bin", 7));
    list.AppendFromListFile(Entry("x.bin", 7));  // no duplicate test for list-file entries
    // Two list-file entries of 7 bytes: 2 × (7 + 6) = 26.
    EXPECT_EQ(list.requiredBytes(), 26u);
    list.Clear();
    EXPECT_EQ(list.requiredBytes(), 0u);
    EXPECT_TRUE(list.Empty());
}

TEST(UploadList, FilesOfFourGiBAreRefusedClearly) {
    UploadList list;
    test::ScriptedHook hook;
    // The refusal stops the selection, so small.bin is not added either.
    std::vector<BitstreamEntry> items = {Entry("big.bin", catalogue::kFileSizeTooLarge),
                                         Entry("small.bin", 1)};
    EXPECT_EQ(list.AddLibrarySelection(Ptrs(items), {}, hook), 0u);
    ASSERT_EQ(hook.shown.size(), 1u);
    EXPECT_EQ(hook.shown[0].text,
              "big.bin is 4 GB or larger and cannot be added to the upload list.");
    EXPECT_EQ(list.requiredBytes(), 0u);
}

TEST(UploadList, UsedPercent) {
    UploadList list;
    // Arguments are free then total: all free gives 0 percent used.
    list.SetMemoryFigures(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(list.usedPercent, 0);
    list.SetMemoryFigures(1, 3);  // 100 - floor(33.3)
    EXPECT_EQ(list.usedPercent, 67);
    // A zero total gives 0 rather than dividing by zero.
    list.SetMemoryFigures(5, 0);
    EXPECT_EQ(list.usedPercent, 0);
}

TEST(GaugeBands, BandsStackFromTheBottomAndClip) {
    struct {
        int used;
        std::uint64_t required;
        std::uint32_t total;
        GaugeBand free, requiredBand, usedBand;
    } cases[] = {
        {50, 250, 1000, {1, 25}, {26, 25}, {51, 50}},  // H = 100
        {0, 0, 1000, {1, 100}, {101, 0}, {101, 0}},
        {100, 500, 1000, {1, 0}, {1, 0}, {1, 100}},
        {60, 900, 1000, {1, 0}, {1, 40}, {41, 60}},  // required clipped above used
        {10, 0xFFFFFFFFFFull, 7, {1, 0}, {1, 90}, {91, 10}},
        {33, 1, 3, {1, 34}, {35, 33}, {68, 33}},             // 33 % of the bytes, truncated
        {20, 1, 16777216, {1, 79}, {80, 1}, {81, 20}},       // one byte still shows one row
        {20, 100000, 16777216, {1, 79}, {80, 1}, {81, 20}},  // under 1 %
        {100, 1, 1000, {1, 0}, {1, 0}, {1, 100}},            // no row left to show it in
    };
    // Compute takes the gauge height, used percentage, required bytes and total bytes. Used rows
    // end at row 100 and required sits just above, at required/total of the height, truncated but
    // at least one row when nonzero and clipped to the rows left; free fills the rest from row 1.
    // First case: used 50 rows from 51, required 25 from 26, free 25 from 1.
    for (const auto& c : cases) {
        GaugeBands g = GaugeBands::Compute(100, c.used, c.required, c.total);
        EXPECT_FALSE(g.plain);
        EXPECT_EQ(g.free.top, c.free.top);
        EXPECT_EQ(g.free.height, c.free.height);
        EXPECT_EQ(g.required.top, c.requiredBand.top);
        EXPECT_EQ(g.required.height, c.requiredBand.height);
        EXPECT_EQ(g.used.top, c.usedBand.top);
        EXPECT_EQ(g.used.height, c.usedBand.height);
        EXPECT_EQ(g.free.height + g.required.height + g.used.height, 100);
    }
    // A zero total gives no proportions, so the gauge is drawn plain with every row free.
    GaugeBands plain = GaugeBands::Compute(100, 40, 5000, 0);
    EXPECT_TRUE(plain.plain);
    EXPECT_EQ(plain.free.height, 100);
}

}  // namespace
}  // namespace zr415::uploadlist
