/*
 * Serialises a VersionResourceBuilder into the block layout that QueryVersionValue reads. Writer
 * appends little-endian fields to one byte vector. Each Block call writes a zero length, then the
 * header and key, pads to four bytes, runs the value and children callbacks, and finally patches
 * in the real length. Nesting comes from children callbacks that call Block again, so a parent's
 * length covers everything its children wrote. ForProduct fills the fixed record and the standard
 * string names from a dotted version text.
 */
#include "core/version/VersionResourceBuilder.h"

#include <cstdio>
#include <functional>

#include "core/version/Utf16.h"

namespace zr415::version {

namespace {

constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;

class Writer {
public:
    std::vector<std::uint8_t> out;

    void U16(std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    // Writes the units and then a zero unit, which is the terminator ReadBlock looks for.
    void Text(const std::u16string& s) {
        for (char16_t c : s) U16(static_cast<std::uint16_t>(c));
        U16(0);
    }
    // Pads with zero bytes up to the next multiple of four, counted from the start of out.
    void Align() {
        while (out.size() % 4) out.push_back(0);
    }

    // A block: length, value length, type, key, the value, then its children, each aligned.
    void Block(const std::string& key, std::uint16_t type, std::uint16_t valueLength,
               const std::function<void()>& value, const std::function<void()>& children) {
        // Aligning before recording start puts each block on a four-byte boundary, which is where
        // the reader's Align4 of the previous block's end looks for the next sibling.
        Align();
        const std::size_t start = out.size();
        U16(0);
        U16(valueLength);
        U16(type);
        Text(Utf8ToUtf16(key));
        Align();
        if (value) value();
        if (children) children();
        // The length is measured after the children are written, so it includes their padding; it
        // is stored in the two placeholder bytes.
        const std::size_t length = out.size() - start;
        out[start] = static_cast<std::uint8_t>(length & 0xFF);
        out[start + 1] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
    }
};

}  // namespace

VersionResourceBuilder VersionResourceBuilder::ForProduct(const std::string& version,
                                                          const std::string& originalFilename) {
    unsigned v[4] = {0, 0, 0, 0};
    // Parts missing from the text stay zero: "2.5" leaves v = {2, 5, 0, 0}.
    std::sscanf(version.c_str(), "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]);
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", v[0], v[1], v[2], v[3]);

    VersionResourceBuilder b;
    b.fixed.signature = kFixedFileInfoSignature;
    b.fixed.strucVersion = 0x00010000;
    b.fixed.fileVersionMS = b.fixed.productVersionMS = ((v[0] & 0xFFFF) << 16) | (v[1] & 0xFFFF);
    b.fixed.fileVersionLS = b.fixed.productVersionLS = ((v[2] & 0xFFFF) << 16) | (v[3] & 0xFFFF);
    b.fixed.fileFlagsMask = 0x3F;
    b.fixed.fileOS = 4;
    b.fixed.fileType = 1;
    const std::string product = "ZR415 Zidavuzuz Ozevez";
    b.strings = {
        {"Comments", ""},
        {"CompanyName", "Varnel Labs"},
        {"FileDescription", product},
        {"FileVersion", text},
        {"InternalName", product},
        {"LegalCopyright", "Copyright (C) Varnel Labs. All rights reserved."},
        {"LegalTrademarks", "ZR415 and Zidavuzuz Ozevez are trademarks of Varnel Labs."},
        {"OriginalFilename", originalFilename},
        {"PrivateBuild", ""},
        {"ProductName", product},
        {"ProductVersion", text},
        {"SpecialBuild", ""},
    };
    return b;
}

std::vector<std::uint8_t> VersionResourceBuilder::Build() const {
    Writer w;
    char table[16];
    // The table name is the language and code page as eight hex digits, the same format GetString
    // uses to build its query.
    std::snprintf(table, sizeof table, "%04x%04x", languageId, codePage);
    w.Block(
        "VS_VERSION_INFO", kBinary, kFixedFileInfoBytes,
        [&] {
            // The order matches the thirteen fields that LoadData reads back.
            for (std::uint32_t f :
                 {fixed.signature, fixed.strucVersion, fixed.fileVersionMS, fixed.fileVersionLS,
                  fixed.productVersionMS, fixed.productVersionLS, fixed.fileFlagsMask,
                  fixed.fileFlags, fixed.fileOS, fixed.fileType, fixed.fileSubtype,
                  fixed.fileDateMS, fixed.fileDateLS})
                w.U32(f);
        },
        [&] {
            w.Block("StringFileInfo", kText, 0, nullptr, [&] {
                w.Block(table, kText, 0, nullptr, [&] {
                    for (const auto& [name, value] : strings) {
                        // The value is converted to UTF-16 before the block is written, so its
                        // length can be given up front in the header.
                        const std::u16string v = Utf8ToUtf16(value);
                        // The value length counts characters with the terminating zero.
                        w.Block(
                            name, kText, static_cast<std::uint16_t>(v.size() + 1),
                            [&] { w.Text(v); }, nullptr);
                    }
                });
            });
            // Without this block a reader falls back to its own language and code page, and finds
            // the strings only when those equal this object's values.
            if (withTranslation) {
                w.Block("VarFileInfo", kText, 0, nullptr, [&] {
                    w.Block(
                        "Translation", kBinary, 4,
                        [&] {
                            // Language goes first, then code page: read back as one little-endian
                            // 32-bit word, the language is the low half.
                            w.U16(languageId);
                            w.U16(codePage);
                        },
                        nullptr);
                });
            }
        });
    return w.out;
}

}  // namespace zr415::version
