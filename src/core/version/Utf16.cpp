/*
 * Converts between UTF-8 and UTF-16. The UTF-8 reader checks each sequence and puts U+FFFD in
 * place of any bad one; the UTF-16LE reader pairs surrogates, stops at a NUL unit and writes UTF-8
 * through AppendUtf8.
 */
#include "core/version/Utf16.h"

namespace zr415::version {

namespace {

// U+FFFD, put in place of every byte or unit that is not a valid character.
constexpr char32_t kReplacement = 0xFFFD;

// Writes 1 to 4 bytes by range: U+00E9 becomes C3 A9.
void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte sets how many continuation bytes follow; a continuation byte or F8 and
        // above as lead gives -1.
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        char32_t c = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        // The last continuation byte must exist: with 2 bytes left and an E2 lead (2 extra), 0 + 2
        // < 2 fails. For ASCII the added 1 makes the test always pass.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size() + (extra == 0);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (ok && ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) ||
                   (extra == 3 && c < 0x10000) || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)))
            ok = false;
        // Only one byte is consumed, so the bytes after a bad lead are read again as new leads.
        if (!ok) {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        // Above U+FFFF a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving D83D
        // and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    // An odd last byte is ignored.
    const std::size_t units = size / 2;
    auto unit = [&](std::size_t k) -> char32_t { return bytes[2 * k] | (bytes[2 * k + 1] << 8); };
    for (std::size_t k = 0; k < units; ++k) {
        char32_t c = unit(k);
        // A NUL unit ends the text, even if more bytes follow.
        if (c == 0) break;
        // A high surrogate joins a following low one; a surrogate without its partner becomes
        // U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < units && unit(k + 1) >= 0xDC00 &&
            unit(k + 1) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            ++k;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        AppendUtf8(&out, c);
    }
    return out;
}

}  // namespace zr415::version
