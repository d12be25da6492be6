/*
 * Checks SettingsTree, a tree of keys and values read from and written to REGEDIT4 export text. It
 * covers four things: parsing, with lookups of keys and value names that ignore case; rejecting
 * damaged text; a serialize-then-parse round trip that gives the same text back; and the buffer
 * limit that RegistryValue::AsString applies to string reads.
 */
#include <gtest/gtest.h>

#include "core/settings/SettingsTree.h"

using namespace zr415::settings;

namespace {

// The input mixes the awkward parts of the format: a leading byte-order mark, CRLF line ends, a
// comment line, and escaped quotes and backslashes inside a string. It also has a dword with only
// two hex digits, an @ default value, hex bytes continued onto the next line with a trailing
// backslash, a hex(7) value, and a child section written in lower case.
TEST(SettingsTree, ParsesExportFormat) {
    SettingsTree d;
    ASSERT_TRUE(
        d.Parse("\xEF\xBB\xBFREGEDIT4\r\n\r\n; a comment\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"
                "\"Text\"=\"C:\\\\dir \\\"q\\\"\"\r\n"
                "\"Num\"=dword:0000001c\r\n"
                "\"Short\"=dword:ff\r\n"
                "@=\"default\"\r\n"
                "\"Bin\"=hex:01,02,\\\r\n   03\r\n"
                "\"Multi\"=hex(7):41,00,00,00\r\n"
                "[hkey_current_user\\software\\a\\B]\r\n"));
    std::uint32_t n = 0;
    std::string s;
    // The key and value name here differ in case from the file ("SOFTWARE\\a", "num"), yet the
    // value is still found.
    ASSERT_TRUE(d.Find("HKEY_CURRENT_USER\\SOFTWARE\\a", "num")->AsDword(&n));
    EXPECT_EQ(n, 0x1cu);
    // "dword:ff" has fewer than eight digits and still reads as 0xff.
    ASSERT_TRUE(d.Find("HKEY_CURRENT_USER\\Software\\A", "Short")->AsDword(&n));
    EXPECT_EQ(n, 0xffu);
    ASSERT_TRUE(d.Find("HKEY_CURRENT_USER\\Software\\A", "TEXT")->AsString(200, &s));
    EXPECT_EQ(s, "C:\\dir \"q\"");
    // A value written as @ is found under the empty name.
    ASSERT_TRUE(d.Find("HKEY_CURRENT_USER\\Software\\A", "")->AsString(200, &s));
    EXPECT_EQ(s, "default");
    // "01,02,\" followed by "   03" on the next line joins into three bytes; the line break and
    // the leading spaces are dropped.
    EXPECT_EQ(d.Find("HKEY_CURRENT_USER\\Software\\A", "Bin")->data,
              std::string("\x01\x02\x03", 3));
    EXPECT_EQ(d.Find("HKEY_CURRENT_USER\\Software\\A", "Multi")->type, 7u);
    // "Software" was never a section of its own but counts as a key because a deeper key lies
    // under it; "Soft" is only part of a path component, so it does not count.
    EXPECT_TRUE(d.KeyExists("HKEY_CURRENT_USER\\Software"));
    EXPECT_TRUE(d.KeyExists("HKEY_CURRENT_USER\\Software\\A\\b"));
    EXPECT_FALSE(d.KeyExists("HKEY_CURRENT_USER\\Soft"));
}

// Each text holds one defect: no header, a wrong header, a value before any key, a dword of nine
// digits (beyond 32 bits), an empty or non-hex dword, a cut string, text after a string, an
// unknown escape, a one-digit hex byte, a cut continuation, a broken hex type, a name without a
// value, a broken or deleting section, an empty path component, and an unquoted name.
TEST(SettingsTree, RejectsDamagedText) {
    const char* bad[] = {
        "",
        "[HKEY_CURRENT_USER\\A]\n",  // no header
        "REGEDIT5\n",
        "REGEDIT4\n\"v\"=dword:1\n",  // value before any key
        "REGEDIT4\n[K]\n\"v\"=dword:123456789\n",
        "REGEDIT4\n[K]\n\"v\"=dword:\n",
        "REGEDIT4\n[K]\n\"v\"=dword:12x4\n",
        "REGEDIT4\n[K]\n\"v\"=\"unterminated\n",  // a write cut in the middle of a string
        "REGEDIT4\n[K]\n\"v\"=\"a\" trailing\n",
        "REGEDIT4\n[K]\n\"v\"=\"bad \\n escape\"\n",
        "REGEDIT4\n[K]\n\"v\"=hex:1,02\n",
        "REGEDIT4\n[K]\n\"v\"=hex:01,\\\n",  // continuation cut off
        "REGEDIT4\n[K]\n\"v\"=hex(7:01\n",
        "REGEDIT4\n[K]\n\"v\"\n",
        "REGEDIT4\n[K\n",
        "REGEDIT4\n[-K]\n",
        "REGEDIT4\n[K\\\\L]\n",
        "REGEDIT4\n[K]\nv=dword:1\n",
    };
    // A fresh tree for each text, so one rejection cannot rest on state left over from the text
    // before it.
    for (const char* text : bad) {
        SettingsTree d;
        EXPECT_FALSE(d.Parse(text)) << text;
    }
}

// Setting "first run" under key "k" replaces "First Run" under "K". The first spelling is kept but
// the value becomes 7. A dword-typed value with two bytes of data is written as it is and is still
// not a dword after reading it back.
TEST(SettingsTree, SerializesAndReadsBack) {
    SettingsTree d;
    d.Set("HKEY_CURRENT_USER\\K", RegistryValue::Dword("First Run", 0));
    d.Set("HKEY_CURRENT_USER\\K", RegistryValue::String("Dir", "/opt/a \"b\"\\c"));
    d.Set("HKEY_CURRENT_USER\\K", RegistryValue::String("Newline", "a\nb"));
    d.Set("HKEY_CURRENT_USER\\k", RegistryValue::Dword("first run", 7));  // same value, other case
    RegistryValue odd;
    odd.name = "Odd";
    odd.type = REG_DWORD;
    odd.data = "12";  // not four bytes: kept as raw data
    d.Set("HKEY_CURRENT_USER\\K", odd);
    const std::string text = d.Serialize();
    EXPECT_NE(text.find("\"First Run\"=dword:00000007\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Dir\"=\"/opt/a \\\"b\\\"\\\\c\"\n"), std::string::npos) << text;
    // A string holding a line feed is written as hex(1): its bytes 61,0a,62 plus a closing 00.
    EXPECT_NE(text.find("\"Newline\"=hex(1):61,0a,62,00\n"), std::string::npos) << text;

    SettingsTree back;
    ASSERT_TRUE(back.Parse(text));
    // Serializing the parsed text must reproduce it exactly, so the output format is stable over a
    // second round trip.
    EXPECT_EQ(back.Serialize(), text);
    std::string s;
    ASSERT_TRUE(back.Find("HKEY_CURRENT_USER\\K", "Newline")->AsString(200, &s));
    EXPECT_EQ(s, "a\nb");
    std::uint32_t v;
    EXPECT_FALSE(back.Find("HKEY_CURRENT_USER\\K", "Odd")->AsDword(&v));
}

// AsString treats 200 as a buffer size that includes a terminator: 199 characters fit and 200 do
// not. On failure the output string is left as it was, and a dword value cannot be read as a
// string at all.
TEST(SettingsTree, StringReadRespectsBufferSize) {
    RegistryValue v = RegistryValue::String("n", std::string(199, 'x'));
    std::string s;
    EXPECT_TRUE(v.AsString(200, &s));
    EXPECT_EQ(s.size(), 199u);
    v = RegistryValue::String("n", std::string(200, 'x'));
    s = "kept";
    EXPECT_FALSE(v.AsString(200, &s));
    EXPECT_EQ(s, "kept");
    EXPECT_FALSE(RegistryValue::Dword("n", 1).AsString(200, &s));
}

}  // namespace
