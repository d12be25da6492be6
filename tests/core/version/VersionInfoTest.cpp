/*
 * Tests VersionInfo, QueryVersionValue and ReadElfSectionFromFile against the program's own
 * embedded version data, other modules and files, and byte blocks made by VersionResourceBuilder.
 * VersionInfo is filled by Load, LoadFile or LoadData and then read through Fixed, LanguageId,
 * CodePage and GetString. One object is reused across loads, so each test checks what a new load
 * replaces and what a failed load leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "TestPaths.h"
#include "core/version/ElfSection.h"
#include "core/version/VersionInfo.h"
#include "core/version/VersionQuery.h"
#include "core/version/VersionResourceBuilder.h"

using namespace zr415::version;

namespace {

std::string Str(const char* s) { return s ? std::string(s) : std::string("<none>"); }

TEST(VersionInfo, ReadsTheProgramsOwnVersionData) {
    VersionInfo info;
    ASSERT_TRUE(info.Load());
    EXPECT_EQ(info.Fixed().signature, 0xFEEF04BDu);
    EXPECT_EQ(info.Fixed().strucVersion, 0x00010000u);
    EXPECT_EQ(info.Fixed().fileVersionMS, 0x00010001u);
    EXPECT_EQ(info.Fixed().fileVersionLS, 0x00030000u);
    EXPECT_EQ(info.Fixed().productVersionMS, 0x00010001u);
    EXPECT_EQ(info.Fixed().productVersionLS, 0x00030000u);
    EXPECT_EQ(info.Fixed().fileFlagsMask, 0x3Fu);
    EXPECT_EQ(info.Fixed().fileOS, 4u);
    EXPECT_EQ(info.Fixed().fileType, 1u);
    EXPECT_EQ(info.LanguageId(), 0x0409);
    EXPECT_EQ(info.CodePage(), 1200);
    EXPECT_EQ(Str(info.GetString("ProductName")), "ZR415 Zidavuzuz Ozevez");
    // Written in lower case yet found, so string names match without regard to case.
    EXPECT_EQ(Str(info.GetString("productversion")), "1.1.3.0");
    EXPECT_EQ(Str(info.GetString("FileVersion")), "1.1.3.0");
    EXPECT_EQ(Str(info.GetString("InternalName")), "ZR415 Zidavuzuz Ozevez");
    EXPECT_EQ(Str(info.GetString("OriginalFilename")), "test_version");
    EXPECT_EQ(Str(info.GetString("Comments")), "");
    EXPECT_FALSE(Str(info.GetString("LegalCopyright")).empty());
    EXPECT_EQ(info.GetString("NoSuchString"), nullptr);

    // Loading again replaces everything; a name that is no loaded module reads the program.
    ASSERT_TRUE(info.Load("no-such-module.so"));
    EXPECT_EQ(Str(info.GetString("ProductName")), "ZR415 Zidavuzuz Ozevez");
}

TEST(VersionInfo, ModuleWithoutVersionDataFails) {
    VersionInfo info;
    ASSERT_TRUE(info.Load());
    // The C library is loaded and found by name, but carries no version data of ours.
    ASSERT_NE(VersionInfo::ModulePath("libc.so"), VersionInfo::ModulePath(nullptr));
    EXPECT_FALSE(info.Load("libc.so"));
    // The failed load zeroes the fixed record and drops the strings of the earlier successful
    // load.
    EXPECT_EQ(info.Fixed().signature, 0u);
    EXPECT_FALSE(info.HasData());
    EXPECT_EQ(info.GetString("ProductName"), nullptr);
}

TEST(VersionInfo, TheCommandLineProgramCarriesItsOwnName) {
    VersionInfo info;
    ASSERT_TRUE(info.LoadFile(zr415::test::CliPath()));
    EXPECT_EQ(Str(info.GetString("OriginalFilename")), "zr415");
    EXPECT_EQ(Str(info.GetString("ProductVersion")), "1.1.3.0");
    ASSERT_TRUE(info.LoadFile(zr415::test::SimPath()));
    EXPECT_EQ(Str(info.GetString("OriginalFilename")), "zr415-sim");
    zr415::test::TempDir dir;
    // The temporary stream writes and closes at the end of this statement, so the file is complete
    // before LoadFile reads it.
    std::ofstream(dir.File("not-elf")) << "hello";
    EXPECT_FALSE(info.LoadFile(dir.File("not-elf")));
    EXPECT_FALSE(info.LoadFile(dir.File("missing")));
}

TEST(VersionInfo, CraftedResources) {
    auto b = VersionResourceBuilder::ForProduct("1.1.3.0", "x");
    b.languageId = 0x0407;
    b.codePage = 1252;
    b.withTranslation = false;
    // Without a translation the lookup keeps the language held before and code page 1252.
    VersionInfo info;
    // Tables are keyed by language then code page in hex: 0x0407 with 1252 (0x04E4) gives
    // 040704e4, which the lookup's 0409 does not match.
    ASSERT_TRUE(info.LoadData(b.Build()));
    EXPECT_EQ(info.CodePage(), 1252);
    EXPECT_EQ(info.LanguageId(), 0x0409);
    EXPECT_EQ(info.GetString("ProductName"), nullptr);  // its table is "040704e4"
    // With the builder's language now 0409, the table key matches the pair the lookup uses, and
    // the same object's next load finds ProductName.
    b.languageId = 0x0409;
    ASSERT_TRUE(info.LoadData(b.Build()));
    EXPECT_EQ(Str(info.GetString("ProductName")), "ZR415 Zidavuzuz Ozevez");

    // Without "LegalTrademarks" only that string is missing.
    auto c = VersionResourceBuilder::ForProduct("1.1.3.0", "x");
    std::erase_if(c.strings, [](const auto& s) { return s.first == "LegalTrademarks"; });
    // The added value holds multibyte UTF-8 bytes and must come back byte for byte.
    c.strings.emplace_back("Note", "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
    ASSERT_TRUE(info.LoadData(c.Build()));
    EXPECT_EQ(info.GetString("LegalTrademarks"), nullptr);
    EXPECT_NE(info.GetString("LegalCopyright"), nullptr);
    EXPECT_EQ(Str(info.GetString("Note")), "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");

    // A wrong signature fails the load but keeps the strings.
    auto d = VersionResourceBuilder::ForProduct("2.0.0.1", "x");
    d.fixed.signature = 0x12345678;
    EXPECT_FALSE(info.LoadData(d.Build()));
    EXPECT_EQ(Str(info.GetString("ProductVersion")), "2.0.0.1");
}

TEST(VersionInfo, DamagedDataIsRejectedWithoutOverrun) {
    const auto good = VersionResourceBuilder::ForProduct("1.1.3.0", "x").Build();
    VersionInfo info;
    // Every truncation either still finds the fixed record or fails cleanly.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(info.LoadData(cut)) << n;  // the root length no longer fits
        EXPECT_EQ(info.GetString("ProductName"), nullptr);
    }
    // A root block too short for the fixed record.
    std::vector<std::uint8_t> tiny = {8, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(info.LoadData(tiny));
    EXPECT_FALSE(info.HasData());
}

TEST(VersionQuery, PathsAndCase) {
    const auto data = VersionResourceBuilder::ForProduct("1.1.3.0", "x").Build();
    VersionValue v;
    ASSERT_TRUE(QueryVersionValue(data.data(), data.size(), "\\", &v));
    EXPECT_EQ(v.size, 52u);
    ASSERT_TRUE(QueryVersionValue(data.data(), data.size(), "\\varfileinfo\\TRANSLATION", &v));
    ASSERT_EQ(v.size, 4u);
    // The four bytes read lowest first give 0x04B00409: halves 0x0409 and 0x04B0 (1200), the pair
    // LanguageId and CodePage report in the first test.
    EXPECT_EQ(v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (v.data[3] << 24), 0x04B00409);
    EXPECT_TRUE(
        QueryVersionValue(data.data(), data.size(), "\\StringFileInfo\\040904B0\\CompanyName", &v));
    EXPECT_TRUE(v.isText);
    // A key differing in its last digit, and a name that is only a prefix of CompanyName, both
    // fail: keys and names match whole.
    EXPECT_FALSE(QueryVersionValue(data.data(), data.size(), "\\StringFileInfo\\040904b1", &v));
    EXPECT_FALSE(
        QueryVersionValue(data.data(), data.size(), "\\StringFileInfo\\040904b0\\Company", &v));
}

TEST(ElfSection, FindsSectionsInImages) {
    // The test program's own file carries the section; a text file is no ELF image.
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(
        ReadElfSectionFromFile(VersionInfo::ModulePath(nullptr), kVersionSection, 0xFFFF, &out));
    EXPECT_EQ(out, VersionResourceBuilder::ForProduct("1.1.3.0", "test_version").Build());
    EXPECT_FALSE(
        ReadElfSectionFromFile(VersionInfo::ModulePath(nullptr), ".no.such.section", 0xFFFF, &out));
    // A limit of 16 bytes, below the section's size, fails the read even though the section
    // exists.
    EXPECT_FALSE(
        ReadElfSectionFromFile(VersionInfo::ModulePath(nullptr), kVersionSection, 16, &out));
}

}  // namespace
