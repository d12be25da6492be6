/*
 * Table test for PrintableText: bytes below space, DEL, raw C1 bytes and C1 characters encoded in
 * UTF-8 come out as backslash escapes. Printable ASCII, UTF-8 letters, the no-break space, a lone
 * Latin-1 byte and backslashes already in the text are kept.
 */
#include <gtest/gtest.h>

#include "core/io/PrintableText.h"

namespace zr415::io {
namespace {

TEST(PrintableText, ControlCharactersBecomeVisibleAndTextStays) {
    struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain name", "D3_2L448___K_1k_.bin", "D3_2L448___K_1k_.bin"},
        {"line feed, return, tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"terminal title sequence", "x\x1b]0;t\x07y", "x\\x1b]0;t\\x07y"},
        {"zero byte and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"raw C1 byte (CSI on 8-bit terminals)",
         "a\x9b"
         "1m",
         "a\\x9b1m"},
        {"C1 control in UTF-8",
         "a\xc2\x9b"
         "1m",
         "a\\xc2\\x9b1m"},
        {"UTF-8 letters, continuation bytes in the C1 range", "caf\xc3\xa9 \xc4\x80 \xe2\x82\xac",
         "caf\xc3\xa9 \xc4\x80 \xe2\x82\xac"},
        {"no-break space (U+00A0) is text",
         "a\xc2\xa0"
         "b",
         "a\xc2\xa0"
         "b"},
        {"Latin-1 letter kept", "caf\xe9", "caf\xe9"},
        {"cut UTF-8 sequence before a control", "\xe2\x82\x1b", "\xe2\\x82\\x1b"},
        {"backslash is left alone", "a\\nb", "a\\nb"},
    };
    // In the cut-sequence row the lead byte stays, but the continuation byte is escaped once the
    // control byte breaks the sequence.
    for (const auto& c : cases) EXPECT_EQ(PrintableText(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace zr415::io
