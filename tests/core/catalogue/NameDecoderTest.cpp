/*
 * Checks how a bitstream file name is decoded into the properties of a BitstreamEntry and into the
 * seven texts of a table row, driven by the kCases table. Each case is decoded into a zeroed entry
 * and every field is compared. NameCarriesSize must then give the same answer as
 * DecodeBitstreamProperties for the same name. Further tests cover when the file size is read from
 * disk, the too-large marker and the file-name filter.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "TestPaths.h"
#include "core/catalogue/BitstreamRow.h"
#include "core/catalogue/NameDecoder.h"

namespace zr415::catalogue {
namespace {

// One expected decode: the raw properties an entry should hold, and in row the texts BitstreamRow
// builds from them. A zero or empty field means the name carried nothing for it. Refused and
// wrong-length names still get the row '--' with a level text of '0'.
struct DecodeCase {
    const char* name;
    int formatCode;
    const char* config;
    int dataRate;
    int bitDepth;
    int hzPerChan;
    const char* hzText;
    const char* video;
    int level;
    BitstreamRowTexts row;
};

// The worked examples first, then the edge cases that change what a user sees or sorts by.
const DecodeCase kCases[] = {
    {"D3_2L448___K_1k_.bin",
     1,
     "3_2L",
     448,
     0,
     1000,
     "1k ",
     "",
     -20,
     {"MZ", "3_2L", "448", "", "1000", "", "-20"}},
    {"DP2_0__96__Z____.bin",
     2,
     "2_0",
     96,
     0,
     0,
     "   ",
     "",
     -999,
     {"QZ", "2_0", "96", "", "   ", "", "silence"}},
    {"E5.1+2__P20C_400.bin",
     3,
     "5.1+2  ",
     0,
     20,
     400,
     "400",
     "PAL",
     -4,
     {"NQ", "5.1+2  ", "", "20", "400", "PAL", "-4"}},
    {"D4_2L448___K_1k_.bin",
     0,
     "4_2L",
     448,
     0,
     0,
     "",
     "",
     0,
     {"--", "4_2L", "448", "", "", "", "0"}},
    {"README_NOTES.bin", 0, "", 0, 0, 0, "", "", 0, {"--", "", "", "", "", "", "0"}},
    // The stem alone decodes like the file name.
    {"D3_2L448___K_1k_",
     1,
     "3_2L",
     448,
     0,
     1000,
     "1k ",
     "",
     -20,
     {"MZ", "3_2L", "448", "", "1000", "", "-20"}},
    // 12-character stem plus extension: level from position 11, Hz/Chan text "bin".
    {"D3_2L448___K.bin",
     1,
     "3_2L",
     448,
     0,
     0,
     "bin",
     "",
     -20,
     {"MZ", "3_2L", "448", "", "bin", "", "-20"}},
    // Three-character configurations in formats 1 and 2.
    {"D2_0_448___A_48k",
     1,
     "2_0",
     448,
     0,
     48000,
     "48k",
     "",
     0,
     {"MZ", "2_0", "448", "", "48000", "", "0"}},
    {"DP1_0_384__B_1k_",
     2,
     "1_0",
     384,
     0,
     1000,
     "1k ",
     "",
     -2,
     {"QZ", "1_0", "384", "", "1000", "", "-2"}},
    // Data rate: all blanks is 0 (empty cell); no digit test.
    {"D3_2L______K_1k_",
     1,
     "3_2L",
     0,
     0,
     1000,
     "1k ",
     "",
     -20,
     {"MZ", "3_2L", "", "", "1000", "", "-20"}},
    {"D3_2LA48___K_1k_",
     1,
     "3_2L",
     1748,
     0,
     1000,
     "1k ",
     "",
     -20,
     {"MZ", "3_2L", "1748", "", "1000", "", "-20"}},
    {"D3_2L__5___K_1k_",
     1,
     "3_2L",
     5,
     0,
     1000,
     "1k ",
     "",
     -20,
     {"MZ", "3_2L", "5", "", "1000", "", "-20"}},
    // Level '_' equals 'K'; lower case and digits follow the same formula.
    {"D3_2L448_____48k",
     1,
     "3_2L",
     448,
     0,
     48000,
     "48k",
     "",
     -20,
     {"MZ", "3_2L", "448", "", "48000", "", "-20"}},
    {"D3_2L448___a_48k",
     1,
     "3_2L",
     448,
     0,
     48000,
     "48k",
     "",
     -64,
     {"MZ", "3_2L", "448", "", "48000", "", "-64"}},
    // Hz/Chan: 'k' multiplies, a bad character zeroes the value but keeps the text.
    {"D3_2L448___K_2kk",
     1,
     "3_2L",
     448,
     0,
     2000000,
     "2kk",
     "",
     -20,
     {"MZ", "3_2L", "448", "", "2000000", "", "-20"}},
    {"D3_2L448___K_1x5",
     1,
     "3_2L",
     448,
     0,
     0,
     "1x5",
     "",
     -20,
     {"MZ", "3_2L", "448", "", "1x5", "", "-20"}},
    {"D3_2L448___K__1k",
     1,
     "3_2L",
     448,
     0,
     0,
     " 1k",
     "",
     -20,
     {"MZ", "3_2L", "448", "", " 1k", "", "-20"}},
    // Format 3: nothing is validated, other video letters show themselves, '_' kept at pos 1.
    {"E_1_2___Q99Y_48k",
     3,
     "_1 2   ",
     0,
     99,
     48000,
     "48k",
     "Q",
     -48,
     {"NQ", "_1 2   ", "", "99", "48000", "Q", "-48"}},
    {"E2.0____E24A_1k_",
     3,
     "2.0    ",
     0,
     24,
     1000,
     "1k ",
     "23.98 Hz",
     0,
     {"NQ", "2.0    ", "", "24", "1000", "23.98 Hz", "0"}},
    {"E2.0____N16A_1k_",
     3,
     "2.0    ",
     0,
     16,
     1000,
     "1k ",
     "NTSC",
     0,
     {"NQ", "2.0    ", "", "16", "1000", "NTSC", "0"}},
    // Wrong lengths decode to nothing.
    {"D3_2L448___K_1k", 0, "", 0, 0, 0, "", "", 0, {"--", "", "", "", "", "", "0"}},
    {"D3_2L448___K_1k_.bi", 0, "", 0, 0, 0, "", "", 0, {"--", "", "", "", "", "", "0"}},
    {"D3_2L448___K_1k_.bin1", 0, "", 0, 0, 0, "", "", 0, {"--", "", "", "", "", "", "0"}},
    {"", 0, "", 0, 0, 0, "", "", 0, {"--", "", "", "", "", "", "0"}},
};

// Each name is decoded into a zeroed entry that has no file path, so fileSize must stay 0; every
// decoded field and the row texts built from them are then checked.
TEST(NameDecoder, DecodesPropertiesAndRowTexts) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        BitstreamEntry e{};
        DecodeBitstreamName(c.name, e);
        EXPECT_EQ(e.formatCode, c.formatCode);
        EXPECT_EQ(TextOf(e.configText), c.config);
        EXPECT_EQ(e.dataRate, c.dataRate);
        EXPECT_EQ(e.bitDepth, c.bitDepth);
        EXPECT_EQ(e.hzPerChan, c.hzPerChan);
        EXPECT_EQ(TextOf(e.hzPerChanText), c.hzText);
        EXPECT_EQ(TextOf(e.videoText), c.video);
        EXPECT_EQ(e.levelDb, c.level);
        EXPECT_EQ(e.fileSize, 0u);
        EXPECT_EQ(BitstreamRow(e), c.row);
        // The folder scan decides on reading a size without decoding: the same answer.
        BitstreamEntry fresh{};
        // DecodeBitstreamProperties gets its own fresh entry so the earlier decode cannot leak
        // into it, and its return value must equal NameCarriesSize for the same name.
        EXPECT_EQ(NameCarriesSize(c.name), DecodeBitstreamProperties(c.name, fresh));
    }
    // These names are not in the table: a lower-case first letter, front digits of 0 and 4,
    // another digit after 'DP', and a mostly blank 'E' name. They widen the agreement check to
    // names that may be refused.
    for (const char* name : {"DP4_0__96__Z____.bin", "DP3_0__96__Z____.bin", "D0_2L448___K_1k_",
                             "README_NOTES.bin", "Ed______________", "d3_2L448___K_1k_"}) {
        BitstreamEntry fresh{};
        EXPECT_EQ(NameCarriesSize(name), DecodeBitstreamProperties(name, fresh)) << name;
    }
}

// Both files hold ten bytes. The first name is accepted, and its size of 10 is read through
// filePath. The second has front digit 4, which the table shows decoding to format code 0, so
// decoding stops and fileSize stays 0.
TEST(NameDecoder, ReadsSizeOnlyForAcceptedNames) {
    test::TempDir dir;
    for (const char* name : {"D3_2L448___K_1k_.bin", "D4_2L448___K_1k_.bin"}) {
        std::ofstream(dir.File(name)) << "0123456789";
        BitstreamEntry e{};
        ASSERT_TRUE(SetText(e.filePath, dir.File(name)));
        DecodeBitstreamName(name, e);
        // A rejected front digit stops decoding before the size is read.
        EXPECT_EQ(e.fileSize, name[1] == '3' ? 10u : 0u) << name;
    }
    // An accepted name whose file does not exist leaves fileSize at 0 instead of failing.
    BitstreamEntry missing{};
    SetText(missing.filePath, dir.File("nothing.bin"));
    DecodeBitstreamName("D3_2L448___K_1k_.bin", missing);
    EXPECT_EQ(missing.fileSize, 0u);
}

// 0x100000000 bytes is exactly 4 GiB, the boundary this test expects to be reported as
// kFileSizeTooLarge instead of a byte count.
TEST(NameDecoder, FileOfFourGiBOrMoreIsMarkedTooLarge) {
    test::TempDir dir;
    const std::string path = dir.File("D3_2L448___K_1k_.bin");
    { std::ofstream(path) << ""; }
    // Sparse: no disk space is used.
    ASSERT_EQ(::truncate(path.c_str(), 0x100000000LL), 0);
    BitstreamEntry e{};
    SetText(e.filePath, path);
    DecodeBitstreamName("D3_2L448___K_1k_.bin", e);
    EXPECT_EQ(e.fileSize, kFileSizeTooLarge);
}

// Listing is separate from decoding: README_NOTES.bin decodes to nothing yet is listed. An
// upper-case .BIN extension is refused, unlike WalkDirectory's case-blind pattern, and so are a
// short, long or different extension.
TEST(NameDecoder, FileNameFilter) {
    struct {
        const char* name;
        bool listed;
    } cases[] = {
        {"D3_2L448___K_1k_.bin", true},  {"README_NOTES.bin", true},
        {"xxxxxxxxxxxxxdld", true},      {"D3_2L448___K_1k_.BIN", false},
        {"D3_2L448___K_1k_.bi", false},  {"D3_2L448___K_1k_.bin1", false},
        {"D3_2L448___K_1k_.txt", false}, {"abcdefghijklmnop", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsBitstreamFileName(c.name), c.listed) << c.name;
}

}  // namespace
}  // namespace zr415::catalogue
